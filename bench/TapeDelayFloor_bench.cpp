// The least work the tape delay's signal path needs a frame on this
// processor, to set beside the engine's own (BM_TapeDelayProcessMono at the
// same rate, whose "frame" counter is the same figure).
//
// BM_TapeDelayFloor runs the path's arithmetic alone with its settings
// standing (a set delay, settled gains: the steps of the glide and of the
// gains' smoothing then change nothing, and the engine skips them), stage by
// stage over chunks of 64 frames as the engine runs it, over continuous
// noise in blocks of 512, and nothing of the engine's bookkeeping (a chunk's
// early end, the head tables' checks, the record mute, the input's check,
// the lanes past a chunk's end, the line's mirrored start):
//  - the multiply-adds with their real tap counts: the tape read (two 30-tap
//    kernels of neighbouring phases, blended), the head comb (one 30-tap
//    kernel), both padded to 32 taps as the engine stores them so that each
//    read is whole vectors, and the saturation's up- and down-sampler (24
//    taps per phase at F phases: 3 at 48 kHz, 2 at 96 kHz, 1 at 192 kHz);
//  - the recurrences with their real dependency shape, one frame after the
//    other: the noise generator, the two flutter biquads, the wow
//    oscillator, the tone low-pass, both DC blockers, the compressor's
//    envelope, the state-variable filter at F x the rate and the hiss
//    smoother;
//  - the element-wise rest: the read's start and phase, the clamps, the
//    output's conversion and meters, the record mix, the three soft-clipped
//    bands, the quantiser.
// Its second argument picks the whole (0), the multiply-adds alone (1) or
// the recurrences alone (2). Each part alone is a bound no form of the path
// can beat that keeps the engine's results: the recurrences' steps cannot
// be reordered, and the multiply-adds keep each sum in kernel order (summed
// in another order, a convolution would round otherwise). The whole, run
// stage by stage as the engine runs it, takes about the two parts' times
// added: it bounds the engine as it is built, not a form that runs its
// recurrences beside its multiply-adds.
//
// Arguments 3 and 4 are that other form, the whole and the recurrences
// alone: the chunks skewed so that one loop runs four recurrences side by
// side, each waiting only on its own state (the next chunk's read
// positions, this chunk's tone and compressor, the filter of the chunk
// before and the recording of the one before that), with the three
// chunks' multiply-adds between the loops. That needs the tape read at
// least three chunks and a kernel behind the recording (here it is read
// 24,000 frames behind). The block's first and last two chunks fill and
// empty the skew, so every setting could still change between blocks.
// Set beside 0 and 2, they show whether the recurrences' latencies or the
// work itself decides the time.
//
// Argument 5 is a third form, the whole with the multiply-adds inside the
// recurrences' loops: the next chunk's tape read in the loop of this
// chunk's tone (four samples of it after every four steps), its head comb
// in the loop of this chunk's filter, the tape read a chunk ahead of the
// recording. Set beside 0, it shows whether the processor runs the
// convolutions in the time the chains leave idle when they share a loop.
//
// BM_DependentAddChain times a chain of dependent double additions, each
// waiting for the one before: 3 cycles an addition on AMD Zen, so
// cycles a frame = ns a frame x 3 / (ns an addition).
#include "Common/DSP/CUpDownSampler.h"
#include "Common/DSP/DspCacheLineVector.h"
#include "Common/DSP/DspClones.h"
#include "Common/QPlugIn/CDenormalScope.h"
#include "Effects/TapeDelay/TapeDelayDesign.h"
#include "Effects/TapeDelay/TapeDelayLanes.h"
#include "bench/ContinuousSignal.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {

constexpr int32_t c_floorTaps = c_tapeDelayTaps;  // 30
constexpr int32_t c_floorResamplerTaps = 24;
constexpr int32_t c_floorChunk = 64;
constexpr int32_t c_floorBlock = 512;
constexpr int32_t c_floorRing = 30;  // record entries kept behind a chunk

