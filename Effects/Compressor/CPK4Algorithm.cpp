#include "Effects/Compressor/CPK4Algorithm.h"

#include "Common/DSP/DspClones.h"
#include "Common/DSP/DspFiniteInput.h"
#include "Common/DSP/DspFixedPoint.h"
#include "Common/QPlugIn/QPlugInMath.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Angular frequencies (2 pi f) and divisors 2Q of the three sections.
constexpr double c_highPassNormalW = 977.4122910450476;  // 155.56 Hz
constexpr double c_highPassLimitW = 753.9822368615496;   // 120 Hz
constexpr double c_highPassDivisor = 1.5;
constexpr double c_allPassW = 1954.8874753023986;        // 311.13 Hz
constexpr double c_allPassDivisor = 4.400000095367432;
constexpr double c_lowPassW = 2463.0086404143954;        // 392 Hz
constexpr double c_lowPassDivisor = 3.799999952316284;

constexpr float c_defaultRate = 44100.0f;
constexpr double c_followerScale = 140737488355328.0;  // 2^47

// Follower frequencies in Hz. Normal attack rows give atk1, atk2; normal
// release rows give rel1, rel3 and atk3 (rel2 is fixed). Limit rows give
// atk1..atk3 and rel1..rel3.
constexpr double c_normalAttack[3][2] = {
    {10.7051, 477.001},
    {8.2, 90.0},
    {4.3009, 37.332},
};
// rel1, atk3, rel3
constexpr double c_normalRelease[3][3] = {
    {0.936025, 0.631121, 0.409832},
    {0.374395, 5.3246, 0.204913},
    {0.936025, 5.3246, 0.0781363},
};
constexpr double c_limitAttack[3][3] = {
    {0.636305, 33.587554, 88.643},
    {0.636305, 5.954825, 17.099542},
    {0.117674, 0.212435, 4.82},
};
constexpr double c_limitRelease[3][3] = {
    {0.713853, 8.428937, 2.910161},
    {0.713853, 1.214886, 1.654991},
    {0.156248, 0.488269, 0.77019},
};

int32_t ClampIndex(int32_t i_index)
{
    return std::clamp(i_index, int32_t(0), CPK4Algorithm::c_indexCount - 1);
}

// A biquad coefficient at the card's resolution: 2 Q(x / 2).
double QuantiseCoefficient(double i_x)
{
    return 2.0 * DspQuantize24(i_x * 0.5);
}

double RecordRate(const CBiquadT<double>& i_section)
{
    return double(i_section.m_sampleRate == 0.0f ? c_defaultRate : i_section.m_sampleRate);
}

inline double Run(CBiquadT<double>& io_s, double i_x)
{
    const double y = io_s.m_b0 * i_x + io_s.m_b1 * io_s.m_x1 + io_s.m_b2 * io_s.m_x2 - io_s.m_a1 * io_s.m_y1 -
                     io_s.m_a2 * io_s.m_y2;
    io_s.m_y2 = io_s.m_y1;
    io_s.m_y1 = y;
    io_s.m_x2 = io_s.m_x1;
    io_s.m_x1 = i_x;
    return y;
}

// The gain's loop runs from the detector through the followers and the
// all-pass back to the detector: its input enters the biquad's sum last, so
// the terms of the past are summed while the loop's value is computed.
inline double RunInputLast(CBiquadT<double>& io_s, double i_x)
{
    const double past = io_s.m_b1 * io_s.m_x1 + io_s.m_b2 * io_s.m_x2 - io_s.m_a1 * io_s.m_y1 - io_s.m_a2 * io_s.m_y2;
    const double y = past + io_s.m_b0 * i_x;
    io_s.m_y2 = io_s.m_y1;
    io_s.m_y1 = y;
    io_s.m_x2 = io_s.m_x1;
    io_s.m_x1 = i_x;
    return y;
}

// A value the compiler must take as it stands: a product passed through it
// is rounded on its own, never fused into the sum it feeds.
template <typename T>
inline T Rounded(T i_x)
{
    __asm__("" : "+x"(i_x));
    return i_x;
}

// RunInputLast for the input x = min(1, 16 m), given m and 16 b0 (b0 is
// positive at every rate): the input's product b0 x is min((16 b0) m, b0),
// the same value because scaling by 16 is exact and rounding keeps order, so
// the loop's multiply need not wait for x. Also hands back the sum of the
// past terms, to which the input's product is added last.
// The sums round as this loop always has in the clones with fused
// multiply-adds, whatever the compiler would now choose: the input's product
// rounded on its own; of the two past inputs' products the newer one fused
// into the sum and the older one rounded first, except in the second frame
// of a pair, where it is the other way round.
template <bool v_second>
__attribute__((always_inline)) inline double RunInputLastFromLevel(CBiquadT<double>& io_s, double i_m, double i_x,
                                                                   double i_b0x16, double& o_past)
{
    double inputs;
    if constexpr (v_second)
        inputs = io_s.m_b2 * io_s.m_x2 + Rounded(io_s.m_b1 * io_s.m_x1);
    else
        inputs = io_s.m_b1 * io_s.m_x1 + Rounded(io_s.m_b2 * io_s.m_x2);
    o_past = inputs - io_s.m_a1 * io_s.m_y1 - io_s.m_a2 * io_s.m_y2;
    // The level passes through Rounded so that this product stays apart
    // from the one the caller forms from it for 1 - a, which may then fuse.
    const double y = o_past + std::min(Rounded(i_m) * i_b0x16, io_s.m_b0);
    io_s.m_y2 = io_s.m_y1;
    io_s.m_y1 = y;
    io_s.m_x2 = io_s.m_x1;
    io_s.m_x1 = i_x;
    return y;
}

// Two sections stepped together, one per lane: the detector's high-pass and
// the control signal's low-pass take the same steps, and as a pair they need
// half the instructions and registers beside the gain's loop. Each lane does
// Run's operations in Run's order, so it gives Run's values in every clone.
typedef double TLanePair __attribute__((vector_size(16)));
typedef float TFloats4 __attribute__((vector_size(16)));

// Both lanes of a pair rounded to single precision by one conversion, each
// as it would be on its own; they are the result's first two lanes.
inline TFloats4 RoundedPair(TLanePair i_x)
{
#if defined(__SSE2__)
    return TFloats4(_mm_cvtpd_ps(__m128d(i_x)));
#else
    return TFloats4{float(i_x[0]), float(i_x[1]), 0.0f, 0.0f};
#endif
}

struct SBiquadPair {
    TLanePair b0, b1, b2, a1, a2, x1, x2, y1, y2;
};

