// Every type the bundle publishes, with every value the host sees, checked
// against the products' published table.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "HostABI/FourCC.h"
#include "HostLibrary/CEffectType.h"
#include "Quanbury/CQuanburyAvid.h"

using zovud::FourCC;

namespace {

// One row of the expected table. Codes are kept as text, and Code turns them into numbers when
// they are compared.
struct SExpectedType {
    const char* typeID;
    const char* productID;
    // Compared with what ManufacturerOfProduct works out from the product code, not with a value
    // read from the type.
    const char* maker;
    int32_t kind;
    const char* secondaryID;
    uint32_t category;
    const char* name;
    int32_t inputFormat, outputFormat, sideChain;
    int32_t inputs, outputs;
    std::vector<int32_t> gestalts;
    int32_t value;
    // What GetTypeValueForChipFamily must answer for families 29, 26, 21 and 18; the value above
    // is the one given without a family.
    int32_t family29, family26, family21, family18;
    bool hasFactory;
};

// One-letter forms of the three kinds, for the fourth column of the table below.
constexpr int32_t H = CEffectType::e_kindHostCPU;
constexpr int32_t D = CEffectType::e_kindDSPCard;
constexpr int32_t A = CEffectType::e_kindAudioSuite;

const std::vector<SExpectedType>& Expected()
{
    // The rows stand in publishing order, because the test pairs row i with type i; a type added
    // in the middle needs its row in the same place. Gestalts are compared as vectors, so their
    // order counts as well: ixT1 has 60, 30 and ixR1 has 60, 30, 48.
    static const std::vector<SExpectedType> types = {
        {"eqAS", "3beq", "KLVY", H, "qnb7", 1, "nb7 EQ", 0, 0, 0, 1, 1, {48, 60, 30}, 6, 1, 1, 1, 1, true},
        {"eqMS", "3beq", "KLVY", D, "qnb7", 1, "nb7 EQ", 0, 0, 0, 1, 1, {48, 60, 30}, 6, 6, 6, 1, 1, true},
        {"k4R1", "qpk4", "KLVY", H, "qpk4", 2, "Kelvoy PK4", 0, 0, 1, 1, 1, {48, 30}, 0, 1, 1, 1, 1, true},
        {"k4T1", "qpk4", "KLVY", D, "qpk4", 2, "Kelvoy PK4", 0, 0, 1, 1, 1, {48, 30}, 0, 6, 6, 1, 1, true},
        {"ixT1", "ixor", "KLVY", D, "ixor", 2, "Kelvoy Ix:Ornel", 0, 0, 0, 1, 1, {60, 30}, 2, 2, 0, 0, 1, true},
        {"ixR1", "ixor", "KLVY", H, "ixor", 2, "Kelvoy Ix:Ornel", 0, 0, 0, 1, 1, {60, 30, 48}, 6, 2, 0, 0, 1, true},
        {"dpV3", "qhzp", "KLVY", H, "qqhz", 64, "QHZ", 0, 0, 0, 1, 1, {48, 60, 30}, 2, 1, 1, 1, 1, true},
        {"dpM3", "qhzp", "KLVY", D, "qqhz", 64, "QHZ", 0, 0, 0, 1, 1, {48, 60, 30}, 2, 2, 2, 1, 1, true},
        {"qj2M", "jq11", "KLVY", D, "qjm1", 2, "J4011 Mastering Limiter", 1, 1, 0, 2, 2, {60}, 6, 1, 6, 0, 1, true},
        {"qj2R", "jq11", "KLVY", H, "qjm1", 2, "J4011 Mastering Limiter", 1, 1, 0, 2, 2, {60, 48}, 6, 1, 6, 0, 1, true},
        {"satA", "satr", "KLVY", H, "qrlc", 64, "ReelCore", 0, 0, 0, 1, 1, {60, 30, 48}, 6, 1, 1, 1, 1, true},
        {"satM", "satr", "KLVY", D, "qrlc", 64, "ReelCore", 0, 0, 0, 1, 1, {60, 30, 48}, 6, 6, 6, 0, 1, true},
        {"dlcr", "dmcm", "KLVY", H, "dmcm", 0, "Kelvoy Thank You", 2, 2, 0, 3, 3, {30}, 1, 1, 1, 1, 1, true},
        {"wqR1", "wqX3", "Klvy", H, "qwq9", 16, "Kelvoy WQ9", 0, 0, 0, 1, 1, {48, 30}, 6, 1, 1, 1, 1, true},
        {"wqM1", "wqX3", "Klvy", D, "qwq9", 16, "Kelvoy WQ9", 0, 0, 0, 1, 1, {48, 30}, 2, 2, 0, 1, 1, true},
        {"piA1", "qkbx", "KLVY", A, "\0\0\0\0", 2048, "Kelvoy HPX", -1, -1, 0, 2, 2, {47, 45, 46}, 6, 1, 1, 1, 1, true},
    };
    return types;
}

// Packs four characters with the first in the top byte: "eqAS" gives 0x65714153. It goes by
// position and not by the closing zero, so the text must hold at least four bytes, and the four
// zero bytes in piA1's row give 0. The step through uint8_t keeps a character above 0x7f from
// being sign-extended over the higher bytes.
uint32_t Code(const char* i_text)
{
    return (uint32_t(uint8_t(i_text[0])) << 24) | (uint32_t(uint8_t(i_text[1])) << 16) |
           (uint32_t(uint8_t(i_text[2])) << 8) | uint32_t(uint8_t(i_text[3]));
}

} // namespace

