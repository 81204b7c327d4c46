/*
 * Provides the one instantiation that the header's extern template declaration relies on.
 */
#include "Common/DSP/CLowPassT.h"

template class CLowPassT<double>;