inline SBiquadPair PairOf(const CBiquadT<double>& i_first, const CBiquadT<double>& i_second)
{
    SBiquadPair pair;
    pair.b0 = TLanePair{i_first.m_b0, i_second.m_b0};
    pair.b1 = TLanePair{i_first.m_b1, i_second.m_b1};
    pair.b2 = TLanePair{i_first.m_b2, i_second.m_b2};
    pair.a1 = TLanePair{i_first.m_a1, i_second.m_a1};
    pair.a2 = TLanePair{i_first.m_a2, i_second.m_a2};
    pair.x1 = TLanePair{i_first.m_x1, i_second.m_x1};
    pair.x2 = TLanePair{i_first.m_x2, i_second.m_x2};
    pair.y1 = TLanePair{i_first.m_y1, i_second.m_y1};
    pair.y2 = TLanePair{i_first.m_y2, i_second.m_y2};
    return pair;
}

// Hands the pair's histories back to the two sections.
inline void Unpair(const SBiquadPair& i_pair, CBiquadT<double>& o_first, CBiquadT<double>& o_second)
{
    o_first.m_x1 = i_pair.x1[0];
    o_first.m_x2 = i_pair.x2[0];
    o_first.m_y1 = i_pair.y1[0];
    o_first.m_y2 = i_pair.y2[0];
    o_second.m_x1 = i_pair.x1[1];
    o_second.m_x2 = i_pair.x2[1];
    o_second.m_y1 = i_pair.y1[1];
    o_second.m_y2 = i_pair.y2[1];
}

inline TLanePair RunPair(SBiquadPair& io_s, TLanePair i_x)
{
    const TLanePair y = io_s.b0 * i_x + io_s.b1 * io_s.x1 + io_s.b2 * io_s.x2 - io_s.a1 * io_s.y1 - io_s.a2 * io_s.y2;
    io_s.y2 = io_s.y1;
    io_s.y1 = y;
    io_s.x2 = io_s.x1;
    io_s.x1 = i_x;
    return y;
}

// g from 1 - a, a held to 0..1: (1 - a) to the fourth (eighth in limit
// mode).
inline double GainFromHeld(double i_g0, bool i_limit)
{
    double g = i_g0 * i_g0;
    g = g * g;
    return i_limit ? g * g : g;
}

// 1 - a with a held to 0..1.
inline double HeldComplement(double i_a)
{
    const double a = i_a < 0.0 ? 0.0 : i_a;
    return a > 1.0 ? 0.0 : 1.0 - a;
}

// g from the all-pass output a.
inline double GainLaw(double i_a, bool i_limit)
{
    return GainFromHeld(HeldComplement(i_a), i_limit);
}

// GainLaw with the usual case (a within 0..1) first, so that the mono loop
// runs through it without a jump; in the usual case 1 - a is given, as
// i_complement, formed by the caller in whatever way keeps it off the
// loop's path. The stereo loop is faster with the selects of GainLaw.
inline double GainLawUsualFirst(double i_a, double i_complement, bool i_limit)
{
    // a in +0..1 read from its bits: as unsigned integers those of +0..1
    // are exactly the ones up to 1's, which leaves -0, the negative values,
    // those above 1 and the values that are not numbers to the other path
    // (where -0 also gives 1). An integer compare keeps the test off the
    // floating-point unit.
    double g0;
    if (__builtin_expect(std::bit_cast<uint64_t>(i_a) <= std::bit_cast<uint64_t>(1.0), 1))
        g0 = i_complement;
    else
        g0 = HeldComplement(i_a);
    return GainFromHeld(g0, i_limit);
}

inline double RunDC(CLowPassT<double>& io_s, double i_x)
{
    io_s.m_y = io_s.m_y * io_s.m_p + i_x * io_s.m_c;
    return io_s.m_y;
}

// One follower step before the follower is held to 1.
inline double FollowUnheld(double i_level, double i_d, double i_attack, double i_release)
{
    return i_level + (i_d - i_level) * (i_d > i_level ? i_attack : i_release);
}

inline double HoldFollower(double i_e)
{
    return i_e > 1.0 ? 1.0 : i_e;
}

inline double Follow(double i_level, double i_d, double i_attack, double i_release)
{
    return HoldFollower(FollowUnheld(i_level, i_d, i_attack, i_release));
}

// Calls i_frame for the frames 0 .. i_frames - 1, two per pass.
template <typename TFrame>
__attribute__((always_inline)) inline void ForEachFrameInPairs(int32_t i_frames, const TFrame& i_frame)
{
    int32_t i = 0;
    for (; i + 2 <= i_frames; i += 2) {
        i_frame(i);
        i_frame(i + 1);
    }
    if (i < i_frames)
        i_frame(i);
}

// ForEachFrameInPairs that tells each call whether its frame is the second
// of a pair.
template <typename TFrame>
__attribute__((always_inline)) inline void ForEachMarkedFrameInPairs(int32_t i_frames, const TFrame& i_frame)
{
    int32_t i = 0;
    for (; i + 2 <= i_frames; i += 2) {
        i_frame(i, std::false_type{});
        i_frame(i + 1, std::true_type{});
    }
    if (i < i_frames)
        i_frame(i, std::false_type{});
}

inline float ClampOutput(float i_y)
{
    return i_y > 1.0f ? 1.0f : (i_y < -1.0f ? -1.0f : i_y);
}

// The output of one frame: the wet sample blended with the dry one, times
// the output gain, clamped.
inline float WetDryOutput(double i_wet, float i_dry, double i_blend, double i_gain)
{
    return ClampOutput(float(double(float(i_blend * i_wet + (1.0 - i_blend) * double(i_dry))) * i_gain));
}

// DspFiniteInput of a chunk's samples, eight at a time.
inline void FiniteChunk(const float* i_in, int32_t i_count, float* o_out)
{
    typedef float TFloats __attribute__((vector_size(32)));
    const TFloats zero = {}, one = zero + c_dspInputRangeEnd, largest = zero + std::numeric_limits<float>::max();
    int32_t j = 0;
    for (; j + 8 <= i_count; j += 8) {
        TFloats x;
        std::memcpy(&x, i_in + j, sizeof x);
        const TFloats magnitude = x < zero ? -x : x;
        // NaN fails every comparison and becomes 0.
        const TFloats end = x > zero ? one : (x < zero ? -one : zero);
        const TFloats y = magnitude <= largest ? x : end;
        std::memcpy(o_out + j, &y, sizeof y);
    }
    for (; j < i_count; ++j)
        o_out[j] = DspFiniteInput(i_in[j]);
}

