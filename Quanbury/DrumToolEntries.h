#pragma once
// The drum tool's own bundle entries (HostABI/DrumToolEntries.h), found
// through the process group.

// The entry of that name, or null.
void* FindDrumToolEntry(const char* i_name);
