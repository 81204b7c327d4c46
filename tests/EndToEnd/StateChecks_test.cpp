// State chunks the workstation hands back from a session, damaged or foreign,
// through the loaded bundle: each is refused with the host's code and a
// reason, the instance keeping every value it had, or restored with exactly
// the values it holds; never quietly reset to defaults.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <iostream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "HostABI/FourCC.h"
#include "HostSim/Host.h"
#include "HostSim/HostError.h"
#include "HostSim/InstanceControls.h"
#include "HostSim/StateChunks.h"
#include "Support/ChunkDataView.h"
#include "Support/HostSignals.h"

using testsupport::ChunkDataView;
using testsupport::ControlValues;
using zovud::FourCC;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr uint32_t c_equaliser = FourCC("eqAS");
constexpr uint32_t c_compressor = FourCC("k4R1");
constexpr uint32_t c_elck = FourCC("elck");
// The first entry of both products' chunks is a 'd' entry with a
// four-character name; its value starts here.
constexpr size_t c_firstValue = 68;

void PutWord(Bytes& io_chunk, size_t i_offset, uint32_t i_word) { std::memcpy(io_chunk.data() + i_offset, &i_word, 4); }

uint32_t WordAt(const Bytes& i_chunk, size_t i_offset)
{
    uint32_t word = 0;
    std::memcpy(&word, i_chunk.data() + i_offset, 4);
    return word;
}

void PutBigEndian(Bytes& io_chunk, size_t i_offset, uint64_t i_bits, int i_bytes)
{
    for (int i = 0; i < i_bytes; ++i)
        io_chunk[i_offset + size_t(i)] = uint8_t(i_bits >> (8 * (i_bytes - 1 - i)));
}

void PutDouble(Bytes& io_chunk, size_t i_offset, double i_value)
{
    PutBigEndian(io_chunk, i_offset, std::bit_cast<uint64_t>(i_value), 8);
}

struct StateChecks : ::testing::Test {
    void SetUp() override
    {
        ASSERT_NO_THROW(host.Load());
        ASSERT_EQ(host.SetSampleRate(44100), 0);
    }

    std::unique_ptr<hostsim::Instance> Make(uint32_t i_type,
                                            const std::vector<std::pair<std::string, std::string>>& i_set = {})
    {
        auto instance = host.CreateInstance(i_type);
        Set(*instance, i_set);
        return instance;
    }

    static void Set(hostsim::Instance& io_instance, const std::vector<std::pair<std::string, std::string>>& i_set)
    {
        hostsim::InstanceControls controls(io_instance);
        for (const auto& [name, text] : i_set) {
            const int32_t number = controls.FindByName(name);
            int32_t value = 0;
            ASSERT_EQ(controls.ValueFromText(number, text, &value), 0) << name;
            ASSERT_EQ(controls.SetValue(number, value), 0) << name;
        }
    }

    static Bytes Saved(hostsim::Instance& io_instance)
    {
        const std::vector<hostsim::StateChunk> state = hostsim::SaveState(io_instance);
        EXPECT_EQ(state.size(), 1u);
        return state.empty() ? Bytes{} : state[0].bytes;
    }

    hostsim::Host host{ZOVUD_BUNDLE_DIR};
};

} // namespace

