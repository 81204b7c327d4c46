/*
 * Checks how an effect type stores and validates its settings: stem formats and channel counts,
 * chip family values, gestalts, and copying between types. The tests use the RTAS, AS and MuSh
 * classes, mostly through calls they share as CEffectType. Bad arguments are reported by a thrown
 * CDAEError, whose code the tests compare with -7401.
 */
#include "HostLibrary/CEffectType.h"

#include <gtest/gtest.h>

#include "HostABI/FourCC.h"
#include "HostLibrary/CDAEError.h"
#include "HostLibrary/CEffectTypeAS.h"
#include "HostLibrary/CEffectTypeMuSh.h"
#include "HostLibrary/CEffectTypeRTAS.h"

using zovud::FourCC;

namespace {

// Turns a thrown CDAEError into its code and gives 0 when the call returns normally. The parameter
// is a plain function pointer, so only lambdas without captures fit, and the type has to be passed
// in as an argument.
int32_t CodeOf(void (*i_call)(CEffectType&), CEffectType& io_type)
{
    try {
        i_call(io_type);
    } catch (const CDAEError& error) {
        return error.Code();
    }
    return 0;
}

// Serves only as a recognisable address for the factory comparison; the tests never call it.
CEffectProcess* NoProcess() { return nullptr; }

} // namespace

TEST(CEffectType, StemFormatsMapToChannelCounts)
{
    // The channel count does not follow from the format number by a formula: 3 and 4 both have 4
    // channels, 6 and 7 both have 6, and 8 and 9 both have 7.
    const struct {
        int32_t format;
        int32_t channels;
    } table[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 4}, {5, 5}, {6, 6}, {7, 6}, {8, 7}, {9, 7}, {10, 8}};
    for (const auto& row : table) {
        CEffectTypeRTAS type(FourCC("test"), FourCC("prod"), 0);
        type.DefineStemFormats(row.format, row.format, 0);
        EXPECT_EQ(type.InputChannels(), row.channels) << "format " << row.format;
        EXPECT_EQ(type.OutputChannels(), row.channels) << "format " << row.format;
    }
}

TEST(CEffectType, UnknownStemFormatIsRejectedAndChangesNothing)
{
    CEffectTypeRTAS type(FourCC("test"), FourCC("prod"), 0);
    type.DefineStemFormats(1, 1, 0);
    // The values -1 and 11 lie just outside the known formats 0 to 10.
    for (const int32_t bad : {-1, 11, 255}) {
        try {
            // The input format 0 is valid and only the output is bad. Had the input been stored
            // before the output was checked, InputFormat would read 0 afterwards instead of 1.
            type.DefineStemFormats(0, bad, 0);
            ADD_FAILURE() << "format " << bad << " accepted";
        } catch (const CDAEError& error) {
            EXPECT_EQ(error.Code(), -7401);
        }
    }
    EXPECT_EQ(type.InputFormat(), 1);
    EXPECT_EQ(type.OutputChannels(), 2);
}

TEST(CEffectType, ChipFamilyValuesAreMaskedAndDefaultToOne)
{
    CEffectTypeMuSh type(FourCC("test"), FourCC("prod"), 0);
    EXPECT_EQ(type.GetTypeValue(), 1);
    for (const int32_t family : CEffectType::c_chipFamilies)
        EXPECT_EQ(type.GetTypeValueForChipFamily(family), 1);
    type.SetTypeValueForChipFamily(0xf, 29);
    type.SetTypeValueForChipFamily(9, 26);
    type.SetTypeValueForChipFamily(3, 21);
    type.SetTypeValueForChipFamily(2, 18);
    // Each family keeps only some bits of the value: 15 (binary 1111) becomes 7 (111) for family
    // 29, and 9 (1001) becomes 1 for family 26. Family 18 drops the second bit, so 2 becomes 0.
    EXPECT_EQ(type.GetTypeValueForChipFamily(29), 7);
    EXPECT_EQ(type.GetTypeValueForChipFamily(26), 1);
    EXPECT_EQ(type.GetTypeValueForChipFamily(21), 1);
    EXPECT_EQ(type.GetTypeValueForChipFamily(18), 0);
    // Family 30 is not a known one and is refused rather than masked.
    EXPECT_EQ(CodeOf([](CEffectType& t) { t.SetTypeValueForChipFamily(1, 30); }, type), -7401);
}

