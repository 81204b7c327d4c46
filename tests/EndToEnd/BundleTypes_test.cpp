// The real bundle, loaded the way a workstation loads it.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

#include "HostABI/DSPCardQueries.h"
#include "HostABI/FourCC.h"
#include "HostABI/GroupEntries.h"
#include "HostSim/Host.h"
#include "HostSim/HostError.h"

using zovud::FourCC;
using zovud::FourCCToString;

namespace {

// The two maker codes differ in case alone but are different 32-bit values. The tape delay types
// are published under Klvy, the others under KLVY.
constexpr uint32_t KLVY = FourCC("KLVY");
constexpr uint32_t Klvy = FourCC("Klvy");

struct LoadedHost : ::testing::Test {
    void SetUp() override { ASSERT_NO_THROW(host.Load()); }
    hostsim::Host host{ZOVUD_BUNDLE_DIR};
};

// The page table as the build should have made it: the source without its
// comment and blank lines.
std::string ExpectedPageTable(int i_number)
{
    // A missing file reads as no lines and gives an empty text, which the caller must reject
    // before comparing. A newline is added to each kept line, even to a last one that has none in
    // the source.
    std::ifstream in(std::string(ZOVUD_SOURCE_DIR) + "/Resources/PageTables/" + std::to_string(i_number) + ".txt");
    std::string line, text;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#')
            text += line + "\n";
    return text;
}

// A copy of the bundle's library in a bundle folder of its own, without
// resources.
struct BareBundle {
    // The process ID keeps test processes running at once out of each other's folders, and a
    // leftover from an earlier process with the same ID is removed first. The folders must exist
    // before copy_file, which does not create them.
    BareBundle()
    {
        root = std::filesystem::temp_directory_path() / ("zovud-bare-" + std::to_string(getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Contents" / "Linux");
        std::filesystem::copy_file(std::string(ZOVUD_BUNDLE_DIR) + "/Contents/Linux/KelvoyZovud.so",
                                   root / "Contents" / "Linux" / "KelvoyZovud.so");
    }
    // The error_code overload is used so that a failed removal cannot throw out of a destructor.
    ~BareBundle()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path root;
};

} // namespace

TEST_F(LoadedHost, PublishesExactlyTheSixteenTypes)
{
    std::set<std::string> ids;
    for (const auto& type : host.Types()) {
        ids.insert(FourCCToString(type.typeID));
        const bool tapeDelay = type.typeID == FourCC("wqR1") || type.typeID == FourCC("wqM1");
        EXPECT_EQ(type.manufacturerID, tapeDelay ? Klvy : KLVY) << FourCCToString(type.typeID);
        EXPECT_EQ(type.manufacturerName, "Kelvoy");
        EXPECT_EQ(type.productName, "Kelvoy Zovud");
    }
    EXPECT_EQ(ids, (std::set<std::string>{"eqAS", "eqMS", "k4R1", "k4T1", "ixT1", "ixR1", "dpV3", "dpM3", "qj2M",
                                          "qj2R", "satA", "satM", "dlcr", "wqR1", "wqM1", "piA1"}));
    // The set above merges duplicates, so a type published twice would be noticed only by this
    // count.
    EXPECT_EQ(host.Types().size(), 16u);
    EXPECT_EQ(host.FindType(FourCC("qj1M")), nullptr);
}

TEST_F(LoadedHost, TypeQueriesAnswerThePublishedValues)
{
    for (const auto& type : host.Types()) {
        // Starts at -1 because 0 is the expected answer; a query that succeeds without writing
        // would otherwise pass. The loop over 47, 45 and 46 starts at 0 for the same reason, as it
        // expects 1.
        int32_t answer = -1;
        ASSERT_EQ(host.TypeGestaltRequest(type.manufacturerID, type.typeID, 7, &answer), 0);
        EXPECT_EQ(answer, 0) << FourCCToString(type.typeID) << " has gestalt 7";
    }
    const auto& drum = *host.FindType(FourCC("piA1"));
    EXPECT_EQ(drum.kind, ZV_KIND_AUDIOSUITE);
    EXPECT_EQ(drum.inputChannels, 2);
    EXPECT_EQ(drum.outputChannels, 2);
    EXPECT_EQ(drum.category, 2048u);
    for (const int32_t gestalt : {47, 45, 46}) {
        int32_t answer = 0;
        ASSERT_EQ(host.TypeGestaltRequest(KLVY, FourCC("piA1"), gestalt, &answer), 0);
        EXPECT_EQ(answer, 1) << gestalt;
    }
    const struct {
        uint32_t maker;
        // A reference to the array keeps its length of five, four letters and the terminator,
        // which a plain pointer would lose.
        const char (&type)[5];
        int32_t family;
        int32_t value;
    } values[] = {{Klvy, "wqM1", 29, 2}, {Klvy, "wqM1", 26, 0}, {Klvy, "wqM1", 0, 2}, {Klvy, "wqR1", 0, 6},
                  {KLVY, "k4R1", 0, 0},  {KLVY, "ixR1", 21, 0}, {KLVY, "ixR1", 29, 2}, {KLVY, "dlcr", 0, 1}};
    for (const auto& row : values) {
        int32_t answer = -1;
        ASSERT_EQ(host.TypeRequest(row.maker, FourCC(row.type), ZV_TYPE_VALUE, row.family, &answer), 0);
        EXPECT_EQ(answer, row.value) << row.type << " family " << row.family;
    }
    int32_t answer = 0;
    // Type queries need the exact maker code: the tape delay asked for under KLVY is unknown,
    // although the spec search below accepts it. A known type with a bad family fails with a
    // different code.
    EXPECT_EQ(host.TypeRequest(KLVY, FourCC("wqR1"), ZV_TYPE_KIND, 0, &answer), -7157);
    EXPECT_EQ(host.TypeRequest(Klvy, FourCC("eqAS"), ZV_TYPE_KIND, 0, &answer), -7157);
    EXPECT_EQ(host.TypeRequest(KLVY, FourCC("eqAS"), ZV_TYPE_VALUE, 30, &answer), -7401) << "no such family";
    EXPECT_EQ(host.TypeGestaltRequest(Klvy, FourCC("satA"), 30, &answer), -7157);
}

TEST_F(LoadedHost, SpecSearchThroughTheBundle)
{
    for (const auto& type : host.Types()) {
        int32_t index = -1;
        // Searching for a type by its own three codes must lead back to its own index, so no two
        // types can hide each other.
        EXPECT_EQ(host.FindTypeIndexBySpec({type.manufacturerID, type.productID, type.typeID}, &index), 0);
        EXPECT_EQ(index, type.index);
    }
    // The tape delay under either maker code, as sessions may have saved it.
    for (const uint32_t maker : {Klvy, KLVY}) {
        int32_t index = -1;
        ASSERT_EQ(host.FindTypeIndexBySpec({maker, FourCC("wqX3"), FourCC("wqR1")}, &index), 0);
        EXPECT_EQ(host.Types().at(size_t(index)).typeID, FourCC("wqR1"));
    }
    int32_t index = -1;
    // A maker that is neither of the two is not found even though type eqAS exists, so the
    // leniency is limited to the known codes.
    EXPECT_EQ(host.FindTypeIndexBySpec({FourCC("ACME"), FourCC("3beq"), FourCC("eqAS")}, &index), -7055);
    EXPECT_EQ(host.FindTypeIndexBySpec({KLVY, FourCC("jq11"), FourCC("qj1M")}, &index), -7055);
}

TEST_F(LoadedHost, PageTablesMadeByTheBuild)
{
    for (const auto& type : host.Types()) {
        int16_t base = -1;
        ASSERT_EQ(host.ResourceIDBase(type.typeID, &base), 0);
        const hostsim::PageTable table = host.ReadPageTable(type.typeID);
        EXPECT_EQ(table.status, 0);
        SCOPED_TRACE(FourCCToString(type.typeID));
        // Base 0 marks a type without a page table of its own. Its count is still 1 rather than 0,
        // which fits the rule below of text length plus one.
        if (base == 0) {
            EXPECT_TRUE(type.typeID == FourCC("dlcr") || type.typeID == FourCC("piA1"));
            EXPECT_EQ(table.count, 1u);
            continue;
        }
        const std::string expected = ExpectedPageTable(base);
        ASSERT_FALSE(expected.empty());
        // The count is one higher than the number of text bytes, while the bytes compared next
        // hold the text alone.
        EXPECT_EQ(table.count, expected.size() + 1);
        EXPECT_EQ(std::string(table.bytes.begin(), table.bytes.end()), expected);
    }
}

TEST(BundleWithoutResources, PageTableCountIsZero)
{
    // Declared before the host, so it is destroyed after it and the folder is not removed while
    // the host object still exists.
    BareBundle bare;
    hostsim::Host host(bare.root.string());
    ASSERT_NO_THROW(host.Load());
    EXPECT_EQ(host.Types().size(), 16u);
    EXPECT_EQ(host.ReadPageTable(FourCC("eqAS")).count, 0u);
    // In the full bundle this type has a count of 1. Zero therefore means that there are no
    // resources at all, not an empty table.
    EXPECT_EQ(host.ReadPageTable(FourCC("dlcr")).count, 0u);
}

TEST_F(LoadedHost, PlaceholderPassesEveryChannelThrough)
{
    ASSERT_EQ(host.SetSampleRate(48000), 0);
    auto instance = host.CreateInstance(FourCC("dlcr"));
    ASSERT_EQ(instance->NumInputs(), 3);
    ASSERT_EQ(instance->NumOutputs(), 3);
    float in[3][64], out[3][64];
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 64; ++i) {
            in[c][i] = float(std::sin(0.1 * i + c));
            out[c][i] = 1234.0f;
        }
    const std::vector<const float*> inputs{in[0], in[1], in[2]};
    const std::vector<float*> outputs{out[0], out[1], out[2]};
    // A block of zero frames succeeds and must write nothing, which the marker value 1234 shows.
    ASSERT_EQ(instance->Render(inputs, outputs, 0), 0);
    EXPECT_EQ(out[2][0], 1234.0f);
    // 48 of the 64 frames are rendered. Index 48 is the first one past the block and has to keep
    // the marker, while the frames before it must be bit-for-bit copies.
    ASSERT_EQ(instance->Render(inputs, outputs, 48), 0);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(std::memcmp(in[c], out[c], 48 * sizeof(float)), 0) << "channel " << c;
        EXPECT_EQ(out[c][48], 1234.0f) << "channel " << c << " past the block";
    }
    // The instance has three inputs and gets two, so the call is refused with an error code
    // instead of reading a pointer that is not there.
    EXPECT_EQ(instance->Render({in[0], in[1]}, outputs, 48), -7401) << "too few inputs";
}