TEST_F(StateChecks, DamagedOrForeignChunksAreRefusedAndTheControlsStay)
{
    const std::vector<std::pair<std::string, std::string>> eqSaved = {{"Bass", "6"}, {"Mid", "-3"}, {"Treble", "2"}};
    const std::vector<std::pair<std::string, std::string>> compSaved = {{"Compress", "6"}, {"Blend", "40"}};
    for (const uint32_t type : {c_equaliser, c_compressor}) {
        const bool eq = type == c_equaliser;
        const Bytes good = Saved(*Make(type, eq ? eqSaved : compSaved));
        const hostsim::TypeInfo* other = host.FindType(eq ? c_compressor : c_equaliser);
        ASSERT_NE(other, nullptr);

        std::vector<std::pair<std::string, Bytes>> bad;
        auto add = [&](const std::string& i_what, auto&& i_damage) {
            Bytes chunk = good;
            i_damage(chunk);
            bad.emplace_back(i_what, chunk);
        };
        add("flags word", [](Bytes& c) { PutWord(c, 16, 1); });
        add("version", [](Bytes& c) { PutWord(c, 4, 2); });
        add("product ID", [](Bytes& c) { PutWord(c, 8, WordAt(c, 8) ^ 0x20); });
        add("type ID", [](Bytes& c) { PutWord(c, 12, FourCC("zzzz")); });
        add("type ID of the other product", [&](Bytes& c) { PutWord(c, 12, other->typeID); });
        add("relabelled for the other product", [&](Bytes& c) {
            PutWord(c, 8, other->productID);
            PutWord(c, 12, other->typeID);
        });
        add("chunk ID label", [](Bytes& c) { c[21] = 0x01; });
        add("chunk name", [](Bytes& c) { c[30] ^= 0x20; });
        add("byte after the name", [](Bytes& c) { c[24 + 30] = 'x'; });
        add("size word below the bytes", [](Bytes& c) { PutWord(c, 0, WordAt(c, 0) - 4); });
        add("marker", [](Bytes& c) { c[59] = 0x02; });
        add("NaN value", [](Bytes& c) { PutDouble(c, c_firstValue, std::numeric_limits<double>::quiet_NaN()); });
        add("infinite value", [](Bytes& c) { PutDouble(c, c_firstValue, -std::numeric_limits<double>::infinity()); });
        add("a control's name", [](Bytes& c) { c[c_firstValue - 3] = 'x'; });
        add("cut at an entry", [](Bytes& c) {
            c.resize(c.size() - 12);
            PutWord(c, 0, uint32_t(c.size()));
        });
        add("body only a marker", [](Bytes& c) {
            c.resize(60);
            PutWord(c, 0, 60);
        });

        // The relabelled chunk is the other product's own state dressed as ours.
        const Bytes foreign = Saved(*Make(eq ? c_compressor : c_equaliser));
        Bytes dressed = foreign;
        std::memcpy(dressed.data() + 8, good.data() + 8, 8);
        bad.emplace_back("the other product's chunk relabelled for this one", dressed);

        auto instance = Make(type, eq ? std::vector<std::pair<std::string, std::string>>{{"Bass", "-9"}}
                                      : std::vector<std::pair<std::string, std::string>>{{"Compress", "2"}});
        const std::vector<int32_t> before = ControlValues(*instance);
        const Bytes beforeState = Saved(*instance);
        for (const auto& [what, chunk] : bad) {
            SCOPED_TRACE(zovud::FourCCToString(type) + ": " + what);
            const hostsim::RestoreReport report = hostsim::RestoreChunkReporting(*instance, {c_elck, "", chunk});
            EXPECT_EQ(report.status, -7401);
            EXPECT_FALSE(report.reason.empty());
            EXPECT_EQ(report.reason.find('\n'), std::string::npos) << report.reason;
            EXPECT_EQ(ControlValues(*instance), before);
            EXPECT_EQ(Saved(*instance), beforeState);
        }
        // The good chunk itself is taken.
        ASSERT_EQ(hostsim::RestoreChunk(*instance, {c_elck, "", good}), 0);
        EXPECT_EQ(Saved(*instance), good);
    }
}

TEST_F(StateChecks, TheRefusalIsTheHostCodeAndOneLineWithControlBytesEscaped)
{
    auto instance = Make(c_equaliser);
    Bytes chunk = Saved(*instance);
    PutDouble(chunk, c_firstValue, std::numeric_limits<double>::quiet_NaN());
    try {
        hostsim::RestoreState(*instance, {{c_elck, "", chunk}});
        ADD_FAILURE() << "a NaN value was restored";
    } catch (const hostsim::HostError& error) {
        EXPECT_EQ(error.Code(), -7401);
        EXPECT_EQ(std::string(error.what()),
                  "restoring chunk 'elck': -7401 (bad value): chunk entry value is not a finite number");
    }
    // A chunk ID with control bytes in it reaches the line escaped.
    const uint32_t strange = FourCC("e\x01\x1b\\");
    try {
        hostsim::RestoreState(*instance, {{strange, "", chunk}});
        ADD_FAILURE() << "an unknown chunk was restored";
    } catch (const hostsim::HostError& error) {
        const std::string line = error.what();
        EXPECT_NE(line.find("chunk 'e\\x01\\x1b\\\\'"), std::string::npos) << line;
        EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char c) { return uint8_t(c) < 0x20; })) << line;
    }
}