// The detector's input of a chunk's finite samples: min(1, x) as double.
inline void DetectorChunk(const float* i_in, int32_t i_count, double* o_out)
{
    typedef float TFloats __attribute__((vector_size(32)));
    typedef double TDoubles __attribute__((vector_size(64)));
    const TFloats one = TFloats{} + 1.0f;
    int32_t j = 0;
    for (; j + 8 <= i_count; j += 8) {
        TFloats x;
        std::memcpy(&x, i_in + j, sizeof x);
        const TDoubles y = __builtin_convertvector(x < one ? x : one, TDoubles);
        std::memcpy(o_out + j, &y, sizeof y);
    }
    for (; j < i_count; ++j)
        o_out[j] = double(std::min(1.0f, i_in[j]));
}

// The detector's input from two finite samples: the mean of min(1, x).
inline double StereoDetectorInput(float i_left, float i_right)
{
    return double(std::min(1.0f, i_left) + std::min(1.0f, i_right)) * 0.5;
}

inline void StereoDetectorChunk(const float* i_left, const float* i_right, int32_t i_count, double* o_out)
{
    typedef float TFloats __attribute__((vector_size(32)));
    typedef double TDoubles __attribute__((vector_size(64)));
    const TFloats one = TFloats{} + 1.0f;
    int32_t j = 0;
    for (; j + 8 <= i_count; j += 8) {
        TFloats l, r;
        std::memcpy(&l, i_left + j, sizeof l);
        std::memcpy(&r, i_right + j, sizeof r);
        const TFloats sum = (l < one ? l : one) + (r < one ? r : one);
        const TDoubles y = __builtin_convertvector(sum, TDoubles) * 0.5;
        std::memcpy(o_out + j, &y, sizeof y);
    }
    for (; j < i_count; ++j)
        o_out[j] = StereoDetectorInput(i_left[j], i_right[j]);
}

// True when a smoothing step leaves the value as it is: then every step of
// the block does, whether it sits at its target or a rounding step away.
inline bool Settled(double i_value, double i_target, double i_coefficient)
{
    return i_value + (i_target - i_value) * i_coefficient == i_value;
}

constexpr int32_t c_chunk = 128;
// The mono loop overlaps a chunk's filters with the next chunk's gain loop;
// smaller chunks leave less of a block to run without that overlap.
constexpr int32_t c_monoChunk = 64;
// The block's last chunk has no next chunk to run its low-pass and DC filter
// beside: it is kept short, so that little of the block runs them alone.
constexpr int32_t c_monoTail = 16;

// The frames of the next chunk when i_left frames of the block remain: whole
// chunks, then one that leaves a short last chunk. No chunk is longer than
// the one before it, and every chunk but the last is a whole number of
// eight-frame steps, so that each frame keeps its place in the loop's pairs
// and in the vector passes' steps.
inline int32_t MonoChunkFrames(int32_t i_left)
{
    return i_left <= 2 * c_monoTail ? i_left : std::min(c_monoChunk, (i_left - c_monoTail + 7) & ~7);
}

// The outputs of a chunk of frames at a fixed blend and output gain;
// returns their peak. Eight frames per step, each with the arithmetic of
// WetDryOutput, then the rest one by one.
__attribute__((always_inline)) inline float WetDryChunk(const float* i_wet, const float* i_dry, int32_t i_count,
                                                        double i_blend, double i_gain, float* o_out)
{
    typedef float TFloats __attribute__((vector_size(32)));
    typedef double TDoubles __attribute__((vector_size(64)));
    const double dryShare = 1.0 - i_blend;
    const TFloats one = TFloats{} + 1.0f;
    TFloats peaks = {};
    int32_t j = 0;
    if (i_blend == 1.0 && i_gain == 1.0)
        // All wet at unity output the arithmetic below comes to the wet
        // sample plus the dry one's zero product, both exact: the wet sample,
        // or +0 where it is -0 and the dry one is not negative. The same
        // values in single precision.
        for (; j + 8 <= i_count; j += 8) {
            TFloats w, d;
            std::memcpy(&w, i_wet + j, sizeof w);
            std::memcpy(&d, i_dry + j, sizeof d);
            TFloats y = w + 0.0f * d;
            y = y > one ? one : y;
            y = y < -one ? -one : y;
            std::memcpy(o_out + j, &y, sizeof y);
            const TFloats magnitude = y < TFloats{} ? -y : y;
            peaks = magnitude > peaks ? magnitude : peaks;
        }
    for (; j + 8 <= i_count; j += 8) {
        TFloats w, d;
        std::memcpy(&w, i_wet + j, sizeof w);
        std::memcpy(&d, i_dry + j, sizeof d);
        const TDoubles mixed = i_blend * __builtin_convertvector(w, TDoubles) +
                               dryShare * __builtin_convertvector(d, TDoubles);
        const TDoubles scaled =
            __builtin_convertvector(__builtin_convertvector(mixed, TFloats), TDoubles) * i_gain;
        TFloats y = __builtin_convertvector(scaled, TFloats);
        y = y > one ? one : y;
        y = y < -one ? -one : y;
        std::memcpy(o_out + j, &y, sizeof y);
        const TFloats magnitude = y < TFloats{} ? -y : y;
        peaks = magnitude > peaks ? magnitude : peaks;
    }
    float peak = 0.0f;
    for (int32_t k = 0; k < 8; ++k)
        peak = std::max(peak, peaks[k]);
    for (; j < i_count; ++j) {
        const float y = WetDryOutput(double(i_wet[j]), i_dry[j], i_blend, i_gain);
        o_out[j] = y;
        peak = std::max(peak, std::fabs(y));
    }
    return peak;
}

}  // namespace

CPK4Algorithm::CPK4Algorithm()
{
    // Until the coefficients are computed every section passes its input.
    m_dcL.SetCoefficient(0.0);
    m_dcR.SetCoefficient(0.0);
    SelectVariant();
}

CPK4Algorithm::~CPK4Algorithm() = default;

double CPK4Algorithm::OnePole(double i_frequency) const
{
    const double rate = m_sampleRate > 0 ? double(m_sampleRate) : double(c_defaultSampleRate);
    return DspOnePoleCoefficient(i_frequency, rate);
}

