// The compressor's DSP-card words read back as the coefficients, gains and
// flags they carry and held beside a host-CPU instance driven through the
// same settings: each word must stand for the host's own value, and the
// card's filters run on the decoded coefficients must give what the host's
// filter records give, to within what the words' quantisation allows.
#include "Effects/Compressor/CPK4MuSh.h"

#include "Effects/Compressor/CPK4.h"
#include "HostLibrary/CDSPMemory.h"
#include "tests/Effects/Compressor/PK4CardWords.h"
#include "tests/Effects/Compressor/PK4TestSupport.h"
#include "tests/Support/CardMemory.h"
#include "tests/Support/Sensitivity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

using namespace pk4_test;
using namespace testsupport;
using zovud::FourCC;

namespace {

constexpr int32_t c_rates[] = {44100, 96000, 192000};
// Both ends of each range and values between.
constexpr double c_compressValues[] = {1.0, 3.7, 5.5, 10.0};
constexpr double c_blendValues[] = {0.0, 37.3, 100.0, 64.1};
const double c_outputValues[] = {1.0, 3.3, std::pow(10.0, 31.0 / 20.0), 1.07};

struct Pair {
    std::unique_ptr<CEffectTypeMuSh> cardType = MakeType<CEffectTypeMuSh>(FourCC("k4T1"), 0);
    std::unique_ptr<CEffectTypeRTAS> hostType = MakeType<CEffectTypeRTAS>(FourCC("k4R1"), 0);
    std::unique_ptr<CPK4MuSh> card;
    std::unique_ptr<CPK4RTAS> host;
    CPK4Algorithm* hostAlgorithm = nullptr;

    explicit Pair(int32_t i_rate)
        : card(MakeProcess<CPK4MuSh>(*cardType, i_rate)), host(MakeProcess<CPK4RTAS>(*hostType, i_rate))
    {
        card->AttachDSPInstance(CPK4Group::MakeGenus(), 0);
        hostAlgorithm = dynamic_cast<CPK4Algorithm*>(host->GetAlgorithm());
    }