TEST_F(LoadedHost, TypesWithoutAProcessFailClearly)
{
    for (const auto& type : host.Types()) {
        if (type.hasFactory)
            continue;
        try {
            host.CreateInstance(type.typeID);
            ADD_FAILURE() << FourCCToString(type.typeID) << " made an instance";
        } catch (const hostsim::HostError& error) {
            EXPECT_EQ(error.Code(), -7157);
            EXPECT_NE(std::string(error.what()).find("no process"), std::string::npos) << error.what();
        }
    }
    // A type that is not published at all throws too, not just one that is published without a
    // factory.
    EXPECT_THROW(host.CreateInstance(FourCC("qj1M")), hostsim::HostError);
}

TEST(HostLifecycle, InstancesKeepTheBundleAndReloadingWorks)
{
    hostsim::Host host(ZOVUD_BUNDLE_DIR);
    for (int round = 0; round < 2; ++round) {
        host.Load();
        auto instance = host.CreateInstance(FourCC("dlcr"));
        // The instance is still alive here and renders below, so its code must stay loaded beyond
        // Unload. It is destroyed at the end of the round, and the second round then loads the
        // bundle again.
        host.Unload();
        EXPECT_FALSE(host.IsLoaded());
        float a[4] = {1, 2, 3, 4}, b[4] = {};
        // The same two buffers serve all three channels. That works because this type copies its
        // inputs, so whichever channel is written last leaves the same four values.
        EXPECT_EQ(instance->Render({a, a, a}, {b, b, b}, 4), 0);
        EXPECT_EQ(b[3], 4.0f);
    }
}

TEST(HostLifecycle, MissingBundleIsOneClearError)
{
    hostsim::Host host("/no/such/bundle");
    try {
        host.Load();
        FAIL() << "loaded a missing bundle";
    } catch (const hostsim::HostError& error) {
        EXPECT_NE(std::string(error.what()).find("no bundle at /no/such/bundle"), std::string::npos);
    }
    // A failed load must leave the host unloaded, not half loaded.
    EXPECT_FALSE(host.IsLoaded());
}

TEST(HostLifecycle, HostWithACardOfType30GetsNoDrumTool)
{
    struct Cards {
        static int32_t Count(void*, int32_t i_type) { return i_type == 30 ? 2 : 0; }
    };
    hostsim::Host host(ZOVUD_BUNDLE_DIR);
    // Registered before Load, since the published types depend on the answer. The function reports
    // two cards for type 30 and none for others, and the drum tool piA1 then drops out: 16 - 1 =
    // 15 types.
    host.Services().AddFunction(ZV_SERVICE_COUNT_DSP_CARDS_OF_TYPE, &Cards::Count);
    host.Load();
    EXPECT_EQ(host.Types().size(), 15u);
    EXPECT_EQ(host.FindType(FourCC("piA1")), nullptr);
}
