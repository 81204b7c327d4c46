#pragma once
// A process of the multi-shell DSP framework (its DSP memory requests live
// here).
#include "HostLibrary/CDSPProcess.h"

class CMultiShellProcess : public CDSPProcess {};
