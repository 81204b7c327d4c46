// The compressor's card instance in the loaded bundle, set through the
// host's controls across their ranges at three rates: every word read back
// through the host simulator must carry the value the compressor's design
// gives for those settings. The references are written here from that
// design (the controls' laws, textbook biquad sections, one-pole
// coefficients from their definition, the followers' frequency tables),
// not from the bundle's code.
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>

#include "HostABI/FourCC.h"
#include "HostSim/DSPCard.h"
#include "HostSim/Host.h"
#include "tests/Effects/Compressor/PK4CardWords.h"
#include "tests/EndToEnd/SetByText.h"
#include "tests/Support/CardWords.h"

using namespace testsupport;
using namespace pk4_test;
using e2e::SetByText;
using zovud::FourCC;

namespace {

double DBToGain(double i_dB)
{
    return std::pow(10.0, i_dB / 20.0);
}

// b0, b1, b2, a1, a2 of one section.
using Section = std::array<double, 5>;

enum class Kind { e_highPass, e_allPass, e_lowPass };

Section Biquad(Kind i_kind, double i_hz, double i_divisor, double i_rate)
{
    const double w = 2.0 * std::numbers::pi * i_hz / double(float(i_rate));
    const double cs = std::cos(w), sn = std::sin(w);
    const double a0 = 1.0 + sn / i_divisor;
    const double a1 = -2.0 * cs / a0, a2 = (1.0 - sn / i_divisor) / a0;
    switch (i_kind) {
    case Kind::e_highPass:
        return {(1.0 + cs) * 0.5 / a0, -(1.0 + cs) / a0, (1.0 + cs) * 0.5 / a0, a1, a2};
    case Kind::e_allPass:
        return {a2, a1, 1.0, a1, a2};
    case Kind::e_lowPass:
        return {(1.0 - cs) * 0.5 / a0, (1.0 - cs) / a0, (1.0 - cs) * 0.5 / a0, a1, a2};
    }
    return {};
}

// Follower frequencies in Hz, atk1, rel1, atk2, rel2, atk3, rel3: normal
// mode takes atk1, atk2 from the attack row and the rest from the release
// row; limit mode the attacks from one and the releases from the other.
constexpr double c_normalAttack[3][2] = {{10.7051, 477.001}, {8.2, 90.0}, {4.3009, 37.332}};
// atk3, rel1, rel2, rel3
constexpr double c_normalRelease[3][4] = {{0.631121, 0.936025, 1.58662, 0.409832},
                                          {5.3246, 0.374395, 1.58662, 0.204913},
                                          {5.3246, 0.936025, 1.58662, 0.0781363}};
constexpr double c_limitAttack[3][3] = {
    {0.636305, 33.587554, 88.643}, {0.636305, 5.954825, 17.099542}, {0.117674, 0.212435, 4.82}};
constexpr double c_limitRelease[3][3] = {
    {0.713853, 8.428937, 2.910161}, {0.713853, 1.214886, 1.654991}, {0.156248, 0.488269, 0.77019}};

std::array<double, 6> FollowerFrequencies(bool i_limit, int32_t i_attack, int32_t i_release)
{
    if (i_limit) {
        const auto& a = c_limitAttack[i_attack];
        const auto& r = c_limitRelease[i_release];
        return {a[0], r[0], a[1], r[1], a[2], r[2]};
    }
    const auto& a = c_normalAttack[i_attack];
    const auto& r = c_normalRelease[i_release];
    return {a[0], r[1], a[1], r[2], r[0], r[3]};
}

struct Setting {
    bool limit;
    int32_t attack, release;
    double compress, outputDB, blend;
};

} // namespace

