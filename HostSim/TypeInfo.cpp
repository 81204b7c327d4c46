/*
 * Maps a plug-in type's kind code to a constant string, with "unknown" for any unlisted value.
 */
#include "HostSim/TypeInfo.h"

#include "HostABI/GroupEntries.h"

namespace hostsim {

const char* KindName(int32_t i_kind)
{
    switch (i_kind) {
    case ZV_KIND_HOST_CPU: return "host-CPU";
    case ZV_KIND_DSP_CARD: return "DSP card";
    case ZV_KIND_AUDIOSUITE: return "AudioSuite";
    default: return "unknown";
    }
}

} // namespace hostsim
