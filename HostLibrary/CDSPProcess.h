#pragma once
// A process that may run on the host's DSP cards.
#include "HostLibrary/CProcess.h"

class CDSPProcess : public CProcess {};
