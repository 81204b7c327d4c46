#pragma once
// A process group whose types may run on the host's DSP cards. Its
// initialisation defines the types once and puts them in publishing order.
#include "HostLibrary/CProcessGroup.h"

class CDSPProcessGroup : public CProcessGroup {
public:
    int32_t Initialize() override;
};
