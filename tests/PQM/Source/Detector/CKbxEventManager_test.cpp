/*
 * Drives the list of detected and user-made hits through its public calls and reads back what it
 * decided. Records go in by position; their loudness, onset and similarity span ranges, and each
 * control position from 0 to 1 is mapped onto its range to give an absolute threshold. The
 * thresholds, the minimum separation and the user's own edits then decide which records are
 * included and what velocity they get. Since records are returned as copies, the tests change a
 * stored one by handing an edited copy back or by its id.
 */
#include "PQM/Source/Detector/CKbxEventManager.h"

#include "PQM/Source/Waveform/CKbxEventManagerDataSource.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace {

// NaN stands for a value that was not measured; it never compares equal, so the tests look for it
// with isnan.
const float c_nanf = std::nanf("");

SKbxEvent Detected(int64_t i_position, float i_loudness, float i_onset, float i_similarity = c_nanf,
    uint32_t i_flags = 0)
{
    SKbxEvent e = MakeEmptyTrigger();
    e.position = i_position;
    e.loudness = i_loudness;
    e.onset = i_onset;
    e.similarity = i_similarity;
    e.flags = i_flags;
    return e;
}

// Searches the main list, so excluded records are found too. A missing position fails the test but
// does not stop it, and the caller goes on with an empty record.
SKbxEvent At(CKbxEventManager& i_list, int64_t i_position)
{
    for (int32_t i = 0; i < i_list.GetCount(CKbxEventManager::e_mainList); ++i)
        if (i_list.GetEvent(i).position == i_position)
            return i_list.GetEvent(i);
    ADD_FAILURE() << "no record at " << i_position;
    return MakeEmptyTrigger();
}

std::vector<int64_t> Positions(CKbxEventManager& i_list)
{
    std::vector<int64_t> out;
    for (int32_t i = 0; i < i_list.GetCount(CKbxEventManager::e_mainList); ++i)
        out.push_back(i_list.GetEvent(i).position);
    return out;
}

}  // namespace

TEST(CKbxEventManager, StartsEmptyWithUnsetRanges)
{
    CKbxEventManager list;
    EXPECT_EQ(list.GetCount(CKbxEventManager::e_mainList), 0);
    EXPECT_TRUE(std::isnan(list.GetOnsetThreshold()));
    EXPECT_TRUE(std::isnan(list.GetLoudnessThreshold()));
    EXPECT_TRUE(std::isnan(list.GetSimilarityThreshold()));
    // A count of -1 means unknown, as opposed to a true count of zero. The index 7 names no
    // criterion and is answered without harm to the list.
    EXPECT_EQ(list.GetCountAbove(CKbxEventManager::e_onset), -1);
    EXPECT_EQ(list.GetCountAbove(7), -1);
    EXPECT_EQ(list.GetThreshold(7), 0.0);
    EXPECT_EQ(list.NormalizeThreshold(CKbxEventManager::e_onset, 0.5), -1.0);
    EXPECT_EQ(list.GetChangedRange(), (ZebDataBounds{0, 0}));
    EXPECT_FALSE(list.GetEvent(0).HasPosition());
    EXPECT_FALSE(list.GetNearestIncludedEvent(10).HasPosition());
    // With no records there is no place for a threshold, so the call returns 0 and the count stays
    // unknown.
    EXPECT_EQ(list.SetCountAbove(3, CKbxEventManager::e_onset), 0.0);
    EXPECT_EQ(list.GetCountAbove(CKbxEventManager::e_onset), -1);
}

TEST(CKbxEventManager, KeepsOneRecordPerPositionInOrder)
{
    CKbxEventManager list;
    list.AddEvents({Detected(300, 0, 1), Detected(100, 0, 1), Detected(200, 0, 1)});
    const SKbxEvent newer = Detected(200, 0.5f, 2);
    list.AddEvents({newer, Detected(50, 0, 1)});
    EXPECT_EQ(Positions(list), (std::vector<int64_t>{50, 100, 200, 300}));
    EXPECT_EQ(At(list, 200).id, newer.id);
    // The changed range grows over both batches: 300 came only with the first and 50 only with the
    // second. Its end is exclusive, hence 301.
    EXPECT_EQ(list.GetChangedRange(), (ZebDataBounds{50, 301}));
    // A user trigger on a stored position replaces the record there.
    list.AddEvent(100, 0.25f);
    EXPECT_EQ(Positions(list), (std::vector<int64_t>{50, 100, 200, 300}));
    EXPECT_EQ(At(list, 100).flags & SKbxEvent::e_forcedIn, uint32_t(SKbxEvent::e_forcedIn));
}