void CPK4Algorithm::Initialize(int32_t i_inputs, int32_t i_channels, int32_t i_sampleRate, bool i_longHistory)
{
    CPlugInAlgorithm::Initialize(i_inputs, i_channels, i_sampleRate, i_longHistory);
    // Meter 0 is the gain reduction, meters 1 and 2 the outputs.
    CMeterCache::Setup(i_channels + 1, i_sampleRate, i_longHistory);

    m_atk1 = m_rel1 = m_atk2 = m_rel2 = m_atk3 = m_rel3 = 0.0;
    m_attackIndex = m_releaseIndex = 0;
    m_compressGain = 0.0;
    m_k = 0.0;
    m_outputGain = m_outputTarget = 1.0;
    m_blend = 1.0;

    const float rate = i_sampleRate == 0 ? c_defaultRate : float(i_sampleRate);
    for (CBiquadT<double>* section : {&m_hp, &m_ap, &m_lp}) {
        section->m_sampleRate = rate;
        section->Reset();
    }
    ComputeHighPass();
    ComputeAllPass();
    ComputeLowPass();

    const double dc = OnePole(c_dcFrequency);
    for (CLowPassT<double>* filter : {&m_dcL, &m_dcR}) {
        filter->m_sampleRate = rate;
        filter->SetCoefficient(dc);
        filter->Reset();
    }
    m_s100 = OnePole(c_smoothingFrequency);
    m_sidechain = false;
    m_listen = false;
    SelectVariant();
    SetLimit(false);
}

void CPK4Algorithm::Reset()
{
    m_e1 = m_e2 = m_e3 = 0.0;
    m_d = 0.0;
    m_prevL = m_prevR = 0.0f;
    m_hp.Reset();
    m_ap.Reset();
    m_lp.Reset();
    m_dcL.Reset();
    m_dcR.Reset();
}

void CPK4Algorithm::OnChannelsChanged(int32_t i_inputs, int32_t i_channels)
{
    m_inputCount = i_inputs;
    m_channelCount = i_channels;
    SelectVariant();
}

void CPK4Algorithm::SetFlag(bool i_bypassed)
{
    CPlugInAlgorithm::SetFlag(i_bypassed);
    SelectVariant();
}

int32_t CPK4Algorithm::GetLatency()
{
    return 1;
}

void CPK4Algorithm::SelectVariant()
{
    const bool mono = m_channelCount <= 1;
    Variant variant;
    if (m_bypassed)
        variant = mono ? &CPK4Algorithm::BypassMono : &CPK4Algorithm::BypassStereo;
    else if (m_listen)
        variant = &CPK4Algorithm::ProcessListen;
    else
        variant = mono ? &CPK4Algorithm::ProcessMono : &CPK4Algorithm::ProcessStereo;
    m_variant = variant;
}

void CPK4Algorithm::Process(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels)
{
    if (i_channels < 1 || i_frames < 0 || !i_in || !i_out)
        return;
    // The variant follows the stored channel count; a block that brings
    // fewer channels runs the mono form instead of reading a buffer that is
    // not there, and outputs beyond those the variant writes are silence.
    const int32_t channels = std::min(i_channels, int32_t(2));
    Variant variant = m_variant;
    if (channels < 2) {
        if (variant == &CPK4Algorithm::ProcessStereo)
            variant = &CPK4Algorithm::ProcessMono;
        else if (variant == &CPK4Algorithm::BypassStereo)
            variant = &CPK4Algorithm::BypassMono;
    }
    const bool mono = variant == &CPK4Algorithm::ProcessMono || variant == &CPK4Algorithm::BypassMono;
    (this->*variant)(i_in, i_out, i_frames, channels);
    for (int32_t ch = mono ? 1 : channels; ch < i_channels; ++ch)
        std::fill(i_out[ch], i_out[ch] + i_frames, 0.0f);
}

const float* CPK4Algorithm::SideChainInput(float** i_in, int32_t i_channels) const
{
    if (m_inputCount <= i_channels)
        return nullptr;
    return i_in[i_channels];
}

// Inline in both loops, so that their locals stay values of the loop.
__attribute__((always_inline)) inline void CPK4Algorithm::KeepLoopState(double i_e1, double i_e2, double i_e3,
                                                                        double i_d, double i_blend,
                                                                        double i_outputGain,
                                                                        const CBiquadT<double>& i_hp,
                                                                        const CBiquadT<double>& i_ap,
                                                                        const CBiquadT<double>& i_lp)
{
    m_e1 = i_e1;
    m_e2 = i_e2;
    m_e3 = i_e3;
    m_d = i_d;
    m_blend = i_blend;
    m_outputGain = i_outputGain;
    m_hp = i_hp;
    m_ap = i_ap;
    m_lp = i_lp;
}

