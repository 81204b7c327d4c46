/*
 * Derives the drive stage's coefficients from the host rate and the control values. The rate
 * functions share one threshold, so over-sampling factor, working rate, DC pole and delay switch
 * together. Kernels are designed phase by phase and then normalised in place. Control values are
 * reduced to 0..1 before shaping; the tone mapping also takes the working rate, so its result is
 * valid for that rate only.
 */
#include "Effects/Distortion/DistortionDesign.h"

#include "Common/DSP/DesignWindowedSinc.h"
#include "Common/QPlugIn/QPlugInMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

int32_t DistortionOverSampling(int32_t i_sampleRate)
{
    // The limit itself still runs at 8x; 48000 gives 8 and 96000 gives 4, both working at 384 kHz.
    return i_sampleRate <= c_distortionLowRateLimit ? 8 : 4;
}

double DistortionWorkingRate(int32_t i_sampleRate)
{
    // Both factors are widened first, so the product cannot overflow 32 bits.
    return double(int64_t(DistortionOverSampling(i_sampleRate)) * int64_t(i_sampleRate));
}

double DistortionDCCoefficient(int32_t i_sampleRate)
{
    return 1.0 - 80.0 / DistortionWorkingRate(i_sampleRate);
}

int32_t DistortionLatency(int32_t i_sampleRate)
{
    return i_sampleRate <= c_distortionLowRateLimit ? 77 : 12;
}

SDistortionFeedback DistortionFeedbackCoefficients(double i_workingRate)
{
    // At 384000 Hz e is 7.5, which gives k2 of about 0.00552 and k1 of about 0.99699.
    const double e = (128.0 - (48000.0 / i_workingRate) * 64.0) * 0.0625;
    const double k2 = std::pow(0.5, e);
    return {1.0 - k2 * std::pow(0.5, 0.875), k2};
}

void DesignDistortionKernel(double* o_kernel, int32_t i_phase, int32_t i_phaseCount, int32_t i_taps, float i_cutoff)
{
    DesignWindowedSinc(o_kernel, i_phase, i_phaseCount, i_taps, i_cutoff, false);
}

namespace {

// Designs every phase and divides by the largest per-phase tap sum, so that
// no phase has a DC gain above 1.
void BuildInterpolator(double* o_kernel, int32_t i_phases, int32_t i_taps, float i_cutoff)
{
    double largest = 0.0;
    for (int32_t p = 0; p < i_phases; ++p) {
        double* phase = o_kernel + p * i_taps;
        DesignDistortionKernel(phase, p, i_phases, i_taps, i_cutoff);
        double sum = 0.0;
        for (int32_t k = 0; k < i_taps; ++k)
            sum += phase[k];
        largest = std::max(largest, sum);
    }
    // One divisor for all phases keeps their relative gains; at least one tap sum has to be
    // positive.
    for (int32_t k = 0; k < i_phases * i_taps; ++k)
        o_kernel[k] /= largest;
}

double TapSum(const double* i_kernel, int32_t i_taps)
{
    double sum = 0.0;
    for (int32_t k = 0; k < i_taps; ++k)
        sum += i_kernel[k];
    return sum;
}

}  // namespace

void BuildDistortionKernels(SDistortionKernels& o_kernels)
{
    BuildInterpolator(o_kernels.m_up2x71, 2, c_distortionUpTaps, 0.92f);
    BuildInterpolator(o_kernels.m_up4x8, 4, c_distortionShortTaps, float(21.0 / 22.0));

    DesignDistortionKernel(o_kernels.m_decim142, 0, 1, c_distortionDecimTaps, 0.46f);
    const double sum142 = TapSum(o_kernels.m_decim142, c_distortionDecimTaps);
    for (double& tap : o_kernels.m_decim142)
        tap /= sum142;

    DesignDistortionKernel(o_kernels.m_decim64, 0, 1, c_distortionOverTaps, 0.15f);
    const double scale64 = 1.0 / TapSum(o_kernels.m_decim64, c_distortionOverTaps);
    for (double& tap : o_kernels.m_decim64)
        tap *= scale64;
}

SDistortionDrive DistortionDriveFromControl(double i_value)
{
    const double n = NormalizeClamped(i_value, 1.0, 11.0);
    // P runs from 13.4 at control 1 to 99013.4 at 11, so the divisors below stay positive and the
    // corner falls from about 6223 Hz to 364 Hz.
    const double p = 1000.0 * std::pow(10.0, 2.0 * n) - 986.6;
    SDistortionDrive drive;
    drive.m_damping = 10000.0 / (p + 1200.0) + 0.7;
    drive.m_frequency = 8.4e6 / (p + 1400.0) + 280.0;
    drive.m_lowMix = (p / 102000.0) * 0.95 + 0.023 + 0.02;
    drive.m_gain = (p / 66.0 + 1.0) * 0.1 * 0.5 * 0.05;
    drive.m_bias = -0.0002;
    return drive;
}

SDistortionTone DistortionToneFromControl(double i_value, double i_workingRate)
{
    const double n = NormalizeClamped(i_value, 1.0, 11.0);
    const double w = 2.0 * std::numbers::pi * 500.0 * std::pow(10.0, 1.57 * n);
    const double t = 2.0 * i_workingRate;
    // With two equal input taps the DC gain 2 b0 / (1 - a1) works out to 1 at every setting.
    return {(t - w) / (t + w), w / (t + w)};
}

double DistortionLevelFromControl(double i_value)
{
    const double n = NormalizeClamped(i_value, 1.0, 11.0);
    // The result spans about 0.078 at control 1 to 4.92 at 11.
    return std::pow(10.0, 1.8 * n + 1.3) * 0.00390625;
}
