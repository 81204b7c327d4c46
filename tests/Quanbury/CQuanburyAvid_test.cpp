/*
 * Checks the bundle's group once Initialize has published its effect types: its identity, lookup
 * of types by code or by maker, product and type, product info, page tables, the group value and
 * DSP-card genera. The Registry fixture gives each of its tests a freshly initialised group. The
 * last test does without the fixture, because its host interface has to be in place before
 * Initialize: the host's card count decides whether the drum tool is published.
 */
#include "Quanbury/CQuanburyAvid.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>

#include "HostABI/DSPCardQueries.h"
#include "HostABI/FourCC.h"
#include "Effects/Compressor/CPK4Group.h"
#include "Effects/Equaliser/CNB7Group.h"
#include "HostLibrary/CEffectType.h"
#include "HostLibrary/CEffectTypeMuSh.h"
#include "HostLibrary/PlugInLibrary.h"
#include "Platform/HostServices.h"
#include "Support/TempBundle.h"

using zovud::FourCC;

namespace {

// The two maker codes differ only in the case of their letters and are different numbers, so
// neither can stand in for the other in a comparison.
constexpr uint32_t KLVY = FourCC("KLVY");
constexpr uint32_t Klvy = FourCC("Klvy");

struct Registry : ::testing::Test {
    void SetUp() override { ASSERT_EQ(group.Initialize(), 0); }
    // A test may set a bundle that is local to it; clearing it here keeps the next test from
    // seeing it.
    void TearDown() override { zovud::SetPlugInBundle(zovud::BundleRef{}); }

    uint32_t ProductOf(uint32_t i_typeID) const { return group.FindTypeByID(i_typeID)->ProductID(); }

    CQuanburyAvid group;
};

} // namespace

TEST_F(Registry, IdentityOfTheBundleGroup)
{
    EXPECT_EQ(group.ManufacturerName(), "Kelvoy");
    EXPECT_EQ(group.ProductName(), "Kelvoy Zovud");
    EXPECT_EQ(group.ProductValue(), 1);
    EXPECT_EQ(group.GroupGestalts(), (std::vector<int32_t>{25, 44}));
    EXPECT_TRUE(UseExtendedDSPConnections());
}

TEST_F(Registry, TypeSpecsReportEachFamilysManufacturer)
{
    // The types found under Klvy are gathered and compared as a set, so a missing type fails as
    // well as an extra one.
    std::set<uint32_t> klvyTypes;
    for (int32_t i = 0; i < group.NumTypes(); ++i) {
        ZvTypeSpec spec{};
        ASSERT_EQ(group.GetTypeSpec(i, &spec), 0);
        if (spec.manufacturerID == Klvy)
            klvyTypes.insert(spec.typeID);
        else
            EXPECT_EQ(spec.manufacturerID, KLVY) << zovud::FourCCToString(spec.typeID);
    }
    EXPECT_EQ(klvyTypes, (std::set<uint32_t>{FourCC("wqR1"), FourCC("wqM1")}));
}

TEST_F(Registry, SpecSearchFindsTypesUnderEitherMakerCode)
{
    // Either of the two maker codes finds a type, whatever maker the type itself reports: Klvy
    // with eqAS succeeds although eqAS reports KLVY. Other codes, klvy in small letters among
    // them, are refused with -7055.
    const struct {
        uint32_t maker;
        // Keeps the literal's length, four letters and the closing zero, in its type, so a code of
        // another length does not compile.
        const char (&type)[5];
        int32_t status;
    } table[] = {
        {Klvy, "wqR1", 0},        {Klvy, "wqM1", 0},        {KLVY, "eqAS", 0},     {KLVY, "dlcr", 0},
        {KLVY, "piA1", 0},        {KLVY, "wqR1", 0},        {KLVY, "wqM1", 0},     {Klvy, "eqAS", 0},
        {Klvy, "satM", 0},        {FourCC("ABCD"), "eqAS", -7055}, {FourCC("ABCD"), "wqR1", -7055},
        {FourCC("klvy"), "wqR1", -7055}, {KLVY, "qj1M", -7055},
    };
    for (const auto& row : table) {
        const uint32_t typeID = FourCC(row.type);
        const CEffectType* type = group.FindTypeByID(typeID);
        // qj1M is not published and its lookup gives null, so that row takes the product code of
        // the other limiter types; only the type code is then left to fail.
        const uint32_t productID = type ? type->ProductID() : FourCC("jq11");
        int32_t index = -1;
        EXPECT_EQ(group.FindTypeIndexBySpec({row.maker, productID, typeID}, &index), row.status)
            << zovud::FourCCToString(row.maker) << "/" << row.type;
        if (row.status == 0) {
            EXPECT_EQ(group.GetType(index)->TypeID(), typeID);
        }
    }
    // Product and type must belong together.
    int32_t index = -1;
    // Both codes exist, but eqAS belongs to product 3beq.
    EXPECT_EQ(group.FindTypeIndexBySpec({KLVY, FourCC("qpk4"), FourCC("eqAS")}, &index), -7055);
}

