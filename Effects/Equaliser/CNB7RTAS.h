#pragma once
// The equaliser's host-CPU process: the process adapter with the
// equaliser's plug-in object, UI object and an algorithm of its own, run on
// the host's render calls.
#include "Common/QPlugIn/Digidesign/CQProcessAdapterRTAS.h"

struct SNB7RTASParts;

class CNB7RTAS : public CQProcessAdapterRTAS {
public:
    CNB7RTAS();

private:
    explicit CNB7RTAS(SNB7RTASParts&& i_parts);
};

// The host-CPU type's process factory.
CEffectProcess* CreateNB7RTASProcess();