TEST(CKbxEventManager, ReferenceRecordsWidenRangesButAreNotStored)
{
    CKbxEventManager list;
    list.AddEvents({Detected(10, 2.0f, 5.0f, c_nanf, SKbxEvent::e_referenceOnly), Detected(20, 0.0f, 1.0f)});
    EXPECT_EQ(Positions(list), (std::vector<int64_t>{20}));
    const CKbxEventManager::SRanges r = list.GetRanges();
    // The reference records alone make the ranges while any are present.
    EXPECT_FLOAT_EQ(r.m_loudnessMax, 2.0f);
    // The lower end lies a little under the smallest value, 0.01 for loudness and 0.005 for onset.
    // The live record's loudness 0 and onset 1 would have pulled both ends far lower had they
    // counted.
    EXPECT_FLOAT_EQ(r.m_loudnessMin, 1.99f);
    EXPECT_FLOAT_EQ(r.m_onsetMax, 5.0f);
    EXPECT_FLOAT_EQ(r.m_onsetMin, 4.995f);
    // Not stored, so not in the changed range either.
    EXPECT_EQ(list.GetChangedRange(), (ZebDataBounds{20, 21}));
}

TEST(CKbxEventManager, ThresholdsDecideWithTheUserOffset)
{
    CKbxEventManager list;
    list.AddEvents({Detected(0, 0.0f, 1.0f), Detected(100, 0.5f, 1.0f), Detected(200, 1.0f, 1.0f)});
    // Loudness range [-0.01, 1]; position 0.5 puts the threshold at 0.495.
    list.SetLoudness(0.5);
    EXPECT_NEAR(list.GetLoudnessThreshold(), -0.01 + 1.01 * 0.5, 1e-6);
    EXPECT_TRUE(At(list, 0).flags & SKbxEvent::e_belowLoudness);
    EXPECT_FALSE(At(list, 100).flags & SKbxEvent::e_belowLoudness);
    EXPECT_EQ(list.GetCountAbove(CKbxEventManager::e_loudness), 2);
    EXPECT_EQ(list.GetCount(CKbxEventManager::e_loudnessView), 3);  // its own test does not keep them out
    // A view leaves out records that fail the other criteria, so the quiet record is missing here
    // while the loudness view still shows it.
    EXPECT_EQ(list.GetCount(CKbxEventManager::e_onsetView), 2);

    // The user's adjustment lifts the quiet record over the threshold and
    // forces it in; clearing forced-in leaves the offset deciding.
    const SKbxEvent quiet = At(list, 0);
    list.AdjustEventVelocity(quiet.id, 0.6f);
    SKbxEvent adjusted = list.GetEventById(quiet.id);
    EXPECT_FLOAT_EQ(adjusted.userOffset, 0.6f);
    EXPECT_TRUE(adjusted.IsIncluded());
    adjusted.flags &= ~uint32_t(SKbxEvent::e_forcedIn);
    adjusted.userOffset = 0.0f;
    // The copy has lost both the forced-in flag and the offset, so loudness 0 is again measured
    // against 0.495 and fails.
    ASSERT_TRUE(list.ModifyEvent(adjusted));
    EXPECT_FALSE(list.GetEventById(quiet.id).IsIncluded());
    EXPECT_EQ(list.GetEventById(quiet.id).velocity, 0);
}

TEST(CKbxEventManager, MinimumSeparationDropsTheWeakerOnset)
{
    // Each row gives three onsets, their positions and which records must be marked as too close
    // at a separation of 1000. In the last row the gaps are exactly 1000, which is already far
    // enough.
    struct {
        float onsets[3];
        int64_t positions[3];
        bool tooClose[3];
    } const cases[] = {
        // The first stays and marks the second through the carry; the third
        // is compared only with its own successor.
        {{3, 2, 1}, {0, 500, 900}, {false, true, false}},
        // Equal onsets: the earlier one goes.
        {{2, 2, 2}, {0, 500, 5000}, {true, false, false}},
        // Far enough apart: nobody goes.
        {{1, 2, 3}, {0, 1000, 2000}, {false, false, false}},
    };
    for (const auto& c : cases) {
        CKbxEventManager list;
        // Set before the records arrive, so adding them must apply the separation by itself.
        list.SetMinLength(1000);
        list.AddEvents({Detected(c.positions[0], 0, c.onsets[0]), Detected(c.positions[1], 0, c.onsets[1]),
            Detected(c.positions[2], 0, c.onsets[2])});
        for (int k = 0; k < 3; ++k) {
            const SKbxEvent e = At(list, c.positions[k]);
            EXPECT_EQ((e.flags & SKbxEvent::e_tooClose) != 0, c.tooClose[k]) << "record " << k;
            // A record dropped for closeness gets velocity 0, while a kept one never does, because
            // included velocities start at 256.
            EXPECT_EQ(e.velocity == 0, c.tooClose[k]) << "record " << k;
        }
    }
}