TEST_F(Registry, ProductInfoAndRequestsUseThePerTypeCode)
{
    ZvProductInfo info{};
    ASSERT_EQ(group.FillProductInfo(FourCC("wqM1"), &info), 0);
    EXPECT_EQ(info.manufacturerID, Klvy);
    EXPECT_STREQ(info.typeName, "Kelvoy WQ9");
    // The field rewritten for the tape delay must not stick to the next type.
    ASSERT_EQ(group.FillProductInfo(FourCC("dlcr"), &info), 0);
    EXPECT_EQ(info.manufacturerID, KLVY);
    EXPECT_STREQ(info.typeName, "Kelvoy Thank You");
    EXPECT_STREQ(info.manufacturerName, "Kelvoy");

    // Stricter than the spec search: a request must carry the type's own maker code. KLVY with
    // wqR1 is found by the search but refused here with -7157.
    const struct {
        uint32_t maker;
        const char (&type)[5];
        int32_t status;
    } table[] = {{Klvy, "wqR1", 0},     {KLVY, "wqR1", -7157}, {KLVY, "wqM1", -7157},
                 {KLVY, "satM", 0},     {Klvy, "satM", -7157}, {FourCC("XXXX"), "piA1", -7157}};
    for (const auto& row : table) {
        ZvTypeRequest request{row.maker, FourCC(row.type), ZV_TYPE_KIND, 0, -99};
        EXPECT_EQ(group.ForwardTypeRequest(&request), row.status) << row.type;
        // Each row is put to both request calls, so their maker checks must agree.
        ZvTypeRequest gestalt{row.maker, FourCC(row.type), ZV_TYPE_GESTALT, 30, -99};
        EXPECT_EQ(group.ForwardTypeGestaltRequest(&gestalt), row.status) << row.type;
    }
}

TEST_F(Registry, ResourceBasesNumberEachProductsPageTable)
{
    // The types of one product share a base, and the bases go up by 100 from 300. dlcr, piA1, the
    // unpublished qj1M and the unknown zzzz give 0.
    const struct {
        const char (&type)[5];
        int16_t base;
    } table[] = {{"eqAS", 300}, {"eqMS", 300}, {"k4R1", 400}, {"k4T1", 400}, {"wqR1", 500}, {"wqM1", 500},
                 {"dpV3", 600}, {"dpM3", 600}, {"qj2R", 700}, {"qj2M", 700}, {"satA", 800}, {"satM", 800},
                 {"ixR1", 900}, {"ixT1", 900}, {"dlcr", 0},   {"piA1", 0},   {"qj1M", 0},   {"zzzz", 0}};
    for (const auto& row : table)
        EXPECT_EQ(group.GetResourceIDBase(FourCC(row.type)), row.base) << row.type;
}