TEST(PublishedTypes, EveryValueOfEveryTypeInPublishingOrder)
{
    CQuanburyAvid group;
    ASSERT_EQ(group.Initialize(), 0);
    const auto& expected = Expected();
    // Stops the test on a mismatch, as the loop below indexes the table by the group's count.
    ASSERT_EQ(group.NumTypes(), int32_t(expected.size()));
    for (int32_t i = 0; i < group.NumTypes(); ++i) {
        const SExpectedType& want = expected[size_t(i)];
        const CEffectType& type = *group.GetType(i);
        // Adds the type's code to the message of a failure in this pass.
        SCOPED_TRACE(want.typeID);
        EXPECT_EQ(type.TypeID(), Code(want.typeID));
        EXPECT_EQ(type.ProductID(), Code(want.productID));
        EXPECT_EQ(CQuanburyAvid::ManufacturerOfProduct(type.ProductID()), Code(want.maker));
        EXPECT_EQ(type.Kind(), want.kind);
        EXPECT_EQ(type.SecondaryID(), Code(want.secondaryID));
        EXPECT_EQ(type.Category(), want.category);
        EXPECT_EQ(type.TypeName(), want.name);
        EXPECT_EQ(type.InputFormat(), want.inputFormat);
        EXPECT_EQ(type.OutputFormat(), want.outputFormat);
        EXPECT_EQ(type.SideChainFormat(), want.sideChain);
        EXPECT_EQ(type.InputChannels(), want.inputs);
        EXPECT_EQ(type.OutputChannels(), want.outputs);
        EXPECT_EQ(type.Gestalts(), want.gestalts);
        // 7 is in no row's gestalts, so each type must deny it.
        EXPECT_FALSE(type.HasGestalt(7));
        EXPECT_EQ(type.GetTypeValue(), want.value);
        EXPECT_EQ(type.GetTypeValueForChipFamily(29), want.family29);
        EXPECT_EQ(type.GetTypeValueForChipFamily(26), want.family26);
        EXPECT_EQ(type.GetTypeValueForChipFamily(21), want.family21);
        EXPECT_EQ(type.GetTypeValueForChipFamily(18), want.family18);
        // Only whether there is a factory is compared, not what it makes.
        EXPECT_EQ(type.GetProcessFactory() != nullptr, want.hasFactory);
    }
    EXPECT_EQ(group.FindTypeByID(FourCC("qj1M")), nullptr) << "the limiter's prototype is never published";
}
