#pragma once
// The same card image for a unit test's process, which keeps its DSP memory
// in the library's CDSPMemory rather than behind the host simulator.
#include "tests/Support/CardWords.h"

class CDSPMemory;

namespace testsupport {

CardImage ReadCard(const CDSPMemory& i_memory);

} // namespace testsupport
