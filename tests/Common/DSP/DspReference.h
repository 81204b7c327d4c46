#pragma once
// Independent references for the DSP block tests: textbook biquad designs,
// their analogue prototypes, a radix-2 FFT and transfer-function evaluation.
#include <cmath>
#include <complex>
#include <cstddef>
#include <string>
#include <vector>

namespace dspref {

constexpr double kPi = 3.14159265358979323846;
using Complex = std::complex<double>;

enum class BiquadKind { LowPass, HighPass, BandPass, AllPass };

inline std::string KindName(BiquadKind i_kind)
{
    switch (i_kind) {
    case BiquadKind::LowPass: return "LowPass";
    case BiquadKind::HighPass: return "HighPass";
    case BiquadKind::BandPass: return "BandPass";
    case BiquadKind::AllPass: return "AllPass";
    }
    return "?";
}

struct Coefficients {
    double b0, b1, b2, a1, a2;  // divided by a0
};

// The widely published "audio EQ cookbook" designs (bilinear transform with
// the cut-off pre-warped), band-pass in the 0 dB peak form.
inline Coefficients Cookbook(BiquadKind i_kind, double i_f0, double i_q, double i_fs)
{
    const double w0 = 2.0 * kPi * i_f0 / i_fs;
    const double cw = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * i_q);
    double b0 = 0, b1 = 0, b2 = 0;
    const double a0 = 1.0 + alpha, a1 = -2.0 * cw, a2 = 1.0 - alpha;
    switch (i_kind) {
    case BiquadKind::LowPass: b0 = (1.0 - cw) / 2.0; b1 = 1.0 - cw; b2 = b0; break;
    case BiquadKind::HighPass: b0 = (1.0 + cw) / 2.0; b1 = -(1.0 + cw); b2 = b0; break;
    case BiquadKind::BandPass: b0 = alpha; b1 = 0.0; b2 = -alpha; break;
    case BiquadKind::AllPass: b0 = 1.0 - alpha; b1 = -2.0 * cw; b2 = 1.0 + alpha; break;
    }
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

// The normalised analogue prototype the design maps, evaluated at the
// analogue frequency the bilinear transform assigns to digital frequency f.
inline Complex AnalogResponse(BiquadKind i_kind, double i_f, double i_f0, double i_q, double i_fs)
{
    const double omega = std::tan(kPi * i_f / i_fs) / std::tan(kPi * i_f0 / i_fs);
    const Complex s(0.0, omega);
    const Complex den = s * s + s / i_q + 1.0;
    switch (i_kind) {
    case BiquadKind::LowPass: return 1.0 / den;
    case BiquadKind::HighPass: return s * s / den;
    case BiquadKind::BandPass: return (s / i_q) / den;
    case BiquadKind::AllPass: return (s * s - s / i_q + 1.0) / den;
    }
    return 0.0;
}

// H(e^jw) of a normalised biquad, w = 2 pi f / fs.
inline Complex BiquadResponse(const Coefficients& i_c, double i_w)
{
    const Complex z1 = std::polar(1.0, -i_w);
    const Complex z2 = z1 * z1;
    return (i_c.b0 + i_c.b1 * z1 + i_c.b2 * z2) / (1.0 + i_c.a1 * z1 + i_c.a2 * z2);
}

// In-place radix-2 FFT (size a power of two), X[k] = sum x[n] e^{-j 2 pi k n / N}.
inline void Fft(std::vector<Complex>& io_x)
{
    const size_t n = io_x.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(io_x[i], io_x[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const Complex wl = std::polar(1.0, -2.0 * kPi / double(len));
        for (size_t i = 0; i < n; i += len) {
            Complex w(1.0, 0.0);
            for (size_t k = 0; k < len / 2; ++k) {
                const Complex u = io_x[i + k];
                const Complex v = io_x[i + k + len / 2] * w;
                io_x[i + k] = u + v;
                io_x[i + k + len / 2] = u - v;
                w *= wl;
            }
        }
    }
}

// Discrete-time Fourier transform of x at w, with x[i] placed at time i - centre.
inline Complex Dtft(const double* i_x, size_t i_count, double i_w, double i_centre = 0.0)
{
    Complex sum(0.0, 0.0);
    for (size_t i = 0; i < i_count; ++i)
        sum += i_x[i] * std::polar(1.0, -i_w * (double(i) - i_centre));
    return sum;
}

// Blackman window of length n + 1 in its usual (not centred) form, sampled
// at k = 0..n.
inline double Blackman(double i_k, double i_n)
{
    return 0.42 - 0.5 * std::cos(2.0 * kPi * i_k / i_n) + 0.08 * std::cos(4.0 * kPi * i_k / i_n);
}

inline double Sinc(double i_x)
{
    return i_x == 0.0 ? 1.0 : std::sin(kPi * i_x) / (kPi * i_x);
}

}  // namespace dspref
