// Audio the workstation cannot vouch for, through the loaded bundle: NaN and
// infinite samples in the main and side-chain inputs of the equaliser and the
// compressor, and sample rates the products are not made for.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

#include "HostABI/FourCC.h"
#include "HostABI/GroupEntries.h"
#include "HostSim/AudioRender.h"
#include "HostSim/Host.h"
#include "HostSim/HostError.h"
#include "HostSim/InstanceControls.h"
#include "Support/HostSignals.h"

using testsupport::Noise;
using zovud::FourCC;

namespace {

constexpr uint32_t c_equaliser = FourCC("eqAS");
constexpr uint32_t c_compressor = FourCC("k4R1");
constexpr float c_nan = std::numeric_limits<float>::quiet_NaN();
constexpr float c_inf = std::numeric_limits<float>::infinity();

// A bad sample, where it goes, and the value it is to be taken as.
struct SBadSample {
    // The rule under test is NaN to 0, plus infinity to 1 and minus infinity to -1; takenAs spells
    // it out for each sample.
    float value;
    size_t at;
    float takenAs;
};

// The signal with the bad samples in it, and the one with what they are
// taken as in their place.
void Plant(const std::vector<float>& i_clean, const std::vector<SBadSample>& i_bad, std::vector<float>* o_bad,
           std::vector<float>* o_reference)
{
    *o_bad = i_clean;
    *o_reference = i_clean;
    // Positions are used unchecked, so they must lie inside the clean signal. The tests pass 44100
    // samples and the highest position is 20000.
    for (const SBadSample& bad : i_bad) {
        (*o_bad)[bad.at] = bad.value;
        (*o_reference)[bad.at] = bad.takenAs;
    }
}

// The three positions fall into different 512-sample blocks: the first, the eighteenth and the
// fortieth. A filter state spoilt by one of them would therefore show in later blocks.
const std::vector<SBadSample> c_mainBad = {{c_nan, 300, 0.0f}, {c_inf, 9000, 1.0f}, {-c_inf, 20000, -1.0f}};
// None of these positions is used in the main input, so in the side-chain runs each bad sample
// meets a good one on the other input.
const std::vector<SBadSample> c_keyBad = {{-c_inf, 700, -1.0f}, {c_nan, 5000, 0.0f}, {c_inf, 15000, 1.0f}};

// The bundle has to be loaded and the rate set before Make is called, because an instance takes
// the host's rate at the time it is created.
struct BadAudio : ::testing::Test {
    void SetUp() override
    {
        ASSERT_NO_THROW(host.Load());
        ASSERT_EQ(host.SetSampleRate(44100), 0);
    }

    // Sets controls by name and by the text a user would read. The checks are EXPECTs because the
    // fatal ASSERT macros work only in functions returning void; after a failure here the instance
    // is still returned.
    std::unique_ptr<hostsim::Instance> Make(uint32_t i_type, const std::vector<std::pair<std::string, std::string>>& i_set)
    {
        auto instance = host.CreateInstance(i_type);
        hostsim::InstanceControls controls(*instance);
        for (const auto& [name, text] : i_set) {
            const int32_t number = controls.FindByName(name);
            int32_t value = 0;
            EXPECT_EQ(controls.ValueFromText(number, text, &value), 0) << name;
            EXPECT_EQ(controls.SetValue(number, value), 0) << name;
        }
        return instance;
    }

    // Renders the bad input and the reference through two like instances;
    // every output sample must be finite and match the reference's.
    void ExpectTakenAsTheirReplacements(uint32_t i_type, const std::vector<std::pair<std::string, std::string>>& i_set,
                                        const hostsim::Channels& i_bad, const hostsim::Channels& i_reference,
                                        bool i_sideChain)
    {
        // Both instances are new and set alike, so the planted samples are the sole difference
        // between the renders and nothing carries over from an earlier call.
        auto bad = Make(i_type, i_set);
        auto reference = Make(i_type, i_set);
        if (i_sideChain) {
            // The side chain is switched on before rendering, when the channel lists hold a second
            // input for it.
            ASSERT_EQ(bad->SetSideChain(true), 0);
            ASSERT_EQ(reference->SetSideChain(true), 0);
        }
        hostsim::Channels outBad, outReference;
        ASSERT_EQ(hostsim::RenderSignal(*bad, i_bad, outBad, 512), 0);
        ASSERT_EQ(hostsim::RenderSignal(*reference, i_reference, outReference, 512), 0);
        ASSERT_EQ(outBad.size(), outReference.size());
        // Two silent outputs would match perfectly, so the energy proves that sound came through.
        // A sum of 1 over 44100 samples is an RMS of just about 0.005.
        double energy = 0.0;
        for (size_t c = 0; c < outBad.size(); ++c)
            for (size_t i = 0; i < outBad[c].size(); ++i) {
                ASSERT_TRUE(std::isfinite(outBad[c][i])) << "channel " << c << " sample " << i;
                ASSERT_NEAR(outBad[c][i], outReference[c][i], 1e-6) << "channel " << c << " sample " << i;
                energy += double(outBad[c][i]) * double(outBad[c][i]);
            }
        EXPECT_GT(energy, 1.0) << "the product still passes audio";
    }