TEST(CKbxEventManager, VelocityMapsLoudnessAroundTheLevel)
{
    {
        // One included record: the centre of the span lands on the level.
        CKbxEventManager list;
        list.AddEvents({Detected(0, -1.3f, 1)});
        EXPECT_EQ(list.GetEvent(0).velocity, 256);  // level 0: never below 256
        list.SetLevel(0.7);
        // 0.7 of 32767 is 22936.9, which rounds to 22937; the loudness of -1.3 plays no part when
        // the span is a single point.
        EXPECT_EQ(list.GetEvent(0).velocity, uint16_t(std::lround(0.7 * 32767)));
    }
    {
        // Without compression the included span covers the full scale; with
        // full compression 1 / (range + 20) of it per unit of loudness.
        CKbxEventManager list;
        list.AddEvents({Detected(0, 0.0f, 1), Detected(100, 0.5f, 1), Detected(200, 1.0f, 1)});
        list.SetLevel(0.5);
        // Loudness 0 maps to the bottom of the scale and is lifted to 256, since 0 is kept for
        // excluded records.
        EXPECT_EQ(At(list, 0).velocity, 256);
        EXPECT_NEAR(At(list, 100).velocity, 16384, 1);
        EXPECT_EQ(At(list, 200).velocity, 32767);
        // The loudness range is about 1 wide, so one unit of loudness now spans about 1/21 of the
        // scale, some 1560 steps. The middle record stays at the level, as compression works
        // around the centre.
        list.SetCompression(1.0);
        EXPECT_NEAR(At(list, 100).velocity, 16384, 1);
        EXPECT_NEAR(At(list, 200).velocity - At(list, 0).velocity, 32767.0 / 21.0, 1.5);
        // Excluded records get 0; the included span shrinks to what is left.
        list.SetCompression(0.0);
        // The threshold becomes -0.01 + 1.01 * 0.9 = 0.899, so only the record of loudness 1 is
        // left and, being alone, it lands on the level.
        list.SetLoudness(0.9);
        EXPECT_EQ(At(list, 0).velocity, 0);
        EXPECT_EQ(At(list, 100).velocity, 0);
        EXPECT_NEAR(At(list, 200).velocity, 16384, 1);
    }
}

TEST(CKbxEventManager, CountAbovePlacesTheThresholdBetweenRecords)
{
    CKbxEventManager list;
    list.AddEvents({Detected(0, 0, 4), Detected(1000, 0, 3), Detected(2000, 0, 2), Detected(3000, 0, 1)});
    std::vector<double> emitted;
    // The signal reports the new control position, not the threshold, so the values collected here
    // lie between 0 and 1.
    list.OnsetPositionSignal().connect([&](double p) { emitted.push_back(p); });

    // Two records should stay, so the threshold goes midway between the second onset, 3, and the
    // third, 2.
    EXPECT_DOUBLE_EQ(list.SetCountAbove(2, CKbxEventManager::e_onset), 2.5);
    ASSERT_EQ(emitted.size(), 1u);
    // The onset range runs from 1 - 0.005 to 4, which puts 2.5 at 1.505 / 3.005, about 0.501.
    EXPECT_NEAR(emitted[0], (2.5 - 0.995) / (4.0 - 0.995), 1e-6);
    EXPECT_DOUBLE_EQ(list.GetPosition(CKbxEventManager::e_onset), emitted[0]);
    // Until the next threshold pass the threshold and count are unknown.
    EXPECT_TRUE(std::isnan(list.GetOnsetThreshold()));
    EXPECT_EQ(list.GetCountAbove(CKbxEventManager::e_onset), -1);
    // Called for the threshold pass it brings about. The repeat further down shows that the pass
    // runs even when the length is already 0.
    list.SetMinLength(0);
    EXPECT_NEAR(list.GetOnsetThreshold(), 2.5, 1e-5);
    EXPECT_EQ(list.GetCountAbove(CKbxEventManager::e_onset), 2);
    EXPECT_EQ(list.CountIncludedInRange({0, 4000}), 2);

    // Count 0 behaves as 1; a count of every record goes just below the
    // weakest.
    EXPECT_DOUBLE_EQ(list.SetCountAbove(0, CKbxEventManager::e_onset), 3.5);
    // 99 is cut to the four records there are, and the threshold goes one hundredth of the weakest
    // onset below it: 1 - 0.01 = 0.99.
    EXPECT_DOUBLE_EQ(list.SetCountAbove(99, CKbxEventManager::e_onset), 0.99);
    list.SetMinLength(0);
    EXPECT_EQ(list.GetCountAbove(CKbxEventManager::e_onset), 4);
}