    std::vector<CQProcessAdapter*> Both() const { return {card.get(), host.get()}; }
};

void ExpectBiquad(const CardImage& i_image, int32_t i_first, const CBiquadT<double>& i_host)
{
    SCOPED_TRACE(testing::Message() << "biquad at word " << i_first);
    EXPECT_TRUE(Carries(i_image.Word(1, i_first + 0), c_feedForwardWord, i_host.m_b0));
    EXPECT_TRUE(Carries(i_image.Word(1, i_first + 1), c_feedForwardWord, i_host.m_b1));
    EXPECT_TRUE(Carries(i_image.Word(1, i_first + 2), c_feedForwardWord, i_host.m_b2));
    EXPECT_TRUE(Carries(i_image.Word(1, i_first + 3), c_feedBackWord, i_host.m_a1));
    EXPECT_TRUE(Carries(i_image.Word(1, i_first + 4), c_feedBackWord, i_host.m_a2));
    // The host's sections already run at the card's resolution (each
    // coefficient 2 Q(x / 2)), so the words give them back exactly.
    EXPECT_EQ(Decode(i_image.Word(1, i_first + 0), c_feedForwardWord), i_host.m_b0);
    EXPECT_EQ(Decode(i_image.Word(1, i_first + 3), c_feedBackWord), i_host.m_a1);
    EXPECT_EQ(Decode(i_image.Word(1, i_first + 4), c_feedBackWord), i_host.m_a2);
}

void ExpectWordsCarryTheHostsValues(const CardImage& i_image, const CPK4Algorithm& i_host, double i_rate)
{
    // Block 0: flags and the detector gain.
    EXPECT_EQ(i_image.Word(0, 0), i_host.IsLimit() ? 1 : 0);
    EXPECT_EQ(i_image.Word(0, 11), i_host.IsSidechain() ? 1 : 0);
    EXPECT_EQ(i_image.Word(0, 12), i_host.IsListen() ? 1 : 0);
    EXPECT_TRUE(Carries(i_image.Word(0, 18), c_compressWord, i_host.GetDetectorGain()));
    // Block 1: the three sections, the mix, the DC filter, the smoothing,
    // blend and output targets; words rounded to single precision first
    // get that rounding as slack.
    ExpectBiquad(i_image, c_allPassWord, i_host.GetAllPass());
    ExpectBiquad(i_image, c_lowPassWord, i_host.GetLowPass());
    ExpectBiquad(i_image, c_highPassWord, i_host.GetHighPass());
    EXPECT_TRUE(Carries(i_image.Word(1, 13), c_plainWord, i_host.GetMix()));
    EXPECT_TRUE(Carries(i_image.Word(1, 14), c_dcInputWord, i_host.GetDCFilter(0).m_c));
    EXPECT_TRUE(Carries(i_image.Word(1, 15), c_plainWord, i_host.GetDCFilter(0).m_p));
    const auto single = [](double i_x) { return std::fabs(i_x) * 0x1p-24; };
    EXPECT_TRUE(Carries(i_image.Word(1, 16), c_plainWord, i_host.GetSmoothing(), single(i_host.GetSmoothing())));
    EXPECT_TRUE(Carries(i_image.Word(1, 17), c_plainWord, i_host.GetBlendTarget()));
    EXPECT_TRUE(Carries(i_image.Word(1, 18), c_outputWord, i_host.GetOutputTarget()));
    // The card's own slow and meter smoothing have no host counterpart: the
    // one-pole formula stands for it.
    const double slow = 1.0 - OnePoleReference(0.15, i_rate), meter = 1.0 - OnePoleReference(1.5, i_rate);
    EXPECT_TRUE(Carries(i_image.Word(1, 6), c_plainWord, slow, single(slow)));
    EXPECT_TRUE(Carries(i_image.Word(1, 19), c_plainWord, meter, single(meter)));
    // Block 3: the six followers in the host's order atk1, rel1, atk2,
    // rel2, atk3, rel3.
    const std::array<double, 6> followers = i_host.GetFollowerCoefficients();
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_TRUE(Carries(i_image.Word(3, i), c_followerEntry, followers[size_t(i)])) << "follower entry " << i;
}

std::vector<double> Noise(size_t i_frames, uint32_t i_seed)
{
    std::mt19937 random(i_seed);
    std::uniform_real_distribution<double> sample(-0.5, 0.5);
    std::vector<double> signal(i_frames);
    for (double& value : signal)
        value = sample(random) + 0.2;  // with a DC part for the DC filter
    return signal;
}

// A biquad in direct form I on the five decoded coefficients, each an
// input of the sensitivities.
std::vector<Sensitive<5>> CardBiquad(const CardImage& i_image, int32_t i_first, const std::vector<double>& i_in)
{
    const WordFormat formats[5] = {c_feedForwardWord, c_feedForwardWord, c_feedForwardWord, c_feedBackWord, c_feedBackWord};
    std::array<Sensitive<5>, 5> q;
    for (size_t i = 0; i < 5; ++i)
        q[i] = Sensitive<5>::Input(Decode(i_image.Word(1, i_first + int32_t(i)), formats[i]), i);
    Sensitive<5> x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    std::vector<Sensitive<5>> out;
    for (const double sample : i_in) {
        const Sensitive<5> x = sample;
        const Sensitive<5> y = q[0] * x + q[1] * x1 + q[2] * x2 - q[3] * y1 - q[4] * y2;
        y2 = y1;
        y1 = y;
        x2 = x1;
        x1 = x;
        out.push_back(y);
    }
    return out;
}

// The one-pole DC filter y = y (1 - c) + x c on its two decoded words.
std::vector<Sensitive<2>> CardDCFilter(const CardImage& i_image, const std::vector<double>& i_in)
{
    const Sensitive<2> c = Sensitive<2>::Input(Decode(i_image.Word(1, 14), c_dcInputWord), 0);
    const Sensitive<2> p = Sensitive<2>::Input(Decode(i_image.Word(1, 15), c_plainWord), 1);
    Sensitive<2> y = 0.0;
    std::vector<Sensitive<2>> out;
    for (const double sample : i_in) {
        y = y * p + Sensitive<2>(sample) * c;
        out.push_back(y);
    }
    return out;
}

// |host - card| over the signal as a fraction of the bound; the widest
// bound goes to o_widest.
template <size_t N>
double WorstRatio(const std::vector<Sensitive<N>>& i_card, const std::vector<double>& i_host,
                  const std::array<double, N>& i_steps, double* o_widest)
{
    double worst = 0.0;
    *o_widest = 0.0;
    for (size_t n = 0; n < i_host.size(); ++n) {
        const double bound = 2.0 * Bound(i_card[n], i_steps) + 1e-12;
        worst = std::max(worst, std::fabs(i_host[n] - i_card[n].value) / bound);
        *o_widest = std::max(*o_widest, bound);
    }
    return worst;
}

template <class TFilter>
std::vector<double> RunHost(TFilter i_filter, const std::vector<double>& i_in)
{
    i_filter.Reset();
    std::vector<double> out;
    for (const double sample : i_in)
        out.push_back(i_filter.Process(sample));
    return out;
}

} // namespace