enum EFloorParts {
    e_floorWhole = 0,
    e_floorProducts = 1,
    e_floorChains = 2,
    e_floorSkewed = 3,
    e_floorSkewedChains = 4,
    e_floorInterleaved = 5
};

__attribute__((always_inline)) inline double Clamp(double i_x) { return TapeDelayClamp(i_x); }

__attribute__((always_inline)) inline double Biquad(const STapeDelayBiquad& i_q, double* io_s, double i_x)
{
    const double y = i_q.m_b0 * i_x + i_q.m_b1 * io_s[0] + i_q.m_b2 * io_s[1] - i_q.m_a1 * io_s[2] - i_q.m_a2 * io_s[3];
    io_s[1] = io_s[0];
    io_s[0] = i_x;
    io_s[3] = io_s[2];
    io_s[2] = y;
    return y;
}

// The path's state and buffers at one rate, with coefficients of the sizes
// the controls give (mode Retro, tone Normal, feedback 6).
class CTapeDelayFloor {
public:
    explicit CTapeDelayFloor(int32_t i_rate)
        : m_F(TapeDelayOversampling(i_rate)),
          m_L(TapeDelayLineLength(i_rate)),
          m_sampler(m_F, c_floorResamplerTaps, 0.88, true)
    {
        const double fs = double(i_rate);
        m_line.assign(size_t(m_L + c_padded), 0.0);
        CContinuousSignal noise(1, c_floorBlock, 7);
        for (size_t i = 0; i < m_line.size(); i += c_floorBlock) {
            const float* block = noise.ConstBlocks()[0];
            for (size_t k = 0; k < c_floorBlock && i + k < m_line.size(); ++k)
                m_line[i + k] = 0.5 * block[k];
            noise.Advance();
        }
        std::vector<double> table(size_t(c_tapeDelayTableSize), 0.0);
        TapeDelayBuildInterpolationTable(table.data());
        m_table.assign(size_t(c_tapeDelayPhases + 1) * c_padded, 0.0);
        for (int32_t p = 0; p <= c_tapeDelayPhases; ++p)
            std::copy_n(table.data() + p * c_floorTaps, c_floorTaps, m_table.data() + p * c_padded);
        m_combTaps.assign(c_padded, 0.0);
        for (int32_t t = 0; t < c_floorTaps; ++t)
            m_combTaps[size_t(t)] = m_table[size_t(200 * c_padded + t)] * 0.6 +
                                    m_table[size_t(201 * c_padded + t)] * 0.4;
        m_record.assign(size_t(c_floorRing + c_floorChunk + 2), 0.0);
        m_upIn.assign(size_t(c_floorResamplerTaps - 1 + c_floorChunk), 0.0);
        m_downIn.assign(size_t(m_F * (c_floorResamplerTaps - 1 + c_floorChunk)), 0.0);

        // Retro's wow and flutter depths: the read's phase moves about four
        // of the table's 512 a frame.
        m_dw = 20.0 * fs / 44100.0;
        m_dn = 4.44 * fs / 44100.0;
        m_highPass = TapeDelayFlutterHighPass(210.0, float(fs));
        m_lowPass = TapeDelayFlutterLowPass(210.0, float(fs));
        m_target = double(m_L - 24000) * 512.0;
        m_kw = std::trunc(2.0 * std::sin(2.7 * 3.14159265358979323846 / fs) * 8388608.0) / 8388608.0;
        m_e = TapeDelayDCBlockerPole(i_rate, false);
        m_tone = 1.0 - std::exp(-2.0 * 3.14159265358979323846 * 5400.0 / fs);
        m_envRate = 0.1 * std::sqrt(44100.0 / fs);
        m_hissCoeff = 1.0 - std::exp(-2.0 * 3.14159265358979323846 * 6000.0 / fs);
        const double w = 3.14159265358979323846 * 364.6 / (fs * m_F);
        m_f1 = 2.0 * std::sin(w);
        m_damping = 1.0 / 3.0;
        m_f2 = -m_f1 * 3.0;
        // The products alone read at a fixed delay, the phase moving four of
        // the table's rows a frame as Retro's wow and flutter move it, so
        // the kernels walk the table as the whole path's do.
        for (int32_t i = 0; i < c_floorChunk; ++i)
            m_fixedRead[i] = m_target + 4.0 * double(i);
    }