TEST(CKbxEventManager, CountOfEveryRecordKeepsEveryRecordWhateverTheSign)
{
    CKbxEventManager list;
    // Similarity has no range until the list is told that a pattern was learned, so this must come
    // before its count can be set.
    list.SetLearned(true);
    list.AddEvents({Detected(0, -1.0f, 1, -0.5f), Detected(1000, -2.0f, 1, -1.0f)});
    // The step down is taken from the magnitude: -2 - 0.02 = -2.02. Scaling by 0.99 would give
    // -1.98, above the weakest record, and lose it.
    EXPECT_DOUBLE_EQ(list.SetCountAbove(2, CKbxEventManager::e_loudness), -2.02);
    // Similarity fails at the threshold itself, so the threshold goes below
    // the weakest value even when that value is negative.
    EXPECT_LT(list.SetCountAbove(2, CKbxEventManager::e_similarity), -1.0);
    list.SetMinLength(0);
    EXPECT_EQ(list.GetCountAbove(CKbxEventManager::e_loudness), 2);
    EXPECT_EQ(list.GetCountAbove(CKbxEventManager::e_similarity), 2);
    EXPECT_EQ(list.CountIncludedInRange({0, 2000}), 2);
}

TEST(CKbxEventManager, UserTriggersWithoutOnsetDoNotBreakTheOnsetView)
{
    CKbxEventManager list;
    list.AddEvents({Detected(0, 0, 2), Detected(1000, 0, 1)});
    // Nine user triggers, from 100 to 900, join the two detected records and make the eleven
    // counted in the view.
    for (int64_t p = 100; p < 1000; p += 100)
        list.AddEvent(p, 0.0f);  // onset NaN, forced in
    EXPECT_EQ(list.GetCount(CKbxEventManager::e_onsetView), 11);
    // Only the records with an onset can be counted above a threshold.
    EXPECT_DOUBLE_EQ(list.SetCountAbove(50, CKbxEventManager::e_onset), 0.99);
}

TEST(CKbxEventManager, SimilarityTakesPartOnlyWhileLearned)
{
    CKbxEventManager list;
    list.AddEvents({Detected(0, 0, 1, 0.5f), Detected(1000, 0, 1, c_nanf), Detected(2000, 0, 1, 0.1f)});
    EXPECT_EQ(list.GetCount(CKbxEventManager::e_similarityView), 0);
    EXPECT_TRUE(std::isnan(list.GetSimilarityThreshold()));
    // All three records are included although their similarities differ and one is NaN, because
    // nothing tests similarity yet.
    EXPECT_EQ(list.CountIncludedInRange({0, 3000}), 3);

    list.SetLearned(true);
    EXPECT_FLOAT_EQ(list.GetRanges().m_similarityMax, 0.5f);
    // The NaN record is left out of the range, which runs from 0.1 - 0.005 to 0.5.
    EXPECT_FLOAT_EQ(list.GetRanges().m_similarityMin, 0.095f);
    // At position 0 ("everything") the similarity tests nothing, so a NaN
    // similarity passes; above it a NaN similarity fails the test.
    EXPECT_FALSE(At(list, 1000).flags & SKbxEvent::e_belowSimilarity);
    EXPECT_FALSE(At(list, 0).flags & SKbxEvent::e_belowSimilarity);
    EXPECT_EQ(list.GetCount(CKbxEventManager::e_similarityView), 3);
    // Puts the threshold at 0.095 + 0.405 * 0.5 = 0.2975, so 0.5 passes while 0.1 and the NaN
    // fail.
    list.SetFiltering(0.5);
    EXPECT_TRUE(At(list, 1000).flags & SKbxEvent::e_belowSimilarity);
    EXPECT_TRUE(At(list, 2000).flags & SKbxEvent::e_belowSimilarity);
    EXPECT_EQ(list.GetCountAbove(CKbxEventManager::e_similarity), 1);

    // Leaving the learned state must bring back the records that similarity alone had excluded.
    list.SetLearned(false);
    EXPECT_EQ(list.CountIncludedInRange({0, 3000}), 3);
    EXPECT_EQ(list.GetCount(CKbxEventManager::e_similarityView), 0);
}