ZOVUD_REGISTER_CLONES void CPK4Algorithm::ProcessStereo(float** i_in, float** i_out, int32_t i_frames, int32_t)
{
    const float* inL = i_in[0];
    const float* inR = i_in[1];
    float* outL = i_out[0];
    float* outR = i_out[1];
    const float* sideChain = m_sidechain ? SideChainInput(i_in, 2) : nullptr;
    const float* detL = sideChain ? sideChain : inL;
    const float* detR = sideChain ? sideChain : inR;

    const bool limit = m_limit;
    const double atk1 = m_atk1, rel1 = m_rel1, atk2 = m_atk2, rel2 = m_rel2, atk3 = m_atk3, rel3 = m_rel3;
    const double halfK = m_k * 0.5;
    const double mix = m_mix;
    const double s100 = m_s100;
    const double blendTarget = m_blendTarget;
    const double outputTarget = m_outputTarget;
    double e1 = m_e1, e2 = m_e2, e3 = m_e3;
    double d = m_d;
    double blend = m_blend;
    double gain = m_outputGain;
    float prevL = m_prevL, prevR = m_prevR;
    CBiquadT<double> hp = m_hp;
    CBiquadT<double> ap = m_ap;
    CBiquadT<double> lp = m_lp;
    float minGain = 2.0f;
    float peakL = 0.0f, peakR = 0.0f;

    CLowPassT<double> dcL = m_dcL, dcR = m_dcR;
    // One frame; the loop runs two per pass, so that the filters' histories
    // trade places instead of being copied from one register to another.
    // Once blend and output gain have reached their targets their smoothing
    // leaves them unchanged, and the block runs without it, in chunks as in
    // the mono loop: inputs and detector inputs first, the outputs last, as
    // vectors.
    float wetL[c_chunk], wetR[c_chunk], dryChunkL[c_chunk + 1], dryChunkR[c_chunk + 1];
    double detChunk[c_chunk];
    int32_t base = 0;
    const auto frame = [&](int32_t i, auto i_settled) __attribute__((always_inline)) {
        // The loop from the detector to the gain and back stays in double
        // precision: the conversions to single precision on it would cost
        // more than all its arithmetic, and they change values only at the
        // single-precision rounding. The audio path keeps its roundings.
        const double D = limit ? d * d : d;
        e1 = Follow(e1, D, atk1, rel1);
        e2 = Follow(e2, D, atk2, rel2);
        e3 = Follow(e3, D, atk3, rel3);
        const double X = std::min(1.0, std::max(std::max(e1, e2), e3) * 16.0);
        const double gd = GainLaw(RunInputLast(ap, X), limit);
        const float g = float(gd);

        constexpr bool chunked = decltype(i_settled)::value;
        const float dryL = chunked ? dryChunkL[i - base] : prevL;
        const float dryR = chunked ? dryChunkR[i - base] : prevR;
        const float aL = g * dryL;
        const float aR = g * dryR;
        if constexpr (!chunked) {
            prevL = DspFiniteInput(inL[i]);
            prevR = DspFiniteInput(inR[i]);
        }
        minGain = std::min(minGain, g);

        const float t = float(mix * Run(lp, X));
        const double sL = double(aL + t);
        const double sR = double(aR + t);
        const double hL = double(float(sL - RunDC(dcL, sL)));
        const double hR = double(float(sR - RunDC(dcR, sR)));

        if constexpr (!decltype(i_settled)::value) {
            blend = blend + (blendTarget - blend) * s100;
            gain = gain + (outputTarget - gain) * s100;
        }

        if constexpr (chunked) {
            wetL[i - base] = float(hL);
            wetR[i - base] = float(hR);
        }
        else {
            const float yL = WetDryOutput(hL, dryL, blend, gain);
            const float yR = WetDryOutput(hR, dryR, blend, gain);
            peakL = std::max(peakL, std::fabs(yL));
            peakR = std::max(peakR, std::fabs(yR));
            outL[i] = yL;
            outR[i] = yR;
        }

        // The detector for the next frame; only the upper side of its input
        // is limited.
        double s;
        if constexpr (chunked)
            s = detChunk[i - base];
        else
            s = StereoDetectorInput(DspFiniteInput(detL[i]), DspFiniteInput(detR[i]));
        const double h = double(std::fabs(float(Run(hp, s))));
        d = halfK * std::min(1.0, h * gd);
        if (d > 1.0)
            d = 1.0;
    };
    if (Settled(blend, blendTarget, s100) && Settled(gain, outputTarget, s100)) {
        for (; base < i_frames; base += c_chunk) {
            const int32_t count = std::min(c_chunk, i_frames - base);
            dryChunkL[0] = prevL;
            dryChunkR[0] = prevR;
            FiniteChunk(inL + base, count, dryChunkL + 1);
            FiniteChunk(inR + base, count, dryChunkR + 1);
            if (sideChain) {
                float finiteDet[c_chunk];
                FiniteChunk(sideChain + base, count, finiteDet);
                StereoDetectorChunk(finiteDet, finiteDet, count, detChunk);
            }
            else
                StereoDetectorChunk(dryChunkL + 1, dryChunkR + 1, count, detChunk);
            prevL = dryChunkL[count];
            prevR = dryChunkR[count];
            ForEachFrameInPairs(count, [&](int32_t j)
                                           __attribute__((always_inline)) { frame(base + j, std::true_type{}); });
            peakL = std::max(peakL, WetDryChunk(wetL, dryChunkL, count, blend, gain, outL + base));
            peakR = std::max(peakR, WetDryChunk(wetR, dryChunkR, count, blend, gain, outR + base));
        }
    }
    else
        ForEachFrameInPairs(i_frames, [&](int32_t i) __attribute__((always_inline)) { frame(i, std::false_type{}); });
    m_dcL = dcL;
    m_dcR = dcR;

    KeepLoopState(e1, e2, e3, d, blend, gain, hp, ap, lp);
    m_prevL = prevL;
    m_prevR = prevR;
    // One fold per block gives the same block values as a call per frame.
    if (i_frames > 0) {
        SetNegativePeak(0, minGain);
        SetPeak(1, peakL);
        SetPeak(2, peakR);
    }
}