    int32_t GetOversampling() const { return m_F; }
    template <int32_t F, int32_t Parts>
    void Render(const float* i_in, float* o_out);

private:
    int32_t m_F, m_L;
    CUpDownSampler m_sampler;
    std::vector<double> m_line, m_record, m_upIn, m_downIn;
    // On cache lines, as the engine holds its table and its comb kernel.
    TDspCacheLineVector<double> m_table, m_combTaps;
    STapeDelayBiquad m_highPass, m_lowPass;
    double m_hp[4] = {}, m_lp[4] = {};
    double m_target, m_kw, m_ws = 0.5, m_wc = 0.0, m_dn, m_dw;
    uint32_t m_x0 = 0x67452301u, m_x1 = 0xEFCDAB89u;
    double m_e, m_tone, m_toneState = 0.0, m_s1 = 0.0, m_s2 = 0.0, m_env = 0.0, m_envRate;
    double m_Ls = 0.0, m_Bs = 0.0, m_f1, m_damping, m_f2;
    double m_hissState = 0.0, m_hissCoeff;
    double m_peakIn = 0.0, m_peakOut = 0.0;
    int32_t m_write = 0;
    double m_fixedRead[c_floorChunk];
};

template <int32_t F, int32_t Parts>
__attribute__((always_inline)) inline void CTapeDelayFloor::Render(const float* i_in, float* o_out)
{
    constexpr bool products = Parts != e_floorChains && Parts != e_floorSkewedChains;
    constexpr bool chains = Parts != e_floorProducts;
    constexpr bool skewed = Parts == e_floorSkewed || Parts == e_floorSkewedChains;
    constexpr bool interleaved = Parts == e_floorInterleaved;
    constexpr bool whole = Parts == e_floorWhole || Parts == e_floorSkewed || interleaved;
    constexpr int32_t T = c_floorResamplerTaps;
    constexpr int32_t history = T - 1;
    constexpr int32_t rowLength = history + c_floorChunk;
    constexpr int32_t n = c_floorChunk;
    constexpr int32_t chunks = c_floorBlock / n;
    const int32_t L = m_L;
    const double comb = 0.3, headGain = 0.4, clipGain = 1.1;
    const double cdrive = 2.58, thr = 0.65, makeup = 1.0 / 0.9, am = 0.03, oneMinusAm = 0.97;
    const double d1 = 0.4, b1 = 0.00448155, g1 = 0.71, d2 = 0.68, b2 = 0.0853942, g2 = 1.0;
    const double d3 = -2.0, o3 = 0.1273235, g3 = 0.0019, grec = 0.8, qs = 16777216.0, qsInv = 1.0 / qs;
    const double hiss = 0.0001, e = m_e, oneMinusE = 1.0 - e, tone = m_tone, envRate = m_envRate;
    const STapeDelaySaturationFilter filter(m_f1, m_damping, m_f2);
    const double kw = m_kw, dn = m_dn, dw = m_dw;
    const double highestRead = double(L - 1) * 512.0;
    const STapeDelayBiquad highPass = m_highPass, lowPass = m_lowPass;
    const double* H = m_table.data();
    const double* combTaps = m_combTaps.data();
    double* line = m_line.data();
    double* record = m_record.data();
    double* upIn = m_upIn.data();
    double* downIn = m_downIn.data();
    const double* upKernels[F];
    for (int32_t k = 0; k < F; ++k)
        upKernels[k] = m_sampler.GetUpsampleKernel(k);
    const double* downKernel = m_sampler.GetDecimationKernel();

    const double wet = 0.7, dry = 0.5, gin = 0.9, gout = 0.8, fb = 0.55, send = 1.0;
    const double p = m_target;
    double ws = m_ws, wc = m_wc;
    uint32_t x0 = m_x0, x1 = m_x1;
    double hp[4], lp[4];
    std::copy_n(m_hp, 4, hp);
    std::copy_n(m_lp, 4, lp);
    double toneState = m_toneState, s1 = m_s1, s2 = m_s2, env = m_env, Ls = m_Ls, Bs = m_Bs;
    double hissState = m_hissState;
    int32_t write = m_write;

    // The hiss noise is drawn with the read positions, which the skewed
    // schedule works out three chunks before the chunk it records.
    alignas(32) double readAt[2][n], wowAt[2][n], hissAt[4][n];
    alignas(32) double inputs[2][n], reads[2][n], fractions[2][n], combOut[2][n];
    alignas(32) double over[F][n], lows[F][n], bands[F][n], highs[F][n], decimated[n];
    alignas(32) float outputs[2][n];
    int32_t starts[2][n], kernels[2][n];
    const double* downRows[F];
    double* overRows[F];
    for (int32_t k = 0; k < F; ++k) {
        downRows[k] = downIn + k * rowLength;
        overRows[k] = over[k];
    }
    TLanes peakA = {}, peakO = {};

    // The stages of chunk c, in the order the signal takes them. The
    // recurrences (ahead, tone, filter, tape) take one sample a call, so a
    // schedule may run several of them in one loop.
    auto ahead = [&](int32_t c, int32_t i) __attribute__((always_inline)) {
        if (chains) {
            const double noise = double(int32_t(x1)) * (1.0 / 4294967296.0);
            x0 = x1 ^ x0;
            x1 = x0 + x1;
            const double fl = Biquad(lowPass, lp, Biquad(highPass, hp, noise));
            ws -= kw * wc;
            wc += kw * ws;
            readAt[c & 1][i] = std::clamp(p + (fl * dn + wc * dw) * 512.0, 0.0, highestRead);
            wowAt[c & 1][i] = ws;
            hissAt[c & 3][i] = double(int32_t(x1)) * (1.0 / 4294967296.0);
        } else {
            readAt[c & 1][i] = m_fixedRead[i];
        }
    };
    // The input, the tape read, the output and the record mix, the head comb,
    // in pieces: chunk c's inputs; where its reads i .. i + 3 start and which
    // kernels they weigh by, and those reads; their output and record mix;
    // the comb on them; the ring's history and the outputs. Each chunk keeps
    // its own buffers by its parity, so a schedule may work on the next
    // chunk's while this one's are read.
    // i_lag: the samples not yet recorded behind the chunk (the skewed
    // schedule records two chunks late, the interleaved one a chunk), so the
    // read keeps its distance.
    auto readInputs = [&](int32_t c) __attribute__((always_inline)) {
        for (int32_t i = 0; i < n; i += c_lanes) {
            TFloatLanes x;
            std::memcpy(&x, i_in + c * n + i, sizeof x);
            StoreLanes(inputs[c & 1] + i, __builtin_convertvector(x, TLanes));
        }
    };
    auto startsGroup = [&](int32_t c, int32_t i_lag, int32_t i) __attribute__((always_inline)) {
        const int32_t b = c & 1;
        TLanes r;
        LoadLanes(r, readAt[b] + i);
        const TIntLanes ip = __builtin_convertvector(r, TIntLanes);
        TIntLanes start = (ip >> 9) + (TIntLanes{0, 1, 2, 3} + (write + i_lag + i));
        start -= (start >= L) & L;
        start -= (start >= L) & L;
        const TIntLanes kernel = (ip & 511) * c_padded;
        std::memcpy(starts[b] + i, &start, sizeof start);
        std::memcpy(kernels[b] + i, &kernel, sizeof kernel);
        StoreLanes(fractions[b] + i, r - __builtin_convertvector(ip, TLanes));
    };
    auto readGroup = [&](int32_t c, int32_t i) __attribute__((always_inline)) {
        const int32_t b = c & 1;
        if (products)
            TapeReadLanes(line, H, starts[b] + i, kernels[b] + i, fractions[b] + i, reads[b] + i, c_lanes);
        else
            for (int32_t s = 0; s < c_lanes; ++s)
                reads[b][i + s] = line[starts[b][i + s]];
    };
    auto mixGroup = [&](int32_t c, int32_t i) __attribute__((always_inline)) {
        const int32_t b = c & 1;
        TLanes x, y, o, r;
        LoadLanes(x, inputs[b] + i);
        LoadLanes(y, reads[b] + i);
        if (whole) {
            const STapeDelayMixGains g = {TLanes{} + gin, TLanes{} + dry, TLanes{} + wet, TLanes{} + gout,
                                          TLanes{} + fb};
            MixLanes(x, y, g, send, o, r, peakA, peakO);
            const TFloatLanes out = __builtin_convertvector(o, TFloatLanes);
            std::memcpy(outputs[b] + i, &out, sizeof out);
        } else {
            r = x + y;
        }
        StoreLanes(record + c_floorRing + i, r);
    };
    auto combGroup = [&](int32_t c, int32_t i) __attribute__((always_inline)) {
        TLanes z;
        if (products) {
            TLanes partial[c_lanes];
            for (int32_t s = 0; s < c_lanes; ++s)
                DotLanes(record + c_floorRing + i + s - (c_floorTaps - 1), combTaps, partial[s]);
            SumLanes(partial[0], partial[1], partial[2], partial[3], z);
        } else {
            z = TLanes{};
        }
        TLanes direct;
        LoadLanes(direct, record + c_floorRing + i - 17);
        if (whole) {
            z = (direct - z * comb) * headGain;
            ClampLanes(z);
        } else {
            z += direct;
        }
        StoreLanes(combOut[c & 1] + i, z);
    };
    auto readFinish = [&](int32_t c) __attribute__((always_inline)) {
        std::copy_n(record + n, c_floorRing, record);
        std::copy_n(outputs[c & 1], n, o_out + c * n);
    };
    auto readAndComb = [&](int32_t c, int32_t i_lag) __attribute__((always_inline)) {
        readInputs(c);
        for (int32_t i = 0; i < n; i += c_lanes)
            startsGroup(c, i_lag, i);
        for (int32_t i = 0; i < n; i += c_lanes)
            readGroup(c, i);
        for (int32_t i = 0; i < n; i += c_lanes)
            mixGroup(c, i);
        for (int32_t i = 0; i < n; i += c_lanes)
            combGroup(c, i);
        readFinish(c);
    };
    // Tone, DC blocker, drive, compressor, wow amplitude modulation.
    auto toneStep = [&](int32_t c, int32_t i) __attribute__((always_inline)) {
        if (chains) {
            toneState += (combOut[c & 1][i] - toneState) * tone;
            s1 = toneState * oneMinusE + e * s1;
            const double hd = Clamp((toneState - s1) * cdrive);
            double dd = std::fabs(hd) - thr;
            dd = dd < 0.0009 ? 0.0009 : dd;
            env += dd * envRate * (dd - env);
            const double g = Clamp((1.0 - env) * hd * makeup);
            const double m = Clamp(2.0 * wowAt[c & 1][i]);
            upIn[history + i] = (m * am + oneMinusAm) * g * 0.625;
        } else {
            upIn[history + i] = combOut[c & 1][i];
        }
    };
    auto up = [&]() __attribute__((always_inline)) {
        if (products)
            Convolve<1, F, T, 4>(&upIn, upKernels, overRows, n);
        else
            for (int32_t k = 0; k < F; ++k)
                std::copy_n(upIn + history, n, over[k]);
        std::copy_n(upIn + n, history, upIn);
    };
    // The state-variable filter at F x the rate.
    auto filterStep = [&](int32_t i) __attribute__((always_inline)) {
        for (int32_t k = 0; k < F; ++k) {
            if (chains) {
                highs[k][i] = filter.Step(Clamp(over[k][i]), Ls, Bs);
                lows[k][i] = Ls;
                bands[k][i] = Bs;
            } else {
                lows[k][i] = bands[k][i] = highs[k][i] = over[k][i];
            }
        }
    };
    // The soft-clipped bands, down.
    auto clipAndDown = [&]() __attribute__((always_inline)) {
        for (int32_t k = 0; k < F; ++k) {
            double* row = downIn + k * rowLength + history;
            for (int32_t i = 0; i < n; i += c_lanes) {
                TLanes c1, c2, c3;
                LoadLanes(c1, lows[k] + i);
                LoadLanes(c2, bands[k] + i);
                LoadLanes(c3, highs[k] + i);
                if (whole) {
                    c1 = c1 * d1 + b1;
                    ClipLanes(c1);
                    c2 = c2 * d2 + b2;
                    ClipLanes(c2);
                    c3 *= d3;
                    ClampLanes(c3);
                    c3 -= o3;
                    ClipLanes(c3);
                    c1 = (c1 * clipGain * g1 + c2 * g2 + c3 * g3) * 0.5;
                    ClampLanes(c1);
                } else {
                    c1 += c2 + c3;
                }
                StoreLanes(row + i, c1);
            }
        }
        double* decimatedRow = decimated;
        if (products)
            Convolve<F, 1, T, 8>(downRows, &downKernel, &decimatedRow, n);
        else
            std::copy_n(downIn + history, n, decimated);
        for (int32_t k = 0; k < F; ++k)
            std::copy_n(downIn + k * rowLength + n, history, downIn + k * rowLength);
    };
    // Record onto the tape.
    auto tapeStep = [&](int32_t c, int32_t i) __attribute__((always_inline)) {
        if (chains) {
            const double zd = decimated[i];
            s2 = zd * oneMinusE + e * s2;
            const double rr = Clamp((zd - s2) * grec);
            hissState += (hissAt[c & 3][i] - hissState) * m_hissCoeff;
            line[write] = double(int32_t(rr * qs)) * qsInv + hissState * hiss;
            write = write + 1 == L ? 0 : write + 1;
        } else if (i == 0) {
            write += n;
            write -= write >= L ? L : 0;
            line[write] = decimated[0];
        }
    };

    if (interleaved) {
        // Interleaved: the next chunk's tape read in the loop of this
        // chunk's tone (with the next chunk's read positions), and its head
        // comb in the loop of this chunk's filter, four samples of either
        // between four steps of the recurrence, so the processor has the
        // multiply-adds beside each chain; the tape is read a chunk ahead of
        // the recording. The block's first chunk is read before its loops.
        for (int32_t i = 0; i < n; ++i)
            ahead(0, i);
        readAndComb(0, 0);
        for (int32_t c = 0; c < chunks; ++c) {
            const bool next = c + 1 < chunks;
            if (next) {
                readInputs(c + 1);
                for (int32_t i = 0; i < n; i += c_lanes) {
                    for (int32_t s = 0; s < c_lanes; ++s) {
                        toneStep(c, i + s);
                        ahead(c + 1, i + s);
                    }
                    startsGroup(c + 1, n, i);
                    readGroup(c + 1, i);
                }
            } else {
                for (int32_t i = 0; i < n; ++i)
                    toneStep(c, i);
            }
            up();
            if (next) {
                for (int32_t i = 0; i < n; i += c_lanes)
                    mixGroup(c + 1, i);
                for (int32_t i = 0; i < n; i += c_lanes) {
                    for (int32_t s = 0; s < c_lanes; ++s)
                        filterStep(i + s);
                    combGroup(c + 1, i);
                }
            } else {
                for (int32_t i = 0; i < n; ++i)
                    filterStep(i);
            }
            clipAndDown();
            for (int32_t i = 0; i < n; ++i)
                tapeStep(c, i);
            if (next)
                readFinish(c + 1);
        }
    } else if (!skewed) {
        // Stage by stage, one chunk after the other, as the engine runs.
        for (int32_t c = 0; c < chunks; ++c) {
            for (int32_t i = 0; i < n; ++i)
                ahead(c, i);
            readAndComb(c, 0);
            for (int32_t i = 0; i < n; ++i)
                toneStep(c, i);
            up();
            for (int32_t i = 0; i < n; ++i)
                filterStep(i);
            clipAndDown();
            for (int32_t i = 0; i < n; ++i)
                tapeStep(c, i);
        }
    } else {
        // Skewed: the recurrences of four chunks in one loop (the next
        // chunk's read positions, this chunk's tone, the filter of the one
        // before and the recording of the one before that), each waiting on
        // its own state only; the tape is read three chunks or more behind
        // the recording. The multiply-adds of three chunks run between.
        for (int32_t i = 0; i < n; ++i)
            ahead(0, i);
        for (int32_t t = 0; t < chunks + 2; ++t) {
            // Which of chunks t + 1, t, t - 1 and t - 2 lie in the block.
            const bool next = t + 1 < chunks, current = t < chunks, before = t >= 1 && t - 1 < chunks,
                       twoBefore = t >= 2;
            if (current)
                readAndComb(t, std::min(t, 2) * n);
            if (before)
                up();
            if (twoBefore)
                clipAndDown();
            if (next && current && before && twoBefore) {
                for (int32_t i = 0; i < n; ++i) {
                    toneStep(t, i);
                    ahead(t + 1, i);
                    filterStep(i);
                    tapeStep(t - 2, i);
                }
            } else {
                for (int32_t i = 0; i < n; ++i) {
                    if (current)
                        toneStep(t, i);
                    if (next)
                        ahead(t + 1, i);
                    if (before)
                        filterStep(i);
                    if (twoBefore)
                        tapeStep(t - 2, i);
                }
            }
        }
    }
    for (int32_t s = 0; s < c_lanes; ++s) {
        m_peakIn = std::max(m_peakIn, peakA[s]);
        m_peakOut = std::max(m_peakOut, peakO[s]);
    }
    m_ws = ws, m_wc = wc, m_x0 = x0, m_x1 = x1;
    std::copy_n(hp, 4, m_hp);
    std::copy_n(lp, 4, m_lp);
    m_toneState = toneState, m_s1 = s1, m_s2 = s2, m_env = env, m_Ls = Ls, m_Bs = Bs;
    m_hissState = hissState;
    m_write = write;
}

}  // namespace

