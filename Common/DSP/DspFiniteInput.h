#pragma once
// Audio from the host is outside input: a sample may be NaN or infinite, and
// one such sample reaching a recursive filter, an envelope or a delay line
// would stay in that state for the rest of the render.
//
// The rule for every render path (framework algorithms and older-effect
// engines alike): each sample read from a main or side-chain input goes
// through DspFiniteInput before it reaches any state, output or meter. NaN is
// taken as silence (0); +Inf and -Inf as the ends of the input range, full
// scale (+1 and -1). Finite samples pass unchanged, also beyond full scale:
// an engine that clips its input does so after this, as before.
//
// Session state is outside input too; the chunk checks that go with this
// rule are in HostLibrary/ChunkChecks.h.
#include <cmath>
#include <limits>

inline constexpr float c_dspInputRangeEnd = 1.0f;

inline float DspFiniteInput(float i_sample) noexcept
{
    // NaN fails both comparisons and falls through to 0.
    if (std::fabs(i_sample) <= std::numeric_limits<float>::max())
        return i_sample;
    if (i_sample > 0.0f)
        return c_dspInputRangeEnd;
    if (i_sample < 0.0f)
        return -c_dspInputRangeEnd;
    return 0.0f;
}