ZOVUD_REGISTER_CLONES void CPK4Algorithm::ProcessMono(float** i_in, float** i_out, int32_t i_frames, int32_t)
{
    const float* in = i_in[0];
    float* out = i_out[0];
    const float* sideChain = m_sidechain ? SideChainInput(i_in, 1) : nullptr;
    const float* det = sideChain ? sideChain : in;
    const bool detectInput = det == in;

    const bool limit = m_limit;
    const double atk1 = m_atk1, rel1 = m_rel1, atk2 = m_atk2, rel2 = m_rel2, atk3 = m_atk3, rel3 = m_rel3;
    const double halfK = m_k * 0.5;
    const double mix = m_mix;
    const double s100 = m_s100;
    const double blendTarget = m_blendTarget;
    const double outputTarget = m_outputTarget;
    double e1 = m_e1, e2 = m_e2, e3 = m_e3;
    double d = m_d;
    double blend = m_blend;
    double gain = m_outputGain;
    float prev = m_prevL;
    CBiquadT<double> hp = m_hp;
    CBiquadT<double> ap = m_ap;
    CBiquadT<double> lp = m_lp;
    const double apB0x16 = ap.m_b0 * 16.0;
    const double detectorCap = std::min(halfK, 1.0);
    float minGain = 2.0f;
    float peak = 0.0f;

    CLowPassT<double> dc = m_dcL;
    // One frame; the loop runs two per pass, so that the filters' histories
    // trade places instead of being copied from one register to another.
    // Once blend and output gain have reached their targets their smoothing
    // leaves them unchanged, and the block runs without it.
    // Settled blocks run in chunks: the inputs are made finite and the
    // detector's inputs formed for the whole chunk first, the loop leaves
    // each frame's wet sample, and the blend, output gain, clamp and meter
    // are applied to the whole chunk at once, all as vectors. dryChunk[j] is
    // frame j's dry sample, the input before it; dryChunk[j + 1] its input.
    // Two sets of the chunk buffers: the chunk whose gain loop runs and the
    // one before it, whose low-pass and DC filter run beside that loop.
    // The loop itself leaves each frame's gain and control value; the gained
    // sample and the meter's lowest gain are formed beside the next chunk's
    // loop, off the loop's path. The lowest gain is taken in single
    // precision, as the unchunked frames take it.
    float wet[c_monoChunk], dryBuffers[2][c_monoChunk + 1];
    double detChunk[c_monoChunk], controlBuffers[2][c_monoChunk], gainBuffers[2][c_monoChunk];
    float* dryChunk = dryBuffers[0];
    double* gainChunk = gainBuffers[0];
    double* controlChunk = controlBuffers[0];
    int32_t base = 0;
    // The high-pass output of the frame when its section runs paired with
    // the low-pass of the chunk before.
    double pairedH = 0.0;
    const auto frame = [&](int32_t i, auto i_second, auto i_settled, auto i_paired,
                           auto i_withinOne) __attribute__((always_inline)) {
        // The loop from the detector to the gain and back stays in double
        // precision: the conversions to single precision on it would cost
        // more than all its arithmetic, and they change values only at the
        // single-precision rounding. The audio path keeps its roundings.
        const double D = limit ? d * d : d;
        const double u1 = FollowUnheld(e1, D, atk1, rel1);
        const double u2 = FollowUnheld(e2, D, atk2, rel2);
        const double u3 = FollowUnheld(e3, D, atk3, rel3);
        // The largest follower before the hold to 1: above 1 it gives the
        // same X and all-pass input as the held one (both at their ends), and
        // the loop need not wait for the hold.
        const double level = std::max(std::max(u1, u2), u3);
        if constexpr (decltype(i_withinOne)::value) {
            e1 = u1;
            e2 = u2;
            e3 = u3;
        }
        else {
            e1 = HoldFollower(u1);
            e2 = HoldFollower(u2);
            e3 = HoldFollower(u3);
        }
        const double X = std::min(1.0, level * 16.0);
        // 1 - a, a = past + min(16 b0 level, b0), is (1 - past) - 16 b0 level
        // below the level 1/16 and (1 - past) - b0 from there on. 1 - past is
        // ready long before the level, so from the level on the loop waits
        // on one multiply-add instead of a multiply, a minimum, an addition
        // and a subtraction; the value differs from 1 - a by roundings only.
        // The level is the followers' envelope and crosses 1/16 seldom, so
        // the choice is a branch the processor predicts, not a select the
        // loop would wait on.
        double past;
        const double a = RunInputLastFromLevel<decltype(i_second)::value>(ap, level, X, apB0x16, past);
        const double onePast = 1.0 - past;
        const double complement = level < 0.0625 ? onePast - level * apB0x16 : onePast - ap.m_b0;
        const double gd = GainLawUsualFirst(a, complement, limit);

        constexpr bool chunked = decltype(i_settled)::value;
        if constexpr (chunked) {
            // The low-pass and DC filter do not feed the gain's loop: they
            // run later from these, beside the next chunk's loop.
            controlChunk[i - base] = X;
            gainChunk[i - base] = gd;
        }
        else {
            const float g = float(gd);
            const float dry = prev;
            const float aL = g * dry;
            prev = DspFiniteInput(in[i]);
            minGain = std::min(minGain, g);
            const float t = float(mix * Run(lp, X));
            const double sL = double(aL + t);
            const double hL = double(float(sL - RunDC(dc, sL)));
            blend = blend + (blendTarget - blend) * s100;
            gain = gain + (outputTarget - gain) * s100;
            const float y = WetDryOutput(hL, dry, blend, gain);
            peak = std::max(peak, std::fabs(y));
            out[i] = y;
        }

        // Without a side chain the detector reads the input just taken.
        double h;
        if constexpr (decltype(i_paired)::value)
            h = pairedH;
        else {
            const double s = chunked ? detChunk[i - base]
                                     : double(std::min(1.0f, detectInput ? prev : DspFiniteInput(det[i])));
            h = double(std::fabs(float(Run(hp, s))));
        }
        // For halfK at least 0 (the chunked blocks), halfK min(1, h g) is
        // min(halfK, halfK h g), and with the hold at 1 the detector is
        // halfK h g held to min(halfK, 1), one bound on the loop instead of
        // two. halfK h is formed beside the loop, so the loop waits on one
        // multiply there, not two; the product rounds in that order.
        if constexpr (chunked)
            d = std::min((halfK * h) * gd, detectorCap);
        else
            d = std::min(halfK * std::min(1.0, h * gd), 1.0);
    };
    if (halfK >= 0.0 && Settled(blend, blendTarget, s100) && Settled(gain, outputTarget, s100)) {
        // The low-pass and DC filter of a chunk run while the next chunk's
        // gain loop runs: their inputs are ready, so they fill the time the
        // loop waits on its own results. The last chunk's run alone.
        const float* lastDry = nullptr;
        const double* lastGain = nullptr;
        const double* lastControl = nullptr;
        int32_t lastBase = 0, lastCount = 0;
        // i_t: the low-passed control signal times the mix, in single
        // precision.
        const auto filterFrom = [&](int32_t j, float i_t) __attribute__((always_inline)) {
            // The gained sample rounds on its own, as it always has.
            const float g = float(lastGain[j]);
            minGain = std::min(minGain, g);
            const float aL = Rounded(g * lastDry[j]);
            const double sL = double(aL + i_t);
            wet[j] = float(double(float(sL - RunDC(dc, sL))));
        };
        const auto filter = [&](int32_t j) __attribute__((always_inline)) {
            filterFrom(j, float(mix * Run(lp, lastControl[j])));
        };
        // The paired sections' outputs scaled by these and rounded together
        // to single precision: the high-pass output as it is (times 1,
        // exact) and the low-pass output times the mix, each rounded as on
        // its own.
        const TLanePair pairScale = {1.0, mix};
        const auto finishLast = [&](int32_t i_from) __attribute__((always_inline)) {
            for (int32_t j = i_from; j < lastCount; ++j)
                filter(j);
            peak = std::max(peak, WetDryChunk(wet, lastDry, lastCount, blend, gain, out + lastBase));
        };
        const auto runChunks = [&](auto i_withinOne) __attribute__((always_inline)) {
            for (int32_t set = 0, count = 0; base < i_frames; base += count, set ^= 1) {
                count = MonoChunkFrames(i_frames - base);
                dryChunk = dryBuffers[set];
                gainChunk = gainBuffers[set];
                controlChunk = controlBuffers[set];
                dryChunk[0] = prev;
                FiniteChunk(in + base, count, dryChunk + 1);
                if (detectInput)
                    DetectorChunk(dryChunk + 1, count, detChunk);
                else {
                    float finiteDet[c_monoChunk];
                    FiniteChunk(det + base, count, finiteDet);
                    DetectorChunk(finiteDet, count, detChunk);
                }
                prev = dryChunk[count];
                if (lastCount > 0) {
                    // Every chunk but the block's last is whole, so the one
                    // before this has at least as many frames.
                    SBiquadPair filters = PairOf(hp, lp);
                    ForEachMarkedFrameInPairs(count, [&](int32_t j, auto i_second) __attribute__((always_inline)) {
                        const TLanePair y = RunPair(filters, TLanePair{detChunk[j], lastControl[j]});
                        const TFloats4 rounded = RoundedPair(y * pairScale);
                        pairedH = double(std::fabs(rounded[0]));
                        frame(base + j, i_second, std::true_type{}, std::true_type{}, i_withinOne);
                        filterFrom(j, rounded[1]);
                    });
                    Unpair(filters, hp, lp);
                    finishLast(count);
                }
                else
                    ForEachMarkedFrameInPairs(count, [&](int32_t j, auto i_second) __attribute__((always_inline)) {
                        frame(base + j, i_second, std::true_type{}, std::false_type{}, i_withinOne);
                    });
                lastDry = dryChunk;
                lastGain = gainChunk;
                lastControl = controlChunk;
                lastBase = base;
                lastCount = count;
            }
        };
        // With the coefficients, the detector (so also its square) and the
        // followers within 0..1, no follower step goes above 1: rising, it
        // is at most e + (1 - e rounded), which rounds to at most 1, fused or
        // not; falling, it is at most e; and it never goes below 0. The
        // loop's own detector stays within 0..1, so this holds for the whole
        // block, and the hold to 1 changes nothing and is left out. (A
        // follower far below 0, which no setting makes, could round past 1.)
        const auto withinOne = [](double i_x) { return 0.0 <= i_x && i_x <= 1.0; };
        if (withinOne(atk1) && withinOne(rel1) && withinOne(atk2) && withinOne(rel2) && withinOne(atk3) &&
            withinOne(rel3) && withinOne(e1) && withinOne(e2) && withinOne(e3) && withinOne(d))
            runChunks(std::true_type{});
        else
            runChunks(std::false_type{});
        if (lastCount > 0)
            finishLast(0);
    }
    else
        ForEachMarkedFrameInPairs(i_frames, [&](int32_t i, auto i_second) __attribute__((always_inline)) {
            frame(i, i_second, std::false_type{}, std::false_type{}, std::false_type{});
        });
    m_dcL = dc;

    KeepLoopState(e1, e2, e3, d, blend, gain, hp, ap, lp);
    m_prevL = prev;
    if (i_frames > 0) {
        SetNegativePeak(0, minGain);
        SetPeak(1, peak);
    }
}