TEST(CompressorCardWordsThroughTheHost, EveryWordCarriesItsDesignValueAcrossSettingsAndRates)
{
    hostsim::Host host{ZOVUD_BUNDLE_DIR};
    ASSERT_NO_THROW(host.Load());
    const char* const steps[] = {"Fast", "Medium", "Slow"};
    // Compress and blend across their ranges, output at both ends (between
    // them its taper decides the gain), every attack and release.
    const double compress[] = {1.0, 3.7, 5.5, 10.0};
    const double blend[] = {0.0, 37.3, 100.0, 64.1};
    const double outputDB[] = {0.0, 31.0};
    testing::internal::CaptureStderr();  // the card's console traces
    for (const int32_t rate : {44100, 96000, 192000}) {
        ASSERT_EQ(host.SetSampleRate(rate), 0);
        auto instance = host.CreateInstance(FourCC("k4T1"));
        hostsim::DSPCard card(*instance);
        card.Place(0);
        int32_t row = 0;
        for (const bool limit : {false, true})
            for (int32_t attack = 0; attack < 3; ++attack)
                for (int32_t release = 0; release < 3; ++release, ++row) {
                    const Setting s{limit, attack, release, compress[row % 4], outputDB[row % 2], blend[(row + 1) % 4]};
                    SCOPED_TRACE(testing::Message() << rate << " Hz, limit " << limit << ", attack " << attack
                                                    << ", release " << release << ", compress " << s.compress
                                                    << ", output " << s.outputDB << " dB, blend " << s.blend);
                    SetByText(*instance, "Limit", limit ? "On" : "Off");
                    SetByText(*instance, "Attack", steps[attack]);
                    SetByText(*instance, "Release", steps[release]);
                    SetByText(*instance, "Compress", s.compress);
                    SetByText(*instance, "Output", s.outputDB);
                    SetByText(*instance, "Blend", s.blend);
                    const CardImage image = ReadCard(card, 4);

                    // Values through a control carry its resolution (31 bits
                    // of its range) as slack.
                    const auto control = [](double i_x) { return std::fabs(i_x) * 1e-8; };
                    const auto single = [](double i_x) { return std::fabs(i_x) * 0x1p-24; };
                    const double k = DBToGain((s.compress - 1.0) / 9.0 * 50.0 - 30.0) * 0.25 * (limit ? 12.0 : 1.0);
                    EXPECT_EQ(image.Word(0, 0), limit ? 1 : 0);
                    EXPECT_TRUE(Carries(image.Word(0, 18), c_compressWord, k, control(k)));
                    const double b = DBToGain(-15.0 * std::pow(1.0 - s.blend / 100.0, 2.8));
                    EXPECT_TRUE(Carries(image.Word(1, 17), c_plainWord, b, control(b)));
                    EXPECT_TRUE(Carries(image.Word(1, 18), c_outputWord, DBToGain(s.outputDB), control(1.0)));
                    EXPECT_TRUE(Carries(image.Word(1, 13), c_plainWord, limit ? -0.015 : -0.025));

                    const double dc = OnePoleReference(17.229999542236328, rate);
                    EXPECT_TRUE(Carries(image.Word(1, 14), c_dcInputWord, dc));
                    EXPECT_TRUE(Carries(image.Word(1, 15), c_plainWord, 1.0 - dc));
                    const double s100 = OnePoleReference(100.0, rate), slow = 1.0 - OnePoleReference(0.15, rate),
                                 meter = 1.0 - OnePoleReference(1.5, rate);
                    EXPECT_TRUE(Carries(image.Word(1, 16), c_plainWord, s100, single(s100)));
                    EXPECT_TRUE(Carries(image.Word(1, 6), c_plainWord, slow, single(slow)));
                    EXPECT_TRUE(Carries(image.Word(1, 19), c_plainWord, meter, single(meter)));

                    const struct {
                        int32_t first;
                        Section section;
                    } sections[] = {
                        {0, Biquad(Kind::e_allPass, 311.13, 4.400000095367432, rate)},
                        {7, Biquad(Kind::e_lowPass, 392.0, 3.799999952316284, rate)},
                        {20, Biquad(Kind::e_highPass, limit ? 120.0 : 155.56, 1.5, rate)},
                    };
                    for (const auto& [first, section] : sections)
                        for (int32_t i = 0; i < 5; ++i)
                            EXPECT_TRUE(Carries(image.Word(1, first + i), i < 3 ? c_feedForwardWord : c_feedBackWord,
                                                section[size_t(i)]))
                                << "word " << first + i;

                    const std::array<double, 6> hz = FollowerFrequencies(limit, attack, release);
                    for (int32_t i = 0; i < 6; ++i)
                        EXPECT_TRUE(Carries(image.Word(3, i), c_followerEntry, OnePoleReference(hz[size_t(i)], rate)))
                            << "follower entry " << i;
                }
    }
    testing::internal::GetCapturedStderr();
}
