#pragma once
// The factory of an older effect's process kind: a new complete process
// (host-CPU or DSP-card) as its CEffectProcess part, or null when the
// allocation yields nothing; the host owns it from then on. A failure inside
// the process's constructor destroys what was built and passes on, for the
// library's entry to answer.
//
//   CEffectProcess* CreateDistortionRTASProcess()
//   {
//       return CreateLegacyProcess<CDistortionRTAS>();
//   }
#include <new>

#include "HostLibrary/CEffectProcess.h"

template <class TProcess>
CEffectProcess* CreateLegacyProcess()
{
    try {
        return new TProcess();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
