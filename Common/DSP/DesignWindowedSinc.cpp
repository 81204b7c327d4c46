/*
 * Fills the kernel with a shifted sinc under a window, summing the taps on the way so they can be
 * scaled at the end.
 */
#include "Common/DSP/DesignWindowedSinc.h"

#include <cmath>

void DesignWindowedSinc(double* o_kernel, int32_t i_phase, int32_t i_phaseCount, int32_t i_taps,
                        float i_cutoff, bool i_normalise)
{
    if (o_kernel == nullptr || i_taps < 1)
        return;
    constexpr double c_pi = 3.141592653589793;
    const double n = double(i_taps);
    const double shift = i_phaseCount != 0 ? double(i_phase) / double(i_phaseCount) : 0.0;
    const double cutoff = double(i_cutoff);

    double sum = 0.0;
    for (int32_t i = 0; i < i_taps; ++i) {
        // With 4 taps and no shift, t runs -1, 0, 1, 2, so the peak is at index 1.
        const double t = double(i) - 0.5 * n + 1.0 - shift;
        const double x = t * c_pi * cutoff;
        // At the centre the quotient would be 0/0, so its limit is used.
        const double s = x == 0.0 ? 1.0 : std::sin(x) / x;
        const double w = 0.42 + 0.5 * std::cos(2.0 * c_pi * t / n) + 0.08 * std::cos(4.0 * c_pi * t / n);
        o_kernel[i] = w * s;
        sum += o_kernel[i];
    }
    if (i_normalise) {
        for (int32_t i = 0; i < i_taps; ++i)
            o_kernel[i] /= sum;
    }
}
