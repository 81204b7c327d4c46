/*
 * Builds empty trigger records, numbers them from one process-wide counter, and supplies the
 * comparisons that sort and match them. Making an empty record advances that counter, so it also
 * uses up an id. The NaN-last orderings differ only in the field they pass to one shared helper.
 */
#include "PQM/Source/Detector/SKbxEvent.h"

#include <cmath>

// Shared by every instance in the process; never reset, never saved.
int32_t g_nextTriggerId = 0;

int32_t NextTriggerId()
{
    // Tested before the increment, because stepping past the largest signed value would be
    // undefined behaviour.
    if (g_nextTriggerId == std::numeric_limits<int32_t>::max() || g_nextTriggerId < 0)
        g_nextTriggerId = 0;
    return ++g_nextTriggerId;
}

SKbxEvent MakeEmptyTrigger()
{
    const float nan = c_kbxNoValue;
    SKbxEvent e{};
    e.position = c_kbxNoPosition;
    e.loudness = 0.0f;
    e.loudnessNorm = nan;
    e.onset = nan;
    e.onsetNorm = nan;
    e.similarity = 0.0f;
    e.similarityNorm = nan;
    e.velocity = 0;
    e.userOffset = 0.0f;
    e.id = NextTriggerId();
    // With no bits set, IsIncluded() answers true even for this empty record; HasPosition() tells
    // it apart.
    e.flags = 0;
    return e;
}

bool TriggerPositionLess(const SKbxEvent& i_a, const SKbxEvent& i_b) { return i_a.position < i_b.position; }
bool TriggerOnsetGreater(const SKbxEvent& i_a, const SKbxEvent& i_b) { return i_a.onset > i_b.onset; }
bool TriggerLoudnessGreater(const SKbxEvent& i_a, const SKbxEvent& i_b) { return i_a.loudness > i_b.loudness; }
bool TriggerSimilarityGreater(const SKbxEvent& i_a, const SKbxEvent& i_b) { return i_a.similarity > i_b.similarity; }
bool TriggerSameId(const SKbxEvent& i_a, const SKbxEvent& i_b) { return i_a.id == i_b.id; }

namespace {
bool GreaterNaNLast(float i_a, float i_b)
{
    // Testing the left side first makes two NaNs equivalent: 3, NaN, 5 sorts to 5, 3, NaN.
    if (std::isnan(i_a))
        return false;
    if (std::isnan(i_b))
        return true;
    return i_a > i_b;
}
}

bool TriggerOnsetGreaterNaNLast(const SKbxEvent& i_a, const SKbxEvent& i_b) { return GreaterNaNLast(i_a.onset, i_b.onset); }
bool TriggerLoudnessGreaterNaNLast(const SKbxEvent& i_a, const SKbxEvent& i_b)
{
    return GreaterNaNLast(i_a.loudness, i_b.loudness);
}
bool TriggerSimilarityGreaterNaNLast(const SKbxEvent& i_a, const SKbxEvent& i_b)
{
    return GreaterNaNLast(i_a.similarity, i_b.similarity);
}