TEST_F(StateChecks, AFiniteValueOutOfRangeIsClampedAsTheControlDoesAndSaid)
{
    auto instance = Make(c_equaliser);
    Bytes chunk = Saved(*instance);
    PutDouble(chunk, c_firstValue, 1000.0);  // the bass, in dB
    const hostsim::RestoreReport report = hostsim::RestoreChunkReporting(*instance, {c_elck, "", chunk});
    ASSERT_EQ(report.status, 0) << report.reason;
    ASSERT_EQ(report.clamped.size(), 1u);
    EXPECT_NE(report.clamped[0].find("control 'bd00' value 1000 clamped to"), std::string::npos) << report.clamped[0];
    // Where the control's own text entry puts a value beyond its top.
    hostsim::InstanceControls controls(*instance);
    int32_t top = 0;
    ASSERT_EQ(controls.ValueFromText(1, "1000", &top), 0);
    EXPECT_EQ(controls.Value(1), top);
    // A value inside the range says nothing.
    PutDouble(chunk, c_firstValue, 1.5);
    EXPECT_TRUE(hostsim::RestoreChunkReporting(*instance, {c_elck, "", chunk}).clamped.empty());
}

namespace {

// One seeded mutation of a saved chunk. Some leave a chunk that still has the
// body format (values changed, out of range, NaN), most do not.
Bytes Mutate(const Bytes& i_good, const ChunkDataView& i_view, std::mt19937& io_random)
{
    Bytes chunk = i_good;
    auto pick = [&](size_t i_count) { return size_t(io_random() % i_count); };
    const size_t entry = pick(i_view.Entries().size());
    const size_t value = i_view.ValueOffset(entry);
    const size_t width = i_view.Entries()[entry].tag == 'd' ? 8 : 4;
    switch (io_random() % 9) {
    case 0:  // one bit anywhere
        chunk[pick(chunk.size())] ^= uint8_t(1u << pick(8));
        break;
    case 1:  // a few bytes anywhere
        for (size_t n = 1 + pick(3); n > 0; --n)
            chunk[pick(chunk.size())] = uint8_t(io_random());
        break;
    case 2:  // one bit of a value
        chunk[value + pick(width)] ^= uint8_t(1u << pick(8));
        break;
    case 3: {  // a value from the edges of the number line
        const double specials[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(), 1e300, -1e300, 0.0, -0.0, 5e-324,
                                   -12.5, 1e4, double(int32_t(io_random()))};
        const double special = specials[pick(std::size(specials))];
        if (width == 8)
            PutDouble(chunk, value, special);
        else
            PutBigEndian(chunk, value, uint32_t(std::isfinite(special) ? int64_t(std::fmod(special, 4e9)) : 7), 4);
        break;
    }
    case 4:  // cut short, the size word following
        chunk.resize(56 + pick(chunk.size() - 56));
        PutWord(chunk, 0, uint32_t(chunk.size()));
        break;
    case 5: {  // bytes put in, the size word following
        const size_t at = 56 + pick(chunk.size() - 55);
        const size_t count = 1 + pick(12);
        for (size_t n = 0; n < count; ++n)
            chunk.insert(chunk.begin() + long(at), uint8_t(io_random() % 3 == 0 ? io_random() : 0));
        PutWord(chunk, 0, uint32_t(chunk.size()));
        break;
    }
    case 6:  // the size word alone
        PutWord(chunk, 0, uint32_t(chunk.size()) + uint32_t(pick(40)) - 20u);
        break;
    case 7:  // a header word
        PutWord(chunk, 4 + 4 * pick(13), uint32_t(io_random()));
        break;
    default:  // one letter of a four-letter name (its value follows NUL and a fill byte)
        chunk[value - 6 + pick(4)] = uint8_t('a' + pick(26));
        break;
    }
    return chunk;
}

} // namespace