TEST(CKbxEventManager, GrowingRangesKeepTheAbsoluteThreshold)
{
    CKbxEventManager list;
    list.AddEvents({Detected(0, 0.0f, 1), Detected(100, 1.0f, 1)});
    list.SetLoudness(0.5);
    const double before = list.GetLoudnessThreshold();
    std::vector<double> emitted;
    list.LoudnessPositionSignal().connect([&](double p) { emitted.push_back(p); });
    // The loudness range grows from [-0.01, 1] to [-0.01, 3]. Keeping the threshold at 0.495 means
    // moving the position from 0.5 to 0.505 / 3.01, about 0.168, and telling listeners once.
    list.AddEvents({Detected(200, 3.0f, 1)});
    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_NEAR(emitted[0], (before + 0.01) / 3.01, 1e-6);
    EXPECT_NEAR(list.GetLoudnessThreshold(), before, 1e-6);
}

TEST(CKbxEventManager, RemovingEverythingUnsetsTheRangesButClearAllDoesNot)
{
    CKbxEventManager list;
    list.AddEvents({Detected(0, 0, 1)});
    list.ClearAll();
    EXPECT_EQ(list.GetCount(CKbxEventManager::e_mainList), 0);
    // Clearing the list leaves the thresholds in place, whereas deleting the last record below
    // unsets them; callers can tell the two apart by the NaN.
    EXPECT_FALSE(std::isnan(list.GetOnsetThreshold()));
    EXPECT_EQ(list.GetChangedRange(), (ZebDataBounds{0, 0}));

    list.AddEvents({Detected(5, 0, 1)});
    ASSERT_TRUE(list.DeleteEventById(list.GetEvent(0).id));
    EXPECT_TRUE(std::isnan(list.GetOnsetThreshold()));
    EXPECT_TRUE(std::isnan(list.GetLoudnessThreshold()));
    EXPECT_EQ(list.NormalizeThreshold(CKbxEventManager::e_loudness, 0.0), -1.0);
    // A newly made record has an id that the list does not hold, so nothing is deleted.
    EXPECT_FALSE(list.DeleteEventById(MakeEmptyTrigger().id));
}

TEST(CKbxEventManager, NearestIncludedPrefersTheEarlierOnATie)
{
    CKbxEventManager list;
    list.AddEvents({Detected(100, 0, 1), Detected(200, 0, 1), Detected(300, 0, 1)});
    // Excluded records are stepped over.
    CKbxEventManager list2;
    list2.AddEvents({Detected(100, 0, 5), Detected(200, 0, 1), Detected(300, 0, 5)});
    // The onset threshold becomes 0.995 + 4.005 * 0.5 = 2.9975, which shuts out the record of
    // onset 1 at 200.
    list2.SetSensitivity(0.5);
    ASSERT_FALSE(At(list2, 200).IsIncluded());
    // Both neighbours are 100 away and the earlier wins; one frame later, the record at 300 is
    // nearer by two.
    EXPECT_EQ(list2.GetNearestIncludedEvent(200).position, 100);
    EXPECT_EQ(list2.GetNearestIncludedEvent(201).position, 300);
    EXPECT_EQ(list2.GetNearestIncludedEvent(-50).position, 100);
    EXPECT_EQ(list2.GetNearestIncludedEvent(1000000).position, 300);
    EXPECT_EQ(list.GetNearestIncludedEvent(150).position, 100);
    EXPECT_EQ(list.GetNearestIncludedEvent(151).position, 200);
}

TEST(CKbxEventManager, UserTriggerTakesTheMeanLoudnessOfItsNeighbours)
{
    CKbxEventManager list;
    list.AddEvents({Detected(100, 1.0f, 1), Detected(200, 3.0f, 1)});
    // The new trigger averages the measured loudness of its neighbours, (1 + 3) / 2 = 2. With this
    // offset included it would be 2.25.
    list.AdjustEventVelocity(At(list, 100).id, 0.5f);  // not counted
    // A NaN loudness asks the list to work one out from the neighbours.
    ASSERT_TRUE(list.AddEvent(150, c_nanf));
    const SKbxEvent added = At(list, 150);
    EXPECT_FLOAT_EQ(added.loudness, 2.0f);
    EXPECT_TRUE(std::isnan(added.onset));
    EXPECT_EQ(added.similarity, 0.0f);
    EXPECT_EQ(added.flags, uint32_t(SKbxEvent::e_forcedIn | SKbxEvent::e_userEdited));
    EXPECT_GE(added.velocity, 256);
    // Past the last one there is a single neighbour; in an empty list, none.
    list.AddEvent(500, c_nanf);
    EXPECT_FLOAT_EQ(At(list, 500).loudness, 3.0f);
    CKbxEventManager empty;
    empty.AddEvent(7, c_nanf);
    // With no neighbours to average, the loudness falls back to 0, so NaN does not end up in the
    // record.
    EXPECT_EQ(empty.GetEvent(0).loudness, 0.0f);
}