// One block, built for each instruction set as the engine's loop is.
ZOVUD_REGISTER_CLONES void TapeDelayFloorBlock(CTapeDelayFloor& io_floor, int32_t i_parts, const float* i_in,
                                               float* o_out)
{
    const int32_t F = io_floor.GetOversampling();
    auto render = [&](auto i_parts) __attribute__((always_inline)) {
        constexpr int32_t parts = decltype(i_parts)::value;
        if (F == 1)
            io_floor.Render<1, parts>(i_in, o_out);
        else if (F == 2)
            io_floor.Render<2, parts>(i_in, o_out);
        else
            io_floor.Render<3, parts>(i_in, o_out);
    };
    if (i_parts == e_floorProducts)
        render(std::integral_constant<int32_t, e_floorProducts>{});
    else if (i_parts == e_floorChains)
        render(std::integral_constant<int32_t, e_floorChains>{});
    else if (i_parts == e_floorSkewed)
        render(std::integral_constant<int32_t, e_floorSkewed>{});
    else if (i_parts == e_floorSkewedChains)
        render(std::integral_constant<int32_t, e_floorSkewedChains>{});
    else if (i_parts == e_floorInterleaved)
        render(std::integral_constant<int32_t, e_floorInterleaved>{});

    else
        render(std::integral_constant<int32_t, e_floorWhole>{});
}

