// The equaliser's types and the DSP resources of its DSP-card type.
#include "Effects/Equaliser/CNB7Group.h"

#include "HostLibrary/CEffectTypeMuSh.h"
#include "HostLibrary/CEffectTypeRTAS.h"
#include "HostLibrary/CGenusAdapter.h"

#include <gtest/gtest.h>

#include "HostABI/FourCC.h"

using zovud::FourCC;

namespace {

// Looks both types up by their four-character IDs, so registration order does not matter. The last
// check compares the two factories with each other: two non-null but equal pointers would mean
// that a host-CPU type builds the same process as a card type.
TEST(CNB7Group, TypesCarryTheirProcessFactories)
{
    CNB7Group group;
    group.CreateEffectTypes();
    ASSERT_EQ(group.NumTypes(), 2);
    CEffectType* host = group.FindTypeByID(FourCC("eqAS"));
    CEffectType* card = group.FindTypeByID(FourCC("eqMS"));
    ASSERT_TRUE(host && card);
    ASSERT_NE(host->GetProcessFactory(), nullptr);
    ASSERT_NE(card->GetProcessFactory(), nullptr);
    EXPECT_NE(host->GetProcessFactory(), card->GetProcessFactory());
}

// Pins the resources of one mono instance: cycles in two species, words in two memory blocks. The
// sizes are asserted before the lists are indexed, so a missing entry stops the test instead of
// reading past the end.
TEST(CNB7Group, TheCardTypesGenusAsksFor52CyclesAnd8Plus3Words)
{
    CNB7Group group;
    group.CreateEffectTypes();
    auto* card = dynamic_cast<CEffectTypeMuSh*>(group.FindTypeByID(FourCC("eqMS")));
    ASSERT_NE(card, nullptr);
    group.DefineTDMGenera(card, 0);
    ASSERT_EQ(card->Genera().size(), 1u);
    const CGenusAdapter& genus = card->Genera()[0];
    EXPECT_EQ(genus.ID(), 306);
    EXPECT_EQ(genus.Name(), "nb7 mono");
    EXPECT_EQ(genus.Flag(), 1);
    ASSERT_EQ(genus.Species().size(), 2u);
    const struct {
        int32_t family;
        // The two species may differ in chip family and mask alone; the loop expects the same
        // name, cycles and RAM types from both.
        uint32_t mask;
    } chips[] = {{26, 0x1ff}, {29, 0x7ffff321}};
    for (size_t i = 0; i < 2; ++i) {
        const CSpeciesAdapter& species = genus.Species()[i];
        EXPECT_EQ(species.Name(), "All IRAM");
        EXPECT_EQ(species.FirstNumber(), 0);
        EXPECT_EQ(species.SecondNumber(), 0);
        EXPECT_EQ(species.ChipFamily(), chips[i].family);
        EXPECT_EQ(species.ChipMask(), chips[i].mask);
        EXPECT_EQ(species.InstanceCycles(), 52);
        EXPECT_EQ(species.SharedCycles(), 13);
        // Shared cycles count once however many instances there are: 4 * 52 + 13 = 221, not 4 *
        // (52 + 13) = 260.
        EXPECT_EQ(species.CyclesFor(4), 4 * 52 + 13);
        EXPECT_EQ(species.RAMTypes(), (std::vector<int32_t>{32, 32}));
    }
    ASSERT_EQ(genus.MemBlocks().size(), 2u);
    // The block numbers matter beyond this test, because the process addresses its words by them:
    // block 0 for the single words, block 1 for the long entries.
    const CMemAdapter& words = genus.MemBlocks()[0];
    const CMemAdapter& longs = genus.MemBlocks()[1];
    EXPECT_EQ(words.Kind(), 65);
    EXPECT_EQ(words.BlockNumber(), 0);
    EXPECT_EQ(words.WordsPerInstance(), 8);
    EXPECT_EQ(longs.Kind(), 67);
    EXPECT_EQ(longs.BlockNumber(), 1);
    EXPECT_EQ(longs.WordsPerInstance(), 3);
    for (const CMemAdapter& block : genus.MemBlocks()) {
        EXPECT_EQ(block.SharedWords(), 0);
        EXPECT_EQ(block.Alignment(), 0);
    }
    // Declaring again replaces the genus rather than adding one.
    group.DefineTDMGenera(card, 0);
    // Counted through the card type again, since the reference taken above may belong to the genus
    // that the second call replaced.
    EXPECT_EQ(card->Genera().size(), 1u);
}

// Both blocks grow in proportion to the channels, 2 * 8 = 16 and 2 * 3 = 6, which leaves the
// second channel its own words behind the first's. Asking for a block number the genus does not
// have gives null.
TEST(CNB7Group, GenusSizesFollowTheChannelCount)
{
    const CGenusAdapter stereo = CNB7Group::MakeGenus(2);
    EXPECT_EQ(stereo.FindMemBlock(0)->WordsPerInstance(), 16);
    EXPECT_EQ(stereo.FindMemBlock(1)->WordsPerInstance(), 6);
    EXPECT_EQ(stereo.FindMemBlock(2), nullptr);
}

TEST(CNB7Group, NullAndHostCPUTypesAreLeftAlone)
{
    // A host-CPU type has no genera to set: the call leaves what it has
    // (name, gestalts, values) as it was; a null type is ignored; a card
    // type handed over afterwards still gets its one genus.
    CNB7Group group;
    group.DefineTDMGenera(nullptr, 0);
    CEffectTypeRTAS host(FourCC("eqAS"), FourCC("3beq"), 1);
    host.DefineTypeName("nb7 EQ");
    host.AddGestalt(48);
    host.SetTypeValue(6);
    // Held as a copy, so that the comparison after the call is with the earlier state and not with
    // the list itself.
    const std::vector<int32_t> gestalts = host.Gestalts();
    group.DefineTDMGenera(&host, 0);
    EXPECT_EQ(host.TypeName(), "nb7 EQ");
    EXPECT_EQ(host.Gestalts(), gestalts);
    EXPECT_EQ(host.GetTypeValue(), 6);
    CEffectTypeMuSh card(FourCC("eqMS"), FourCC("3beq"), 1);
    card.CopySettingsFrom(host);
    group.DefineTDMGenera(&card, 0);
    EXPECT_EQ(card.Genera().size(), 1u);
}

} // namespace
