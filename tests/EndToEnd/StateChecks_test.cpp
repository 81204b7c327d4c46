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
        add("cut inside an entry", [](Bytes& c) {
            c.resize(c.size() - 5);
            PutWord(c, 0, uint32_t(c.size()));
        });
        // Names start 6 bytes before their values (tag, '_', four letters, NUL, fill).
        const ChunkDataView goodView(good);
        add("a name twice", [&](Bytes& c) {
            std::memcpy(c.data() + goodView.ValueOffset(1) - 6, c.data() + goodView.ValueOffset(0) - 6, 4);
        });

        // Chunks that hold no entry of ours (a body of the marker alone, the
        // other product's state relabelled as ours) read as a chunk of
        // another version that knows none of our controls: every control
        // keeps its value, and the restore says so for each.
        std::vector<std::pair<std::string, Bytes>> empty;
        Bytes marker = good;
        marker.resize(60);
        PutWord(marker, 0, 60);
        empty.emplace_back("body only a marker", marker);
        Bytes dressed = Saved(*Make(eq ? c_compressor : c_equaliser));
        std::memcpy(dressed.data() + 8, good.data() + 8, 8);
        empty.emplace_back("the other product's chunk relabelled for this one", dressed);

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
        for (const auto& [what, chunk] : empty) {
            SCOPED_TRACE(zovud::FourCCToString(type) + ": " + what);
            const hostsim::RestoreReport report = hostsim::RestoreChunkReporting(*instance, {c_elck, "", chunk});
            EXPECT_EQ(report.status, 0) << report.reason;
            EXPECT_EQ(report.clamped.size(), ChunkDataView(good).Entries().size());
            EXPECT_EQ(ControlValues(*instance), before);
        }
        // The good chunk itself is taken.
        ASSERT_EQ(hostsim::RestoreChunk(*instance, {c_elck, "", good}), 0);
        EXPECT_EQ(Saved(*instance), good);
    }
}