// 1000 rounds of twelve independent four-lane multiply-adds, x := x a + b:
// the rate at which the vector unit retires them when nothing waits.
ZOVUD_REGISTER_CLONES void TapeDelayFloorMultiplyAdds(double* io_lanes)
{
    TLanes x[12];
    for (int32_t j = 0; j < 12; ++j)
        LoadLanes(x[j], io_lanes + 4 * j);
    const TLanes a = TLanes{} + 0.999, b = TLanes{} + 1e-3;
    for (int32_t i = 0; i < 1000; ++i) {
#pragma GCC unroll 12
        for (int32_t j = 0; j < 12; ++j)
            x[j] = x[j] * a + b;
    }
    for (int32_t j = 0; j < 12; ++j)
        StoreLanes(io_lanes + 4 * j, x[j]);
}

namespace {

void BM_TapeDelayFloor(benchmark::State& io_state)
{
    const int32_t rate = int32_t(io_state.range(0));
    const int32_t parts = int32_t(io_state.range(1));
    CTapeDelayFloor floor(rate);
    CContinuousSignal signal(1, c_floorBlock);
    std::vector<float> out(c_floorBlock);
    const CDenormalScope flush;
    for (auto _ : io_state) {
        const float* in = signal.ConstBlocks()[0];
        TapeDelayFloorBlock(floor, parts, in, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        signal.Advance();
    }
    const double total = double(io_state.iterations()) * c_floorBlock;
    io_state.SetItemsProcessed(int64_t(total));
    io_state.counters["frame"] = benchmark::Counter(total, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// 1000 double additions, each on the result of the one before.
void BM_DependentAddChain(benchmark::State& io_state)
{
    double x = 0.0, step = 1e-9;
    benchmark::DoNotOptimize(step);
    for (auto _ : io_state) {
        for (int32_t i = 0; i < 1000; ++i) {
            x += step;
            __asm__ volatile("" : "+x"(x));
        }
    }
    benchmark::DoNotOptimize(x);
    io_state.counters["add"] = benchmark::Counter(double(io_state.iterations()) * 1000.0,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_IndependentMultiplyAdds(benchmark::State& io_state)
{
    std::vector<double> lanes(48, 0.5);
    for (auto _ : io_state) {
        TapeDelayFloorMultiplyAdds(lanes.data());
        benchmark::DoNotOptimize(lanes.data());
    }
    io_state.counters["vector"] = benchmark::Counter(double(io_state.iterations()) * 12000.0,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_TapeDelayFloor)
    ->ArgNames({"rate", "parts"})
    ->Args({48000, e_floorWhole})
    ->Args({48000, e_floorProducts})
    ->Args({48000, e_floorChains})
    ->Args({48000, e_floorSkewed})
    ->Args({48000, e_floorSkewedChains})
    ->Args({48000, e_floorInterleaved})

    ->Args({96000, e_floorWhole})
    ->Args({192000, e_floorWhole})
    ->Args({192000, e_floorProducts})
    ->Args({192000, e_floorChains})
    ->Args({192000, e_floorSkewed})
    ->Args({192000, e_floorSkewedChains})
    ->Args({192000, e_floorInterleaved});
BENCHMARK(BM_DependentAddChain);
BENCHMARK(BM_IndependentMultiplyAdds);
