#pragma once
// Windowed-sinc kernel for phase p of P:
//   t = i - n/2 + 1 - p/P,  h[i] = w(t) sin(pi c t) / (pi c t)   (1 at t = 0)
//   w(t) = 0.42 + 0.5 cos(2 pi t / n) + 0.08 cos(4 pi t / n)
// a Blackman window centred on t = 0, so the unshifted kernel (p = 0) peaks
// at tap n/2 - 1. The cut-off c is relative to the Nyquist frequency of the
// rate the taps are spaced at. With i_normalise the taps are scaled to sum 1.
#include <cstdint>

void DesignWindowedSinc(double* o_kernel, int32_t i_phase, int32_t i_phaseCount, int32_t i_taps,
                        float i_cutoff, bool i_normalise);