TEST(CEffectType, GestaltsKeepOrderAndRemovalWorks)
{
    CEffectTypeAS type(FourCC("test"), FourCC("prod"), 0);
    EXPECT_TRUE(type.Gestalts().empty());
    type.AddGestalt(7);
    type.AddGestalt(47);
    type.AddGestalt(45);
    // A gestalt that is already present is not added again and keeps its first place.
    type.AddGestalt(47);
    EXPECT_EQ(type.Gestalts(), (std::vector<int32_t>{7, 47, 45}));
    type.RemoveGestalt(7);
    type.RemoveGestalt(99);
    EXPECT_EQ(type.Gestalts(), (std::vector<int32_t>{47, 45}));
    EXPECT_FALSE(type.HasGestalt(7));
}

TEST(CEffectType, CopySettingsKeepsOwnTypeIDAndKind)
{
    CEffectTypeRTAS source(FourCC("src1"), FourCC("prod"), 64);
    source.DefineTypeName("Source");
    source.DefineSecondaryID(FourCC("scnd"));
    source.DefineStemFormats(1, 1, 0);
    source.AddGestalt(48);
    source.SetTypeValue(6);
    source.SetTypeValueForChipFamily(2, 29);
    source.DefineProcessFactory(&NoProcess);

    CEffectTypeMuSh copy(FourCC("cpy1"), FourCC("othr"), 1);
    // Overwrites the product ID 'othr' and category 1 given to the constructor, but not the type
    // ID or the kind, which would otherwise turn this type into a second 'src1'.
    copy.CopySettingsFrom(source);
    uint32_t typeID = 0, productID = 0, category = 0;
    copy.GetIDs(&typeID, &productID, &category);
    EXPECT_EQ(typeID, FourCC("cpy1"));
    EXPECT_EQ(copy.Kind(), CEffectType::e_kindDSPCard);
    EXPECT_EQ(productID, FourCC("prod"));
    EXPECT_EQ(category, 64u);
    EXPECT_EQ(copy.TypeName(), "Source");
    EXPECT_EQ(copy.SecondaryID(), FourCC("scnd"));
    EXPECT_EQ(copy.OutputChannels(), 2);
    EXPECT_EQ(copy.Gestalts(), std::vector<int32_t>{48});
    EXPECT_EQ(copy.GetTypeValue(), 6);
    // The value 2 was set for family 29 alone and must survive beside the general value 6.
    EXPECT_EQ(copy.GetTypeValueForChipFamily(29), 2);
    EXPECT_EQ(copy.GetProcessFactory(), &NoProcess);
    // Later changes to the copy leave the source alone.
    copy.AddGestalt(60);
    EXPECT_FALSE(source.HasGestalt(60));
}

TEST(CEffectType, StemChannelsWithoutFormats)
{
    CEffectTypeAS type(FourCC("piA1"), FourCC("qkbx"), 2048);
    // Sets the counts directly, so no format exists and InputFormat answers -1.
    type.DefineStemChannels(2, 2);
    EXPECT_FALSE(type.HasStemFormats());
    EXPECT_EQ(type.InputFormat(), -1);
    EXPECT_EQ(type.InputChannels(), 2);
    EXPECT_EQ(CodeOf([](CEffectType& t) { t.DefineStemChannels(-1, 2); }, type), -7401);
    EXPECT_EQ(CodeOf([](CEffectType& t) { t.DefineStemChannels(2, 49); }, type), -7401);
}
