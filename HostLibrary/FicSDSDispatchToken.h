#pragma once
// The library's entry to the host's token server.
#include <cstdint>

// Posts a token record for a process. Answers the host's status, -2812
// (HostErr::kNoEngine) when no host is connected, -2802 (HostErr::kNoEntry)
// when the host offers no token dispatch.
int32_t FicSDSDispatchToken(const void* i_process, const void* i_record, int32_t i_length);

// True when the host's token server is there (dispatch offered).
bool HostHasTokenServer();