void CPK4Algorithm::ProcessListen(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels)
{
    // The side chain is the buffer after the channels, whatever the
    // side-chain setting says.
    const int32_t channels = i_channels;
    const float* sideChain = SideChainInput(i_in, channels);
    const float* source = sideChain ? sideChain : i_in[0];
    float* first = i_out[0];
    float* last = i_out[channels - 1];
    float peak = 0.0f;
    for (int32_t i = 0; i < i_frames; ++i) {
        const float x = DspFiniteInput(source[i]);
        first[i] = x;
        last[i] = x;
        peak = std::max(peak, std::fabs(x));
    }
    if (i_frames > 0) {
        SetNegativePeak(0, 1.0f);
        SetPeak(1, peak);
        if (channels == 2)
            SetPeak(2, 0.0f);
    }
}

void CPK4Algorithm::BypassMono(float** i_in, float** i_out, int32_t i_frames, int32_t)
{
    const float* in = i_in[0];
    float* out = i_out[0];
    float prev = m_prevL;
    float peak = 0.0f;
    for (int32_t i = 0; i < i_frames; ++i) {
        const float x = DspFiniteInput(in[i]);
        out[i] = prev;
        prev = x;
        peak = std::max(peak, std::fabs(x));
    }
    m_prevL = prev;
    if (i_frames > 0)
        SetPeak(1, peak);
    SetNegativePeak(0, 1.0f);
}

void CPK4Algorithm::BypassStereo(float** i_in, float** i_out, int32_t i_frames, int32_t)
{
    const float* inL = i_in[0];
    const float* inR = i_in[1];
    float* outL = i_out[0];
    float* outR = i_out[1];
    float prevL = m_prevL, prevR = m_prevR;
    float peakL = 0.0f, peakR = 0.0f;
    for (int32_t i = 0; i < i_frames; ++i) {
        const float xL = DspFiniteInput(inL[i]);
        const float xR = DspFiniteInput(inR[i]);
        outL[i] = prevL;
        outR[i] = prevR;
        prevL = xL;
        prevR = xR;
        peakL = std::max(peakL, std::fabs(xL));
        peakR = std::max(peakR, std::fabs(xR));
    }
    m_prevL = prevL;
    m_prevR = prevR;
    if (i_frames > 0) {
        SetPeak(1, peakL);
        SetPeak(2, peakR);
    }
    SetNegativePeak(0, 1.0f);
}

// --- Settings ---

void CPK4Algorithm::SetCompress(double i_gain)
{
    m_compressGain = i_gain;
    m_k = m_limit ? i_gain * 0.25 * c_limitDetectorGain : i_gain * 0.25;
}

void CPK4Algorithm::SetOutput(double i_gain)
{
    m_outputTarget = DspQuantize24(i_gain);
}

void CPK4Algorithm::SetBlend(double i_value)
{
    m_blendTarget = DspQuantize24(i_value);
}

void CPK4Algorithm::SetListen(bool i_listen)
{
    m_listen = i_listen;
    SelectVariant();
}

void CPK4Algorithm::SetSidechain(bool i_sidechain)
{
    m_sidechain = i_sidechain;
}

void CPK4Algorithm::SetParameter(int32_t, double) {}

void CPK4Algorithm::SetAttackCoefficients(double i_attack1, double i_attack2)
{
    m_atk1 = i_attack1;
    m_atk2 = i_attack2;
}

void CPK4Algorithm::SetRelease2Coefficient(double i_release2)
{
    m_rel2 = i_release2;
}

void CPK4Algorithm::SetReleaseCoefficients(double i_release1, double i_attack3, double i_release3)
{
    m_rel1 = i_release1;
    m_atk3 = i_attack3;
    m_rel3 = i_release3;
}

CPK4Algorithm::SFollowerRow CPK4Algorithm::AttackFrequencies(bool i_limit, int32_t i_index)
{
    const int32_t i = ClampIndex(i_index);
    if (i_limit)
        return {c_limitAttack[i][0], c_limitAttack[i][1], c_limitAttack[i][2]};
    return {c_normalAttack[i][0], c_normalAttack[i][1], 0.0};
}

CPK4Algorithm::SFollowerRow CPK4Algorithm::ReleaseFrequencies(bool i_limit, int32_t i_index)
{
    const int32_t i = ClampIndex(i_index);
    if (i_limit)
        return {c_limitRelease[i][0], c_limitRelease[i][1], c_limitRelease[i][2]};
    return {c_normalRelease[i][0], c_release2Frequency, c_normalRelease[i][2]};
}