TEST(CKbxEventManager, ModifyResortsOnlyWhenARecordPassesANeighbour)
{
    CKbxEventManager list;
    list.AddEvents({Detected(100, 0, 1), Detected(200, 0, 1), Detected(300, 0, 1)});
    SKbxEvent e = At(list, 200);
    // 220 still lies between 100 and 300, so the record keeps its index; 350 below passes 300 and
    // changes the order.
    e.position = 220;
    ASSERT_TRUE(list.ModifyEvent(e));
    EXPECT_EQ(Positions(list), (std::vector<int64_t>{100, 220, 300}));
    EXPECT_EQ(list.IndexOf(e, CKbxEventManager::e_mainList), 1);
    e.position = 350;
    ASSERT_TRUE(list.ModifyEvent(e));
    EXPECT_EQ(Positions(list), (std::vector<int64_t>{100, 300, 350}));
    EXPECT_EQ(list.IndexOf(e, CKbxEventManager::e_mainList), 2);
    // Moved onto a stored position, the moved record stays, alone.
    e.position = 100;
    ASSERT_TRUE(list.ModifyEvent(e));
    EXPECT_EQ(Positions(list), (std::vector<int64_t>{100, 300}));
    EXPECT_EQ(At(list, 100).id, e.id);
    // A record whose id is not in the list cannot be modified, and it is not added instead.
    EXPECT_FALSE(list.ModifyEvent(MakeEmptyTrigger()));
    EXPECT_EQ(list.IndexOf(MakeEmptyTrigger(), CKbxEventManager::e_mainList), -1);
    // The index 5 names no view, and gives the same -1 as a record that is not found.
    EXPECT_EQ(list.IndexOf(e, 5), -1);
}

TEST(CKbxEventManager, RangeQueriesAndErasing)
{
    CKbxEventManager list;
    list.AddEvents({Detected(0, 0, 5), Detected(100, 1, 1), Detected(200, 2, 5), Detected(300, 3, 5)});
    list.SetSensitivity(0.5);  // excludes the record at 100
    list.SetLevel(0.5);
    ASSERT_FALSE(At(list, 100).IsIncluded());

    const std::vector<SKbxEvent> inRange = list.GetEventsInRange({100, 300});
    // The range includes its start and excludes its end. The record at 100 is inside but excluded
    // by its onset, and the one at 300 lies just outside.
    ASSERT_EQ(inRange.size(), 1u);
    EXPECT_EQ(inRange[0].position, 200);
    EXPECT_EQ(list.CountIncludedInRange({0, 301}), 3);

    const ZebMinMax included = list.GetIncludedSource()->GetMinMax({0, 400});
    // The included loudness runs from 0 to 3, so at level 0.5 its ends take the lowest and highest
    // velocities, 256 and 32767.
    EXPECT_EQ(included.m_min, 256.0);
    EXPECT_EQ(included.m_max, 32767.0);
    // The source of all records also shows excluded ones, with velocity 0; the included source has
    // nothing at all between 50 and 150.
    EXPECT_EQ(list.GetAllSource()->GetMinMax({50, 150}).m_min, 0.0);
    EXPECT_TRUE(list.GetIncludedSource()->GetMinMax({50, 150}).IsEmpty());
    EXPECT_EQ(list.GetAllSource()->GetRange(), (ZebDataBounds{0, 301}));
    EXPECT_EQ(list.GetAllSource()->GetSampleRate(), 0);
    EXPECT_TRUE(std::isnan(list.GetAllSource()->GetValue(100, 0)));

    EXPECT_EQ(list.EraseEventsInRange({300, 300}, false), 0);
    // With true only included records are erased, so 0 and 200 go and the excluded one at 100
    // stays. With false below, inclusion does not matter.
    EXPECT_EQ(list.EraseEventsInRange({0, 250}, true), 2);
    EXPECT_EQ(Positions(list), (std::vector<int64_t>{100, 300}));
    EXPECT_EQ(list.EraseEventsInRange({0, 1000}, false), 2);
    // Erasing the last records unsets the ranges, just as deleting the last one by id does.
    EXPECT_TRUE(std::isnan(list.GetOnsetThreshold()));
}

