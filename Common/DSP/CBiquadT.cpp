#include "Common/DSP/CBiquadT.h"

// The double-precision section is the one every effect uses; build it once.
template class CBiquadT<double>;