TEST_F(Registry, PageTableCountsAndCopies)
{
    testsupport::TempBundle bundle;
    // The text is 13 bytes long and counts as 14 below, with its closing zero. It is the only
    // table added, so bases other than 300 find none.
    bundle.AddResource(CQuanburyAvid::c_pageTableType, 300, "page 1: Bass\n");
    zovud::SetPlugInBundle(bundle.Ref());

    uint32_t count = 99;
    EXPECT_EQ(group.GetPageTableSize(FourCC("eqMS"), &count), 0);
    EXPECT_EQ(count, 14u);
    // Base 400 has no table here. The call still succeeds, with a count of 1, the size of an empty
    // text and its zero.
    EXPECT_EQ(group.GetPageTableSize(FourCC("k4R1"), &count), 0);
    EXPECT_EQ(count, 1u) << "missing table";
    EXPECT_EQ(group.GetPageTableSize(FourCC("dlcr"), &count), 0);
    EXPECT_EQ(count, 1u) << "base 0, no resource 0";

    char buffer[20];
    std::memset(buffer, 'x', sizeof buffer);
    // One byte short of the 14 needed: the call fails but still reports the size wanted, so a
    // caller can try again with enough room.
    EXPECT_EQ(group.GetPageTable(FourCC("eqAS"), buffer, 13, &count), -7401) << "no room for the zero";
    EXPECT_EQ(count, 14u);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(group.GetPageTable(FourCC("eqAS"), buffer, sizeof buffer, &count), 0);
    EXPECT_EQ(count, 14u);
    EXPECT_STREQ(buffer, "page 1: Bass\n");
    // The copy ends with its zero at index 13, so the x at index 14 must survive.
    EXPECT_EQ(buffer[14], 'x');
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(group.GetPageTable(FourCC("satA"), buffer, sizeof buffer, &count), 0);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(buffer[0], 'x') << "a missing table leaves the buffer alone";

    // Made with false, this bundle gives a count of 0, where the one above gave 1 for a table it
    // lacked. The status is 0 in both cases, so only the count tells them apart.
    testsupport::TempBundle noMap(false);
    zovud::SetPlugInBundle(noMap.Ref());
    EXPECT_EQ(group.GetPageTableSize(FourCC("eqAS"), &count), 0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(group.GetPageTable(FourCC("eqAS"), buffer, sizeof buffer, &count), 0);
    EXPECT_EQ(count, 0u);
}

TEST_F(Registry, GroupValueReachesEveryType)
{
    // The types already exist by now, so the group has to pass the value on to them.
    EXPECT_EQ(group.SetGroupValue(96000), 0);
    for (int32_t i = 0; i < group.NumTypes(); ++i)
        EXPECT_EQ(group.GetType(i)->GroupValue(), 96000);
}

TEST_F(Registry, GeneraDispatchIgnoresTypesWithoutAShell)
{
    // DSP-card types of three products: the equaliser's reaches its shell
    // and gets its genus (once, however often asked); the placeholder's and
    // the drum tool's reach no shell and get nothing; a null type is skipped.
    group.DefineTDMGenera(nullptr, 0);
    // None of these three is in the group's own list. The second code is the product: 3beq is the
    // equaliser's.
    CEffectTypeMuSh equaliser(FourCC("tsE1"), FourCC("3beq"), 0);
    CEffectTypeMuSh placeholder(FourCC("tsD1"), FourCC("dmcm"), 0);
    CEffectTypeMuSh drumTool(FourCC("tsB1"), FourCC("qkbx"), 0);
    for (int pass = 0; pass < 2; ++pass)
        for (CEffectTypeMuSh* type : {&equaliser, &placeholder, &drumTool})
            group.DefineTDMGenera(type, 0);
    ASSERT_EQ(equaliser.Genera().size(), 1u);
    EXPECT_EQ(equaliser.Genera()[0].ID(), CNB7Group::MakeGenus(equaliser.OutputChannels()).ID());
    EXPECT_TRUE(placeholder.Genera().empty());
    EXPECT_TRUE(drumTool.Genera().empty());
    // The compressor declares its genus with its type; the dispatch keeps it.
    // (Some genera follow the group's sample rate.)
    group.SetGroupValue(44100);
    for (int32_t i = 0; i < group.NumTypes(); ++i)
        group.DefineTDMGenera(group.GetType(i), 0);
    const auto* card = dynamic_cast<const CEffectTypeMuSh*>(group.FindTypeByID(FourCC("k4T1")));
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->Genera().size(), 1u);
    EXPECT_EQ(card->Genera()[0].ID(), CPK4Group::MakeGenus().ID());
}

TEST(RegistryAndHost, DrumToolStaysAwayWhenTheHostHasACardOfType30)
{
    // Static because a member function of a local struct cannot use an automatic variable of the
    // function around it.
    static int32_t s_cardType = 0;
    struct Host {
        // Reports one card of the type under test and none of another type. Lookup offers this
        // service alone and answers null to other names.
        static int32_t Count(void*, int32_t i_type) { return i_type == s_cardType ? 1 : 0; }
        static void* Lookup(void*, const char* i_name)
        {
            return std::strcmp(i_name, ZV_SERVICE_COUNT_DSP_CARDS_OF_TYPE) == 0 ? reinterpret_cast<void*>(&Count)
                                                                                 : nullptr;
        }
    };
    ZvHostInterface host{ZV_HOST_INTERFACE_VERSION, nullptr, &Host::Lookup};
    zovud::SetHostInterface(&host);
    // The group is built afresh for each card type: 30 keeps piA1 out and leaves 15 types, 29 lets
    // it in as the sixteenth.
    for (const int32_t card : {30, 29}) {
        s_cardType = card;
        CQuanburyAvid group;
        ASSERT_EQ(group.Initialize(), 0);
        const bool hasTool = group.FindTypeByID(FourCC("piA1")) != nullptr;
        EXPECT_EQ(hasTool, card != 30) << "card type " << card;
        EXPECT_EQ(group.NumTypes(), card == 30 ? 15 : 16);
    }
    // Cleared so that later tests do not run against this test's local host.
    zovud::SetHostInterface(nullptr);
}