TEST(CKbxEventManager, IteratesAndStepsOverAudibleRecords)
{
    CKbxEventManager list;
    list.AddEvents({Detected(0, 0, 5), Detected(100, 0, 1), Detected(200, 0, 5)});
    list.SetSensitivity(0.5);
    SKbxEvent e{};
    list.RestartIteration();
    ASSERT_TRUE(list.NextIncluded(e));
    EXPECT_EQ(e.position, 0);
    ASSERT_TRUE(list.NextIncluded(e));
    EXPECT_EQ(e.position, 200);
    EXPECT_FALSE(list.NextIncluded(e));
    // Once past the end the iteration stays there until it is restarted, rather than wrapping
    // round to the first record.
    EXPECT_FALSE(list.NextIncluded(e));
    list.RestartIteration();
    ASSERT_TRUE(list.NextIncluded(e));
    EXPECT_EQ(e.position, 0);

    SKbxEvent probe = At(list, 0);
    // The search starts from the record passed in and overwrites it with the one found, stepping
    // over the excluded record at 100.
    ASSERT_TRUE(list.FindNextAudible(probe));
    EXPECT_EQ(probe.position, 200);
    EXPECT_FALSE(list.FindNextAudible(probe));
    // A failed search leaves an empty record in the argument, so the probe has to be loaded again
    // before searching backwards.
    EXPECT_FALSE(probe.HasPosition());
    probe = At(list, 200);
    ASSERT_TRUE(list.FindPreviousAudible(probe));
    EXPECT_EQ(probe.position, 0);
    EXPECT_FALSE(list.FindPreviousAudible(probe));
}

TEST(CKbxEventManager, SettersIgnoreNaNAndUnchangedValues)
{
    CKbxEventManager list;
    list.AddEvents({Detected(0, 0, 1), Detected(100, 1, 2)});
    list.SetSensitivity(0.75);
    const double threshold = list.GetOnsetThreshold();
    list.SetSensitivity(std::nan(""));
    EXPECT_DOUBLE_EQ(list.GetPosition(CKbxEventManager::e_onset), 0.75);
    EXPECT_DOUBLE_EQ(list.GetOnsetThreshold(), threshold);
    // Turning the threshold back into a position gives the control's value again: 0.995 + 1.005 *
    // 0.75 is about 1.749, and that maps to 0.75.
    EXPECT_NEAR(list.NormalizeThreshold(CKbxEventManager::e_onset, threshold), 0.75, 1e-6);
    // Thresholds outside the range are held at its ends, while -1 is returned where no position
    // can be worked out, for a NaN or an unset range.
    EXPECT_EQ(list.NormalizeThreshold(CKbxEventManager::e_onset, 100.0), 1.0);
    EXPECT_EQ(list.NormalizeThreshold(CKbxEventManager::e_onset, -100.0), 0.0);
    EXPECT_EQ(list.NormalizeThreshold(CKbxEventManager::e_onset, std::nan("")), -1.0);
    // Nothing was learned, so similarity has no range to place the value in.
    EXPECT_EQ(list.NormalizeThreshold(CKbxEventManager::e_similarity, 0.0), -1.0);
}