TEST(CompressorCardWords, EveryWordCarriesTheHostCPUValueAcrossSettingsAndRates)
{
    for (const int32_t rate : c_rates)
        for (const int32_t limit : {0, 1}) {
            Pair pair(rate);
            ASSERT_NE(pair.hostAlgorithm, nullptr);
            int32_t row = 0;
            for (int32_t attack = 0; attack < 3; ++attack)
                for (int32_t release = 0; release < 3; ++release, ++row) {
                    const double compress = c_compressValues[row % 4];
                    const double output = c_outputValues[(row + 1) % 4];
                    const double blend = c_blendValues[(row + 2) % 4];
                    SCOPED_TRACE(testing::Message() << rate << " Hz, limit " << limit << ", attack " << attack
                                                    << ", release " << release << ", compress " << compress
                                                    << ", output " << output << ", blend " << blend);
                    for (CQProcessAdapter* process : pair.Both()) {
                        ASSERT_EQ(SetStep(*process, CPK4::e_limit, limit), 0);
                        ASSERT_EQ(SetStep(*process, CPK4::e_attack, attack), 0);
                        ASSERT_EQ(SetStep(*process, CPK4::e_release, release), 0);
                        ASSERT_EQ(SetValue(*process, CPK4::e_compress, compress), 0);
                        ASSERT_EQ(SetValue(*process, CPK4::e_output, output), 0);
                        ASSERT_EQ(SetValue(*process, CPK4::e_blend, blend), 0);
                    }
                    ExpectWordsCarryTheHostsValues(ReadCard(*pair.card->GetDSPMemory()), *pair.hostAlgorithm,
                                                   rate);
                }
            // The side-chain flags once a side chain is connected.
            for (CQProcessAdapter* process : pair.Both()) {
                process->SideChainConnected();
                ASSERT_EQ(SetStep(*process, CPK4::e_sidechain, 1), 0);
                ASSERT_EQ(SetStep(*process, CPK4::e_listen, 1), 0);
            }
            SCOPED_TRACE(testing::Message() << rate << " Hz, limit " << limit << ", side chain and listen on");
            ASSERT_TRUE(pair.hostAlgorithm->IsListen());
            ExpectWordsCarryTheHostsValues(ReadCard(*pair.card->GetDSPMemory()), *pair.hostAlgorithm, rate);
        }
}

// The card's filters on the decoded coefficients against the host's own
// filter records over one signal. Bound per sample: each decoded
// coefficient differs from the host's by less than one step of its word
// (2^-22 for a biquad's halved coefficients, 2^-30 for the DC filter's
// c x 128, 2^-23 for its 1 - c), which moves the output by at most the sum
// of |dy/dq| x step to first order (carried through the filter by
// Sensitive). The sum is doubled to cover second-order terms (products of
// two steps) and 1e-12 added for the double-precision rounding of both
// runs.
TEST(CompressorCardWords, TheDecodedFiltersGiveTheHostCPUFiltersOutputWithinTheWordsQuantisation)
{
    const std::vector<double> in = Noise(6000, 41);
    constexpr std::array<double, 5> c_biquadSteps = {0x1p-22, 0x1p-22, 0x1p-22, 0x1p-22, 0x1p-22};
    constexpr std::array<double, 2> c_dcSteps = {0x1p-30, 0x1p-23};
    for (const int32_t rate : c_rates)
        for (const int32_t limit : {0, 1}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, limit " << limit);
            Pair pair(rate);
            ASSERT_NE(pair.hostAlgorithm, nullptr);
            for (CQProcessAdapter* process : pair.Both())
                ASSERT_EQ(SetStep(*process, CPK4::e_limit, limit), 0);
            const CardImage image = ReadCard(*pair.card->GetDSPMemory());
            const CPK4Algorithm& h = *pair.hostAlgorithm;
            const struct {
                const char* name;
                int32_t first;
                const CBiquadT<double>& host;
            } sections[] = {{"all-pass", c_allPassWord, h.GetAllPass()},
                            {"low-pass", c_lowPassWord, h.GetLowPass()},
                            {"high-pass", c_highPassWord, h.GetHighPass()}};
            double widest = 0.0;
            for (const auto& section : sections) {
                EXPECT_LE(WorstRatio(CardBiquad(image, section.first, in), RunHost(section.host, in), c_biquadSteps,
                                     &widest),
                          1.0)
                    << section.name;
                // Sections whose poles lie near 1 are sensitive to their
                // coefficients, more so at higher rates; the bound still lies
                // far below the signal's level of 0.7, which a word in the
                // wrong place, scale or sign would move the output by.
                EXPECT_LT(widest, 0.05) << section.name;
            }
            EXPECT_LE(WorstRatio(CardDCFilter(image, in), RunHost(h.GetDCFilter(0), in), c_dcSteps, &widest), 1.0);
            EXPECT_LT(widest, 0.05);
        }
}
