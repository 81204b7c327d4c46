#pragma once
// The host's transport as the library knows it: one flag for every instance
// of the bundle. The host reports a change once; the library passes it to
// each live process of the group, and a process made while the transport
// runs hears it right after its initialisation.
class CProcessGroup;

bool TransportRunning();
// Stores the flag and tells every process of the group (which may be null:
// then only the flag is kept).
void ReportTransportState(CProcessGroup* io_group, bool i_running);