TEST(CKbxEventManager, ClearDetectedKeepsTheUsersRecordsAndTheirHits)
{
    CKbxEventManager list;
    list.AddEvents({Detected(100, 1.0f, 1), Detected(200, 1.0f, 1), Detected(300, 1.0f, 1), Detected(400, 1.0f, 1)});
    list.AddEvent(250, c_nanf);
    SKbxEvent moved = At(list, 300);
    moved.position = 330;
    ASSERT_TRUE(list.ModifyEvent(moved));
    list.AdjustEventVelocity(At(list, 400).id, 0.5f);
    // Drops only 100 and 200. The added, the moved and the adjusted record all count as the user's
    // and stay.
    list.ClearDetected();
    EXPECT_EQ(Positions(list), (std::vector<int64_t>{250, 330, 400}));

    // The same hits found again: the user's positions, and where a record
    // was moved from, stay the user's; the others come back.
    list.AddEvents({Detected(100, 1.0f, 1), Detected(250, 1.0f, 1), Detected(300, 1.0f, 1), Detected(400, 1.0f, 1)});
    // Only 100 comes back. 250 and 400 are already the user's, and 300 is remembered as the place
    // the record now at 330 was moved from.
    EXPECT_EQ(Positions(list), (std::vector<int64_t>{100, 250, 330, 400}));
    EXPECT_EQ(At(list, 330).id, moved.id);
    // Within the minimum separation counts as the same hit.
    list.SetMinLength(20);
    // 340 is 10 frames from the user's record at 330 and is taken for the same hit; 360 is 30
    // away, beyond the separation of 20, and is stored.
    list.AddEvents({Detected(340, 1.0f, 1), Detected(360, 1.0f, 1)});
    EXPECT_EQ(Positions(list), (std::vector<int64_t>{100, 250, 330, 360, 400}));
    // Starting over forgets it all.
    list.ClearAll();
    // Position 300 was refused while the move was remembered, so its being stored now shows that
    // the memory is gone too.
    list.AddEvents({Detected(300, 1.0f, 1)});
    EXPECT_EQ(Positions(list), (std::vector<int64_t>{300}));
}

// At its "everything" end (position 0, the control at 1.0) a detection
// setting tests nothing: a second analysis whose records lie below the first
// one's range, and a gated run whose live records lie below the
// reference-only range, keep every record. At the other end (position 1)
// the loudness setting keeps the loudest record, also where the range's
// single-precision width would put the threshold above it.
TEST(CKbxEventManager, AtTheirExtremesTheDetectionSettingsExcludeNothingOrKeepTheLoudest)
{
    // An empty list answers false, so a case in which no record was stored cannot pass by
    // accident.
    auto allIncluded = [](CKbxEventManager& i_list) {
        for (int32_t i = 0; i < i_list.GetCount(CKbxEventManager::e_mainList); ++i)
            if (!i_list.GetEvent(i).IsIncluded())
                return false;
        return i_list.GetCount(CKbxEventManager::e_mainList) > 0;
    };
    {
        SCOPED_TRACE("a second analysis");
        CKbxEventManager list;
        list.AddEvents({Detected(10000, -1.0f, 0.5f), Detected(20000, -0.5f, 0.9f)});
        ASSERT_TRUE(allIncluded(list));
        // Both records lie below the first range, whose lower ends were -1.01 and 0.495. A
        // threshold held at its old value would exclude them, so at position 0 it has to follow
        // the range down.
        list.AddEvents({Detected(30000, -3.0f, 0.1f), Detected(40000, -2.0f, 0.2f)});
        EXPECT_EQ(list.GetCount(CKbxEventManager::e_mainList), 4);
        EXPECT_TRUE(allIncluded(list));
        EXPECT_LE(list.GetLoudnessThreshold(), -3.0);
    }
    {
        SCOPED_TRACE("a gated run");
        CKbxEventManager list;
        list.AddEvents({Detected(10000, -0.5f, 0.9f, c_nanf, SKbxEvent::e_referenceOnly),
                        Detected(30000, -0.2f, 0.8f, c_nanf, SKbxEvent::e_referenceOnly),
                        Detected(10005, -2.0f, 0.3f), Detected(30005, -1.5f, 0.2f)});
        EXPECT_EQ(list.GetCount(CKbxEventManager::e_mainList), 2);
        // The reference records put the lower ends at -0.51 and 0.795, well above both live
        // records, which must be included all the same.
        EXPECT_TRUE(allIncluded(list));
    }
    {
        SCOPED_TRACE("loudness at position 1");
        // Two loudness values whose range width in single precision ends
        // above the loudest (checked here, independently of the list).
        const float quiet = -0.25423765182495117f, loud = 0.27518483996391296f;
        const float lowEnd = quiet - 0.01f;
        // Confirms that these two values really show the rounding, since with others the test
        // could pass without exercising it.
        ASSERT_GT(double(lowEnd) + double(float(loud - lowEnd)), double(loud));
        CKbxEventManager list;
        list.AddEvents({Detected(10000, quiet, 0.5f), Detected(20000, loud, 0.6f)});
        list.SetLoudness(1.0);
        EXPECT_FALSE(At(list, 10000).IsIncluded());
        EXPECT_TRUE(At(list, 20000).IsIncluded());
        // The threshold must be the loudest value itself, not merely near it. A record exactly at
        // the loudness threshold passes, unlike with similarity, so the loudest one stays in.
        EXPECT_EQ(list.GetLoudnessThreshold(), double(loud));
    }
}
