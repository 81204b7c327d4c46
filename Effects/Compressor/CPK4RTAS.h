#pragma once
// The compressor's host-CPU process: the process adapter with the
// compressor's plug-in object, UI object and an algorithm of its own, run on
// the host's render calls. Its latency is the algorithm's, one sample.
#include "Common/QPlugIn/Digidesign/CQProcessAdapterRTAS.h"

struct SPK4RTASParts;

class CPK4RTAS : public CQProcessAdapterRTAS {
public:
    CPK4RTAS();

private:
    explicit CPK4RTAS(SPK4RTASParts&& i_parts);
};

// The host-CPU type's process factory.
CEffectProcess* CreatePK4RTASProcess();