void CPK4Algorithm::ApplyLimitCurve()
{
    const SFollowerRow attack = AttackFrequencies(true, m_attackIndex);
    const SFollowerRow release = ReleaseFrequencies(true, m_releaseIndex);
    m_atk1 = OnePole(attack.m_first);
    m_atk2 = OnePole(attack.m_second);
    m_atk3 = OnePole(attack.m_third);
    m_rel1 = OnePole(release.m_first);
    m_rel2 = OnePole(release.m_second);
    m_rel3 = OnePole(release.m_third);
}

void CPK4Algorithm::SetAttack(int32_t i_index)
{
    m_attackIndex = ClampIndex(i_index);
    if (m_limit) {
        ApplyLimitCurve();
        return;
    }
    const SFollowerRow attack = AttackFrequencies(false, m_attackIndex);
    SetAttackCoefficients(OnePole(attack.m_first), OnePole(attack.m_second));
}

void CPK4Algorithm::SetRelease(int32_t i_index)
{
    m_releaseIndex = ClampIndex(i_index);
    if (m_limit) {
        ApplyLimitCurve();
        return;
    }
    const int32_t i = m_releaseIndex;
    SetReleaseCoefficients(OnePole(c_normalRelease[i][0]), OnePole(c_normalRelease[i][1]),
                           OnePole(c_normalRelease[i][2]));
    SetRelease2Coefficient(OnePole(c_release2Frequency));
}

void CPK4Algorithm::SetLimit(bool i_limit)
{
    m_limit = i_limit;
    ComputeAllPass();
    m_ap.Reset();
    ComputeHighPass();
    m_hp.Reset();
    m_mix = i_limit ? c_limitMix : c_normalMix;
    SetAttack(m_attackIndex);
    SetRelease(m_releaseIndex);
    SetCompress(m_compressGain);
}

std::array<double, 6> CPK4Algorithm::GetFollowerCoefficients() const
{
    return {m_atk1, m_rel1, m_atk2, m_rel2, m_atk3, m_rel3};
}

// --- Filter coefficients ---

void CPK4Algorithm::ComputeHighPass()
{
    const double w = (m_limit ? c_highPassLimitW : c_highPassNormalW) / RecordRate(m_hp);
    const double cs = std::cos(w);
    const double sn = std::sin(w);
    const double a0 = 1.0 + sn / c_highPassDivisor;
    const double b0 = QuantiseCoefficient((1.0 + cs) * 0.5 / a0);
    m_hp.SetCoefficients(b0, QuantiseCoefficient(-(1.0 + cs) / a0), b0, QuantiseCoefficient(cs * -2.0 / a0),
                         QuantiseCoefficient((1.0 - sn / c_highPassDivisor) / a0));
}

void CPK4Algorithm::ComputeAllPass()
{
    const double w = c_allPassW / RecordRate(m_ap);
    const double cs = std::cos(w);
    const double sn = std::sin(w);
    const double a0 = 1.0 + sn / c_allPassDivisor;
    const double b0 = QuantiseCoefficient((1.0 - sn / c_allPassDivisor) / a0);
    const double b1 = QuantiseCoefficient(cs * -2.0 / a0);
    const double b2 = QuantiseCoefficient(a0 / a0);
    m_ap.SetCoefficients(b0, b1, b2, b1, b0);
}

void CPK4Algorithm::ComputeLowPass()
{
    const double w = c_lowPassW / RecordRate(m_lp);
    const double cs = std::cos(w);
    const double sn = std::sin(w);
    const double a0 = 1.0 + sn / c_lowPassDivisor;
    const double b0 = QuantiseCoefficient((1.0 - cs) * 0.5 / a0);
    m_lp.SetCoefficients(b0, QuantiseCoefficient((1.0 - cs) / a0), b0, QuantiseCoefficient(cs * -2.0 / a0),
                         QuantiseCoefficient((1.0 - sn / c_lowPassDivisor) / a0));
}

// --- The DSP card's words ---

std::array<int32_t, 5> CPK4Algorithm::BiquadWords(const CBiquadT<double>& i_section)
{
    return {DspToFixed24(i_section.m_b0 * 0.5), DspToFixed24(i_section.m_b1 * 0.5),
            DspToFixed24(i_section.m_b2 * 0.5), DspToFixed24(i_section.m_a1 * -0.5),
            DspToFixed24(i_section.m_a2 * -0.5)};
}

int32_t CPK4Algorithm::CompressWord() const
{
    return DspToNegFixed24(m_k * 0.03125);
}

int32_t CPK4Algorithm::BlendWord(double i_value)
{
    return DspToFixed24(i_value);
}

int32_t CPK4Algorithm::OutputWord(double i_gain)
{
    return DspToNegFixed24(-(i_gain / 64.0));
}

int32_t CPK4Algorithm::MixWord() const
{
    return DspToFixed24(m_mix);
}

std::array<int32_t, 2> CPK4Algorithm::DCFilterWords(int32_t i_channel) const
{
    const CLowPassT<double>& filter = GetDCFilter(i_channel);
    return {DspToFixed24(filter.m_c * 128.0), DspToFixed24(filter.m_p)};
}

int32_t CPK4Algorithm::SmoothingWord() const
{
    return DspToFixed24(double(float(m_s100)));
}

int32_t CPK4Algorithm::OnePoleFeedbackWord(double i_frequency) const
{
    return DspToFixed24(double(float(1.0 - OnePole(i_frequency))));
}

int64_t CPK4Algorithm::FollowerLong(double i_coefficient)
{
    const double scaled = std::trunc(8.0 * i_coefficient * c_followerScale);
    // Coefficients are at most 1, so 8c x 2^47 stays far inside 64 bits;
    // hold anything stranger at the ends instead of converting it blindly.
    if (std::isnan(scaled))
        return 0;
    if (scaled >= 9.2e18)
        return INT64_MAX;
    if (scaled <= -9.2e18)
        return INT64_MIN;
    return int64_t(scaled);
}

bool CPK4Algorithm::FollowerOverflows(double i_coefficient)
{
    return 8.0 * i_coefficient >= 1.0;
}

bool CPK4Algorithm::TraceFollowerOverflow(const char* i_name, double i_coefficient)
{
    if (!FollowerOverflows(i_coefficient))
        return false;
    std::fprintf(stderr, "OVERFLOW %s\n", i_name ? i_name : "");
    return true;
}