// A session of an older or newer version holds no entry for some control:
// that control keeps its value, the restore notes say which, and the others
// take what the chunk holds.
TEST_F(StateChecks, AControlTheChunkLeavesOutKeepsItsValueAndIsNoted)
{
    const struct {
        uint32_t type;
        std::vector<std::pair<std::string, std::string>> saved, held;
    } products[] = {
        {c_equaliser, {{"Bass", "6"}, {"Mid", "-3"}, {"Treble", "2"}}, {{"Bass", "-9"}, {"Treble", "-4"}}},
        {c_compressor, {{"Compress", "6"}, {"Blend", "40"}}, {{"Compress", "2"}, {"Blend", "70"}}},
    };
    for (const auto& product : products) {
        SCOPED_TRACE(zovud::FourCCToString(product.type));
        const Bytes good = Saved(*Make(product.type, product.saved));
        const ChunkDataView goodView(good);
        const Bytes heldState = Saved(*Make(product.type, product.held));
        const ChunkDataView heldView(heldState);
        ASSERT_GT(goodView.Entries().size(), 1u);
        for (const size_t left : {size_t(0), goodView.Entries().size() - 1}) {
            const std::string name = goodView.Entries()[left].name;
            SCOPED_TRACE(name);
            // The chunk without that entry: its bytes cut out, the size word following.
            const size_t from = goodView.ValueOffset(left) - ((2 + name.size() + 1 + 3) / 4) * 4;
            const size_t to = goodView.ValueOffset(left) + (goodView.Entries()[left].tag == 'd' ? 8 : 4);
            Bytes chunk = good;
            chunk.erase(chunk.begin() + long(from), chunk.begin() + long(to));
            PutWord(chunk, 0, uint32_t(chunk.size()));
            ASSERT_EQ(ChunkDataView(chunk).Entries().size(), goodView.Entries().size() - 1);

            auto instance = Make(product.type, product.held);
            const std::vector<int32_t> before = ControlValues(*instance);
            const hostsim::RestoreReport report = hostsim::RestoreChunkReporting(*instance, {c_elck, "", chunk});
            ASSERT_EQ(report.status, 0) << report.reason;
            EXPECT_EQ(report.clamped,
                      std::vector<std::string>{"control '" + name + "' is not in the chunk and keeps its value"});
            const std::vector<int32_t> after = ControlValues(*instance);
            ASSERT_EQ(after.size(), before.size());
            const ChunkDataView resaved(Saved(*instance));
            for (size_t k = 0; k < resaved.Entries().size(); ++k) {
                const bool isLeft = resaved.Entries()[k].name == name;
                const ChunkDataView::Entry* from = (isLeft ? heldView : goodView).Named(resaved.Entries()[k].name);
                ASSERT_NE(from, nullptr);
                if (from->tag == 'l')
                    EXPECT_EQ(resaved.Entries()[k].Long(), from->Long()) << resaved.Entries()[k].name;
                else
                    EXPECT_DOUBLE_EQ(resaved.Entries()[k].Double(), from->Double()) << resaved.Entries()[k].name;
            }
            EXPECT_NE(after, before);
        }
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
        int restored = 0, clamped = 0, refused = 0, absent = 0;
        for (int round = 0; round < 2000; ++round) {
            const Bytes chunk = Mutate(good, goodView, random);
            const std::vector<int32_t> before = ControlValues(*instance);
            const ChunkDataView beforeView(Saved(*instance));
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
            // A control the chunk holds no entry for keeps its value and is
            // noted.
            const ChunkDataView encoded(chunk);
            const ChunkDataView resaved(Saved(*instance));
            for (const ChunkDataView::Entry& now : resaved.Entries()) {
                const auto noted = [&](const char* i_what) {
                    return std::any_of(report.clamped.begin(), report.clamped.end(), [&](const std::string& i_note) {
                        return i_note.find("'" + now.name + "'") != std::string::npos &&
                               i_note.find(i_what) != std::string::npos;
                    });
                };
                const ChunkDataView::Entry* stored = encoded.Named(now.name);
                if (!stored) {
                    ++absent;
                    ASSERT_TRUE(noted("is not in the chunk")) << "round " << round << ": " << now.name;
                    const ChunkDataView::Entry* held = beforeView.Named(now.name);
                    ASSERT_NE(held, nullptr);
                    ASSERT_EQ(held->tag, now.tag);
                    if (now.tag == 'l')
                        ASSERT_EQ(now.Long(), held->Long()) << "round " << round << ": " << now.name;
                    else
                        ASSERT_EQ(now.Double(), held->Double()) << "round " << round << ": " << now.name;
                    continue;
                }
                ASSERT_EQ(stored->tag, now.tag) << "round " << round;
                if (noted("clamped"))
                    continue;
                if (now.tag == 'l')
                    ASSERT_EQ(now.Long(), stored->Long()) << "round " << round << ": " << now.name;
                else
                    ASSERT_NEAR(now.Double(), stored->Double(), 1e-6 * std::max(1.0, std::fabs(stored->Double())))
                        << "round " << round << ": " << now.name;
            }
        }
        std::cout << (product == 0 ? "equaliser" : "compressor") << ": 2000 seeded mutations, " << restored
                  << " restored as encoded (" << clamped << " with a value clamped, " << absent
                  << " controls left out and kept), " << refused << " refused with the controls unchanged\n";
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

// Each product writes the chunk version its settings are kept at: the tape
// delay 2, every other product the library's 0; the tape delay takes back
// its own version 2, upgrades version 1 and takes the 0 this bundle wrote
// before it wrote 2, and refuses any other.
TEST_F(StateChecks, EachProductWritesAndTakesItsOwnChunkVersions)
{
    const struct {
        uint32_t type;
        uint32_t written;
        std::vector<uint32_t> taken;
    } products[] = {
        {FourCC("eqAS"), 0, {0}}, {FourCC("k4R1"), 0, {0}}, {FourCC("wqR1"), 2, {0, 1, 2}},
        {FourCC("dpV3"), 0, {0}}, {FourCC("satA"), 0, {0}}, {FourCC("qj2R"), 0, {0}},
        {FourCC("ixR1"), 0, {0}},
    };
    for (const auto& product : products) {
        SCOPED_TRACE(zovud::FourCCToString(product.type));
        auto instance = Make(product.type);
        for (const hostsim::StateChunk& chunk : hostsim::SaveState(*instance)) {
            if (chunk.id != c_elck)
                continue;
            ASSERT_GE(chunk.bytes.size(), 56u);
            EXPECT_EQ(WordAt(chunk.bytes, 4), product.written);
            for (uint32_t version = 0; version <= 3; ++version) {
                Bytes stored = chunk.bytes;
                PutWord(stored, 4, version);
                const bool take = std::find(product.taken.begin(), product.taken.end(), version) != product.taken.end();
                const hostsim::RestoreReport report = hostsim::RestoreChunkReporting(*instance, {c_elck, "", stored});
                EXPECT_EQ(report.status == 0, take) << "version " << version << ": " << report.reason;
                if (!take) {
                    EXPECT_EQ(report.reason, "chunk 'elck' has the unknown version " + std::to_string(version));
                }
                // What is saved next carries the product's own version.
                for (const hostsim::StateChunk& next : hostsim::SaveState(*instance)) {
                    if (next.id == c_elck) {
                        EXPECT_EQ(WordAt(next.bytes, 4), product.written) << "after version " << version;
                    }
                }
            }
        }
    }
}
