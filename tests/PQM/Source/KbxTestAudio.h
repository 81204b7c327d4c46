#pragma once
// Test helpers for the drum tool's sample files: a scratch folder, sine WAV
// files written by libsndfile and a sine fit that measures what came out.
#include <sndfile.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kbxtest {

constexpr double c_pi = 3.14159265358979323846;

// A fresh folder removed with everything in it at the end of the test.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kbxtest.XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    std::string Path(const std::string& i_name) const { return m_path + "/" + i_name; }
    const std::string& Root() const { return m_path; }

private:
    std::string m_path;
};

inline std::vector<uint8_t> ReadBytes(const std::string& i_path)
{
    std::ifstream in(i_path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& i_path, const std::vector<uint8_t>& i_bytes)
{
    std::ofstream out(i_path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(i_bytes.data()), std::streamsize(i_bytes.size()));
}

// Channel c holds amplitude x sin(2 pi f_c t) with f_c = i_frequencies[c].
inline std::vector<float> MakeSines(int i_rate, int i_channels, int64_t i_frames, const std::vector<double>& i_frequencies,
                                    double i_amplitude)
{
    std::vector<float> data(size_t(i_frames) * size_t(i_channels));
    for (int64_t n = 0; n < i_frames; ++n) {
        for (int c = 0; c < i_channels; ++c) {
            const double f = i_frequencies[size_t(c) % i_frequencies.size()];
            data[size_t(n) * size_t(i_channels) + size_t(c)] = float(i_amplitude * std::sin(2.0 * c_pi * f * double(n) / i_rate));
        }
    }
    return data;
}

inline bool WriteWav(const std::string& i_path, int i_rate, int i_channels, const std::vector<float>& i_interleaved,
                     int i_format = SF_FORMAT_WAV | SF_FORMAT_FLOAT)
{
    SF_INFO info{};
    info.samplerate = i_rate;
    info.channels = i_channels;
    info.format = i_format;
    SNDFILE* file = sf_open(i_path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    const sf_count_t frames = sf_count_t(i_interleaved.size()) / i_channels;
    const bool ok = frames == 0 || sf_writef_float(file, i_interleaved.data(), frames) == frames;
    sf_close(file);
    return ok;
}

inline bool WriteSineWav(const std::string& i_path, int i_rate, int i_channels, double i_seconds,
                         const std::vector<double>& i_frequencies, double i_amplitude)
{
    const int64_t frames = int64_t(std::llround(i_seconds * i_rate));
    return WriteWav(i_path, i_rate, i_channels, MakeSines(i_rate, i_channels, frames, i_frequencies, i_amplitude));
}

struct SineFit {
    double m_frequency = 0.0;  // from positive-going zero crossings
    double m_amplitude = 0.0;  // least-squares fit at the measured frequency
    double m_residual = 0.0;   // RMS of what the fitted sine leaves
};

// Measures the sine in x[from, to) sampled at i_rate.
inline SineFit FitSine(const std::vector<float>& i_x, size_t i_from, size_t i_to, double i_rate)
{
    SineFit fit;
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (size_t n = i_from + 1; n < i_to; ++n) {
        if (i_x[n - 1] < 0.0f && i_x[n] >= 0.0f) {
            const double t = double(n - 1) + double(-i_x[n - 1]) / double(i_x[n] - i_x[n - 1]);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
        }
    }
    if (crossings < 2)
        return fit;
    fit.m_frequency = (crossings - 1) / (last - first) * i_rate;
    // Solve the 2 x 2 normal equations for a cos + b sin.
    double cc = 0, ss = 0, cs = 0, xc = 0, xs = 0;
    const double w = 2.0 * c_pi * fit.m_frequency / i_rate;
    for (size_t n = i_from; n < i_to; ++n) {
        const double c = std::cos(w * double(n));
        const double s = std::sin(w * double(n));
        cc += c * c;
        ss += s * s;
        cs += c * s;
        xc += i_x[n] * c;
        xs += i_x[n] * s;
    }
    const double det = cc * ss - cs * cs;
    const double a = (xc * ss - xs * cs) / det;
    const double b = (xs * cc - xc * cs) / det;
    fit.m_amplitude = std::sqrt(a * a + b * b);
    double residual = 0.0;
    for (size_t n = i_from; n < i_to; ++n) {
        const double e = i_x[n] - (a * std::cos(w * double(n)) + b * std::sin(w * double(n)));
        residual += e * e;
    }
    fit.m_residual = std::sqrt(residual / double(i_to - i_from));
    return fit;
}

}  // namespace kbxtest