TEST_F(StateChecks, SeededMutationsAreRestoredAsEncodedOrRefusedUnchanged)
{
    const std::vector<std::pair<std::string, std::string>> saved[] = {
        {{"Bass", "4.5"}, {"Mid", "-7"}, {"Treble", "1"}},
        {{"Compress", "6.5"}, {"Attack", "Slow"}, {"Limit", "On"}, {"Blend", "40"}, {"Output", "3"}}};
    const uint32_t types[] = {c_equaliser, c_compressor};
    for (size_t product = 0; product < 2; ++product) {
        const Bytes good = Saved(*Make(types[product], saved[product]));
        const ChunkDataView goodView(good);
        auto instance = Make(types[product]);
        std::mt19937 random(2026 + uint32_t(product));
        int restored = 0, clamped = 0, refused = 0;
        for (int round = 0; round < 2000; ++round) {
            const Bytes chunk = Mutate(good, goodView, random);
            const std::vector<int32_t> before = ControlValues(*instance);
            const hostsim::RestoreReport report = hostsim::RestoreChunkReporting(*instance, {c_elck, "", chunk});
            if (report.status != 0) {
                ++refused;
                ASSERT_EQ(report.status, -7401) << "round " << round;
                ASSERT_FALSE(report.reason.empty()) << "round " << round;
                ASSERT_EQ(ControlValues(*instance), before) << "round " << round << ": " << report.reason;
                continue;
            }
            ++restored;
            clamped += report.clamped.empty() ? 0 : 1;
            // Every control now holds what the chunk encodes for it (read
            // by the test's own decoder), or the end of its range when the
            // restore said it clamped that value.
            const ChunkDataView encoded(chunk);
            const ChunkDataView resaved(Saved(*instance));
            for (const ChunkDataView::Entry& now : resaved.Entries()) {
                const ChunkDataView::Entry* stored = encoded.Named(now.name);
                ASSERT_NE(stored, nullptr) << "round " << round << ": control " << now.name << " not in the chunk";
                ASSERT_EQ(stored->tag, now.tag) << "round " << round;
                const bool wasClamped = std::any_of(report.clamped.begin(), report.clamped.end(), [&](const std::string& i_note) {
                    return i_note.find("'" + now.name + "'") != std::string::npos;
                });
                if (wasClamped)
                    continue;
                if (now.tag == 'l')
                    ASSERT_EQ(now.Long(), stored->Long()) << "round " << round << ": " << now.name;
                else
                    ASSERT_NEAR(now.Double(), stored->Double(), 1e-6 * std::max(1.0, std::fabs(stored->Double())))
                        << "round " << round << ": " << now.name;
            }
        }
        std::cout << (product == 0 ? "equaliser" : "compressor") << ": 2000 seeded mutations, " << restored
                  << " restored as encoded (" << clamped << " with a value clamped), " << refused
                  << " refused with the controls unchanged\n";
        EXPECT_EQ(restored + refused, 2000);
        EXPECT_GT(restored, 100) << "the mutations should also make chunks that still hold";
        EXPECT_GT(refused, 100);
    }
}

TEST_F(StateChecks, SettingsMoveBetweenTheTypesOfOneProduct)
{
    // A setting saved on the host-CPU equaliser opens on its DSP-card type.
    auto source = Make(c_equaliser, {{"Bass", "-5"}, {"Treble", "7"}});
    auto card = Make(FourCC("eqMS"));
    ASSERT_EQ(hostsim::RestoreChunk(*card, {c_elck, "", Saved(*source)}), 0);
    EXPECT_EQ(ControlValues(*card), ControlValues(*source));
}