    hostsim::Host host{ZOVUD_BUNDLE_DIR};
};

} // namespace

TEST_F(BadAudio, TheEqualiserTakesNaNAsSilenceAndInfinitiesAsFullScale)
{
    std::vector<float> bad, reference;
    Plant(Noise(44100, 1, 0.5f), c_mainBad, &bad, &reference);
    // Settings away from flat, so that the bad samples pass through an equaliser that is actually
    // changing the signal.
    ExpectTakenAsTheirReplacements(c_equaliser, {{"Bass", "9"}, {"Mid", "-4"}, {"Treble", "6"}}, {bad}, {reference},
                                   false);
}

TEST_F(BadAudio, TheCompressorTakesThemSoInItsMainInputAndItsSideChain)
{
    const std::vector<std::pair<std::string, std::string>> set = {{"Compress", "8"}, {"Blend", "70"}};
    std::vector<float> bad, reference;
    Plant(Noise(44100, 2, 0.6f), c_mainBad, &bad, &reference);
    {
        SCOPED_TRACE("main input");
        // A fatal failure inside the helper returns from the helper alone, so the later sections
        // still run. The trace says which of them failed.
        ExpectTakenAsTheirReplacements(c_compressor, set, {bad}, {reference}, false);
    }
    std::vector<float> badKey, referenceKey;
    Plant(Noise(44100, 3, 0.9f), c_keyBad, &badKey, &referenceKey);
    {
        SCOPED_TRACE("side chain");
        // The order of the channels matters: main input first, then the side chain.
        ExpectTakenAsTheirReplacements(c_compressor, set, {bad, badKey}, {reference, referenceKey}, true);
    }
    {
        SCOPED_TRACE("listening to the side chain");
        ExpectTakenAsTheirReplacements(c_compressor, {{"Sidechain Listen", "On"}}, {bad, badKey},
                                       {reference, referenceKey}, true);
    }
}

TEST_F(BadAudio, RatesOutsideTheThreeClassesMakeNoInstanceOfAnyProduct)
{
    // Counts the types that were tried. Without the check at the end, a host listing no usable
    // type would pass with an empty loop.
    size_t made = 0;
    for (const hostsim::TypeInfo& type : host.Types()) {
        // Types without a factory would be refused for another reason and with another code, so
        // they cannot show how a rate is handled.
        if (!type.hasFactory)
            continue;
        ++made;
        for (const int32_t rate : {8000, 1}) {
            // The host accepts the odd rate itself; the refusal is expected later, when an
            // instance is created.
            ASSERT_EQ(host.SetSampleRate(rate), 0);
            const std::string what = zovud::FourCCToString(type.typeID) + " at " + std::to_string(rate) + " Hz";
            try {
                host.CreateInstance(type.typeID);
                // Reached if no exception was thrown. It records the failure without leaving the
                // test, so the remaining types and rates are still tried.
                ADD_FAILURE() << what << " was made";
            } catch (const hostsim::HostError& error) {
                EXPECT_EQ(error.Code(), -7401) << what;
                EXPECT_NE(std::string(error.what()).find("unsupported sample rate " + std::to_string(rate) + " Hz"),
                          std::string::npos)
                    << error.what();
            }
        }
    }
    EXPECT_GE(made, 3u) << "equaliser, compressor and drum tool at least";
}

TEST_F(BadAudio, EveryHostProductRendersFiniteAudioAtTheSixRates)
{
    for (const int32_t rate : {44100, 48000, 88200, 96000, 176400, 192000}) {
        // Set before the instances of this round are created; the SampleRate check below confirms
        // that they took it over.
        ASSERT_EQ(host.SetSampleRate(rate), 0);
        for (const hostsim::TypeInfo& type : host.Types()) {
            if (!type.hasFactory || type.kind != ZV_KIND_HOST_CPU)
                continue;
            const std::string what = zovud::FourCCToString(type.typeID) + " at " + std::to_string(rate) + " Hz";
            auto instance = host.CreateInstance(type.typeID);
            ASSERT_EQ(instance->SampleRate(), rate) << what;
            hostsim::Channels input;
            // A quarter of a second whatever the rate: 11025 samples at 44.1 kHz, 48000 at 192
            // kHz. The channel number enters the second argument, so no two inputs are asked for
            // with the same values.
            for (int32_t c = 0; c < instance->NumInputs(); ++c)
                input.push_back(Noise(size_t(rate) / 4, uint32_t(c + 7), 0.9f));
            hostsim::Channels output;
            ASSERT_EQ(hostsim::RenderSignal(*instance, input, output, 1024), 0) << what;
            for (const auto& channel : output)
                for (const float sample : channel)
                    ASSERT_TRUE(std::isfinite(sample)) << what;
        }
    }
}
