/*
 * Holds the drum hits as a list of records sorted by position, decides which of them take part,
 * and gives those a velocity. Settings are positions within the measured range of a feature; a
 * pass turns them into absolute thresholds, marks the records that fail, thins out the ones lying
 * too close, scales velocities over what remains, and copies the records into one sorted view per
 * feature. The steps must run in that order, because each reads what the one before wrote. When a
 * range changes, the threshold is kept and its position moves instead, which listeners hear
 * through a signal. Lookups by position rely on the sort order, so edits restore it before the
 * pass runs.
 */
#include "PQM/Source/Detector/CKbxEventManager.h"

#include "Common/QPlugIn/QPlugInMath.h"
#include "PQM/Source/Waveform/CKbxEventManagerDataSource.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// Distance between two positions without overflow.
uint64_t Distance(int64_t i_a, int64_t i_b)
{
    // Subtracting after the cast to unsigned wraps correctly, so the result is exact even between
    // the lowest and the highest int64_t, where a signed difference would overflow.
    return i_a > i_b ? uint64_t(i_a) - uint64_t(i_b) : uint64_t(i_b) - uint64_t(i_a);
}

bool InRange(const SKbxEvent& i_event, const ZebDataBounds& i_range)
{
    return i_range.m_start <= i_event.position && i_event.position < i_range.m_end;
}

// The user's offset counts here, so ranges, threshold tests and velocities follow a hit that was
// made louder or softer by hand.
float LoudnessValue(const SKbxEvent& i_event) { return i_event.loudness + i_event.userOffset; }

// The absolute threshold at a position of a feature's range. At position 1
// it is the range's top itself: the width, taken in single precision, could
// put it above the top and exclude the record the range was taken from.
double ThresholdAt(float i_min, float i_max, float i_width, double i_position)
{
    if (i_position >= 1.0)
        return double(i_max);
    // With a range of -30 to -10 and position 0.25 this gives -30 + 20 * 0.25 = -25.
    return double(i_min) + double(i_width) * i_position;
}

float FeatureValue(const SKbxEvent& i_event, int32_t i_feature)
{
    switch (i_feature) {
    case CKbxEventManager::e_onset: return i_event.onset;
    case CKbxEventManager::e_loudness: return i_event.loudness;
    default: return i_event.similarity;
    }
}

// Admission to the view of one feature: forced in, or no decision bit set
// apart from the one that feature's own threshold decides.
bool AdmitsTo(const SKbxEvent& i_event, uint32_t i_ownBit)
{
    if (i_event.flags & SKbxEvent::e_forcedIn)
        return true;
    // Masking out the feature's own bit keeps records in its view that only its own threshold
    // rejects. SetCountAbove needs them there, since asking for a higher count means reaching
    // below the present threshold.
    return (i_event.flags & SKbxEvent::e_decisionBits & ~i_ownBit) == 0;
}

void SetBit(uint32_t& io_flags, uint32_t i_bit, bool i_on)
{
    if (i_on)
        io_flags |= i_bit;
    else
        io_flags &= ~i_bit;
}

}  // namespace

CKbxEventManager::CKbxEventManager()
    : m_onset{0.0, c_kbxNotComputed, -1},
      m_loudness{0.0, c_kbxNotComputed, -1},
      m_similarity{0.0, c_kbxNotComputed, -1},
      m_compression{0.0, c_kbxNotComputed, -1},
      m_level{0.0, c_kbxNotComputed, -1},
      m_ranges{},
      m_changedRange{0, 0},
      m_includedSource(std::make_unique<CKbxEventManagerDataSource>(this, true)),
      m_allSource(std::make_unique<CKbxEventManagerDataSource>(this, false))
{
    // The zeros from m_ranges{} would look like a measured range to RangesSet, so the unset
    // markers have to be written before anything asks.
    ResetRanges();
}

// Defined here, where the data source class is complete, because the owning pointers need its
// destructor.
CKbxEventManager::~CKbxEventManager() = default;

CKbxEventManagerDataSource* CKbxEventManager::GetIncludedSource() { return m_includedSource.get(); }
CKbxEventManagerDataSource* CKbxEventManager::GetAllSource() { return m_allSource.get(); }
ZebDataBounds CKbxEventManager::GetChangedRange() { return m_changedRange; }
double CKbxEventManager::GetValueAt(int64_t, int32_t) { return c_zebNoValue; }

// Starts at the first record of the range by binary search and stops at its end. Excluded records
// carry velocity 0, so without i_includedOnly they pull the minimum down to 0. If nothing matches,
// the answer is a default ZebMinMax.
ZebMinMax CKbxEventManager::GetVelocityRange(const ZebDataBounds& i_range, bool i_includedOnly)
{
    ZebMinMax answer;
    for (size_t i = LowerBound(i_range.m_start); i < m_events.size() && m_events[i].position < i_range.m_end; ++i) {
        const SKbxEvent& e = m_events[i];
        if (i_includedOnly && !e.IsIncluded())
            continue;
        answer.m_min = std::min(answer.m_min, double(e.velocity));
        answer.m_max = std::max(answer.m_max, double(e.velocity));
    }
    return answer;
}

// ---- settings

void CKbxEventManager::SetLearned(bool i_learned)
{
    if (i_learned == m_learned)
        return;
    m_learned = i_learned;
    // ComputeRanges looks at similarity only while learned, so the ranges must be measured again
    // along with the flags.
    RunChain(true);
}

bool CKbxEventManager::SetThresholdPosition(SSetting& io_setting, double i_position)
{
    // A NaN position is refused because it would turn the threshold into NaN and never compare
    // equal to itself. An unchanged position answers false, which spares the callers a pass and
    // ends a loop in which a listener hands back the position it was just told.
    if (std::isnan(i_position) || i_position == io_setting.m_position)
        return false;
    io_setting.m_position = i_position;
    // Threshold and count belong to the old position; both stay marked as unknown until the next
    // pass fills them in.
    io_setting.m_threshold = c_kbxNotComputed;
    io_setting.m_count = -1;
    return true;
}

void CKbxEventManager::SetSensitivity(double i_position)
{
    // The records have not changed, so their ranges still hold and only the flags and velocities
    // need computing again.
    if (SetThresholdPosition(m_onset, i_position))
        RunChain(false);
}

void CKbxEventManager::SetLoudness(double i_position)
{
    if (SetThresholdPosition(m_loudness, i_position))
        RunChain(false);
}

void CKbxEventManager::SetFiltering(double i_position)
{
    if (SetThresholdPosition(m_similarity, i_position))
        RunChain(false);
}

void CKbxEventManager::SetMinLength(int32_t i_samples)
{
    // Negative values are accepted and act as 0 in the threshold pass, where no pair is then too
    // close.
    m_minSeparation = i_samples;
    RunChain(false);
}

void CKbxEventManager::SetCompression(double i_position)
{
    // Compression and level shape velocities only. They decide nothing about which records take
    // part, so the threshold pass is not needed.
    if (SetThresholdPosition(m_compression, i_position))
        RecomputeVelocities();
}

void CKbxEventManager::SetLevel(double i_position)
{
    if (SetThresholdPosition(m_level, i_position))
        RecomputeVelocities();
}

double CKbxEventManager::GetPosition(int32_t i_feature) const
{
    switch (i_feature) {
    case e_onset: return m_onset.m_position;
    case e_loudness: return m_loudness.m_position;
    case e_similarity: return m_similarity.m_position;
    default: return c_kbxNotComputed;
    }
}

// ---- thresholds

bool CKbxEventManager::RangesSet() const
{
    // A minimum still at its marker means that no record has been measured since the last reset.
    // ComputeRanges starts its minima at 1000, so a measured range never holds the marker.
    return m_ranges.m_loudnessMin != c_kbxFloatMax && m_ranges.m_onsetMin != c_kbxFloatMax;
}

bool CKbxEventManager::SimilarityRangeSet() const { return m_ranges.m_similarityMin != c_kbxFloatMax; }

void CKbxEventManager::ResetRanges()
{
    // Maxima start low and minima high, so that the first WidenRanges takes over the measured
    // values through plain max and min.
    m_ranges.m_loudnessMax = -c_kbxFloatMax;
    m_ranges.m_loudnessMin = c_kbxFloatMax;
    m_ranges.m_onsetMax = 0.0f;
    m_ranges.m_onsetMin = c_kbxFloatMax;
    m_ranges.m_similarityMax = c_kbxFloatMin;
    m_ranges.m_similarityMin = c_kbxFloatMax;
}

double CKbxEventManager::GetOnsetThreshold() { return RangesSet() ? m_onset.m_threshold : c_kbxNotComputed; }
double CKbxEventManager::GetLoudnessThreshold() { return RangesSet() ? m_loudness.m_threshold : c_kbxNotComputed; }
double CKbxEventManager::GetSimilarityThreshold() { return SimilarityRangeSet() ? m_similarity.m_threshold : c_kbxNotComputed; }

double CKbxEventManager::GetThreshold(int32_t i_feature)
{
    switch (i_feature) {
    case e_onset: return GetOnsetThreshold();
    case e_loudness: return GetLoudnessThreshold();
    case e_similarity: return GetSimilarityThreshold();
    default: return 0.0;
    }
}

double CKbxEventManager::NormalizeThreshold(int32_t i_feature, double i_value)
{
    // -1 means that there is no answer: the value is NaN, nothing has been measured yet, or the
    // feature is unknown.
    if (std::isnan(i_value) || !RangesSet())
        return -1.0;
    switch (i_feature) {
    case e_onset: return NormalizeClamped(i_value, m_ranges.m_onsetMin, m_ranges.m_onsetMax);
    case e_loudness: return NormalizeClamped(i_value, m_ranges.m_loudnessMin, m_ranges.m_loudnessMax);
    case e_similarity:
        if (!SimilarityRangeSet())
            return -1.0;
        return NormalizeClamped(i_value, m_ranges.m_similarityMin, m_ranges.m_similarityMax);
    default: return -1.0;
    }
}

CKbxEventManager::SSetting* CKbxEventManager::SettingOf(int32_t i_feature)
{
    switch (i_feature) {
    case e_onset: return &m_onset;
    case e_loudness: return &m_loudness;
    case e_similarity: return &m_similarity;
    default: return nullptr;
    }
}

std::vector<SKbxEvent>* CKbxEventManager::ViewOf(int32_t i_list)
{
    // SetCountAbove passes a feature number here and uses the result without a null check. The
    // view numbers must therefore stay equal to the feature numbers.
    switch (i_list) {
    case e_mainList: return &m_events;
    case e_onsetView: return &m_onsetView;
    case e_loudnessView: return &m_loudnessView;
    case e_similarityView: return &m_similarityView;
    default: return nullptr;
    }
}

const std::vector<SKbxEvent>* CKbxEventManager::ViewOf(int32_t i_list) const
{
    // The cast only selects a member; nothing is modified, and the result is const again.
    return const_cast<CKbxEventManager*>(this)->ViewOf(i_list);
}

int32_t CKbxEventManager::GetCountAbove(int32_t i_feature)
{
    const SSetting* setting = SettingOf(i_feature);
    return setting ? setting->m_count : -1;
}

// Sets the threshold so that about i_count records of the view lie above it, by placing it halfway
// between the last one wanted and the next. For onsets 0.9, 0.6 and 0.2 and a count of 2 it
// becomes 0.6 + (0.2 - 0.6) * 0.5 = 0.4. The records' flags follow at the next threshold pass.
double CKbxEventManager::SetCountAbove(int32_t i_count, int32_t i_feature)
{
    SSetting* setting = SettingOf(i_feature);
    if (!setting)
        return 0.0;
    const std::vector<SKbxEvent>& view = *ViewOf(i_feature);
    // Records without a value of the feature sort last and pass its test
    // whatever the threshold, so a count can only reach the ones with values.
    size_t m = 0;
    while (m < view.size() && !std::isnan(FeatureValue(view[m], i_feature)))
        ++m;
    if (m == 0)
        return 0.0;
    // A count of 0 or less is taken as 1, and one beyond the records with values as their number
    // m. At n == m there is no next record, so i and j coincide and the branch below picks the
    // threshold.
    const size_t n = size_t(std::clamp<int64_t>(i_count, 1, int64_t(m)));
    const size_t i = n - 1;
    const size_t j = n == m ? m - 1 : n;
    const double vi = FeatureValue(view[i], i_feature);
    const double vj = FeatureValue(view[j], i_feature);
    double threshold = vi + (vj - vi) * 0.5;
    if (i == j) {
        // Every record: just below the weakest, whatever its sign. The
        // similarity test fails a value equal to the threshold, so it must
        // end strictly below.
        threshold = vi - std::fabs(vi) * 0.01;
        // At a weakest value of 0 the 1 % step is 0 as well, so a fixed step is used. Otherwise
        // 0.5 gives 0.495, and -30 gives -30.3.
        if (!(threshold < vi))
            threshold = vi - 1e-6;
    }
    setting->m_threshold = threshold;
    // Must follow the assignment, because it derives the new position from the stored threshold.
    // It may then mark that threshold as not computed, which is why the local value is returned.
    RenormaliseSetting(i_feature);
    return threshold;
}

// Converts the kept absolute threshold into a position within the present range, the reverse of
// ThresholdAt. A threshold of 0.5 sits at 0.5 in a range of 0 to 1 and at 0.25 once the range is 0
// to 2. The result is not clamped: a threshold below the range gives a negative position, which
// the threshold pass treats like 0 and does not test.
void CKbxEventManager::RenormaliseSetting(int32_t i_feature)
{
    SSetting* setting = SettingOf(i_feature);
    // Without measured ranges or a computed threshold there is nothing to convert, and the
    // position stays as it was set.
    if (!setting || !RangesSet() || std::isnan(setting->m_threshold))
        return;
    if (i_feature == e_similarity && !m_learned)
        return;
    float lo = 0.0f, hi = 0.0f;
    PositionSignal* signal = nullptr;
    switch (i_feature) {
    case e_onset:
        lo = m_ranges.m_onsetMin, hi = m_ranges.m_onsetMax, signal = &m_onsetPositionSignal;
        break;
    case e_loudness:
        lo = m_ranges.m_loudnessMin, hi = m_ranges.m_loudnessMax, signal = &m_loudnessPositionSignal;
        break;
    default:
        lo = m_ranges.m_similarityMin, hi = m_ranges.m_similarityMax, signal = &m_similarityPositionSignal;
        break;
    }
    // The same single-precision width the threshold pass uses, so that an
    // unchanged range gives back the position it was computed from.
    const double p = (setting->m_threshold - double(lo)) / double(hi - lo);
    // NaN arises when the range has no width and the threshold lies on it. An unchanged position
    // is not announced, and its threshold and count remain valid.
    if (std::isnan(p) || p == setting->m_position)
        return;
    setting->m_position = p;
    setting->m_threshold = c_kbxNotComputed;
    setting->m_count = -1;
    // Emitted last, so that a listener reading the setting, or passing p back to the setter,
    // already finds the new position stored.
    signal->emit(p);
}

// ---- ranges

CKbxEventManager::SRanges CKbxEventManager::ComputeRanges(const std::vector<SKbxEvent>& i_events) const
{
    // If reference records are present, they alone define the ranges and the others are passed
    // over below.
    const bool anyReference = std::any_of(i_events.begin(), i_events.end(),
        [](const SKbxEvent& e) { return (e.flags & SKbxEvent::e_referenceOnly) != 0; });
    SRanges r{-1000.0f, 1000.0f, 0.000000001f, 1000.0f, -c_kbxFloatMax, c_kbxFloatMax};
    bool anySimilarity = false;
    for (const SKbxEvent& e : i_events) {
        if (anyReference && !(e.flags & SKbxEvent::e_referenceOnly))
            continue;
        // A NaN loudness or onset fails both comparisons, so it leaves the range as it was.
        const float loudness = LoudnessValue(e);
        if (loudness > r.m_loudnessMax)
            r.m_loudnessMax = loudness;
        if (loudness < r.m_loudnessMin)
            r.m_loudnessMin = loudness;
        if (e.onset > r.m_onsetMax)
            r.m_onsetMax = e.onset;
        if (e.onset < r.m_onsetMin)
            r.m_onsetMin = e.onset;
        if (m_learned && !std::isnan(e.similarity)) {
            anySimilarity = true;
            r.m_similarityMax = std::max(r.m_similarityMax, e.similarity);
            r.m_similarityMin = std::min(r.m_similarityMin, e.similarity);
        }
    }
    // Lowering the minima puts the weakest record slightly above position 0 and gives a range from
    // a single record some width. One hit at loudness -20 yields -20.01 to -20; without the margin
    // the threshold pass would divide by zero.
    r.m_loudnessMin -= 0.01f;
    r.m_onsetMin -= 0.005f;
    if (anySimilarity) {
        r.m_similarityMin -= 0.005f;
    } else {
        // Back to the markers of ResetRanges, by which SimilarityRangeSet tells that no similarity
        // has been measured.
        r.m_similarityMax = c_kbxFloatMin;
        r.m_similarityMin = c_kbxFloatMax;
    }
    return r;
}

// Ranges only grow here, so a new batch of weaker or stronger hits cannot narrow what earlier ones
// established. RecomputeRanges is the counterpart that can also shrink them.
void CKbxEventManager::WidenRanges(const std::vector<SKbxEvent>& i_events)
{
    if (i_events.empty())
        return;
    // Read before the ranges change. For the first batch there is no older range to keep a
    // threshold from, so the positions stand and are applied to the new range.
    const bool wasSet = RangesSet();
    const SRanges r = ComputeRanges(i_events);
    m_ranges.m_loudnessMax = std::max(m_ranges.m_loudnessMax, r.m_loudnessMax);
    m_ranges.m_loudnessMin = std::min(m_ranges.m_loudnessMin, r.m_loudnessMin);
    m_ranges.m_onsetMax = std::max(m_ranges.m_onsetMax, r.m_onsetMax);
    m_ranges.m_onsetMin = std::min(m_ranges.m_onsetMin, r.m_onsetMin);
    m_ranges.m_similarityMax = std::max(m_ranges.m_similarityMax, r.m_similarityMax);
    m_ranges.m_similarityMin = std::min(m_ranges.m_similarityMin, r.m_similarityMin);
    if (wasSet) {
        // Keep the absolute thresholds where they were while the ranges
        // grow; a setting at "everything" (position 0) stays there.
        if (m_loudness.m_position != 0.0)
            RenormaliseSetting(e_loudness);
        if (m_onset.m_position != 0.0)
            RenormaliseSetting(e_onset);
        if (m_learned && m_similarity.m_position != 0.0)
            RenormaliseSetting(e_similarity);
    }
}

void CKbxEventManager::RecomputeRanges()
{
    // An empty list leaves the ranges alone. Callers that may have removed the last record
    // therefore call ResetRanges themselves.
    if (m_events.empty())
        return;
    const SRanges r = ComputeRanges(m_events);
    // Measures the present list exactly, so the ranges can shrink after a deletion. Only a feature
    // whose range really moved gets a new position, which avoids needless signals.
    if (r.m_loudnessMax != m_ranges.m_loudnessMax || r.m_loudnessMin != m_ranges.m_loudnessMin) {
        m_ranges.m_loudnessMax = r.m_loudnessMax;
        m_ranges.m_loudnessMin = r.m_loudnessMin;
        RenormaliseSetting(e_loudness);
    }
    if (r.m_onsetMax != m_ranges.m_onsetMax || r.m_onsetMin != m_ranges.m_onsetMin) {
        m_ranges.m_onsetMax = r.m_onsetMax;
        m_ranges.m_onsetMin = r.m_onsetMin;
        RenormaliseSetting(e_onset);
    }
    if (r.m_similarityMax != m_ranges.m_similarityMax || r.m_similarityMin != m_ranges.m_similarityMin) {
        m_ranges.m_similarityMax = r.m_similarityMax;
        m_ranges.m_similarityMin = r.m_similarityMin;
        RenormaliseSetting(e_similarity);
    }
}

// ---- threshold pass and velocities

void CKbxEventManager::ApplyThresholds(std::vector<SKbxEvent>& io_events)
{
    const SRanges& r = m_ranges;
    const float onsetWidth = r.m_onsetMax - r.m_onsetMin;
    const float loudnessWidth = r.m_loudnessMax - r.m_loudnessMin;
    const float similarityWidth = r.m_similarityMax - r.m_similarityMin;
    // Thresholds are derived from the positions on each pass, so a position that
    // RenormaliseSetting has just moved gives back the threshold it was made from.
    m_onset.m_threshold = ThresholdAt(r.m_onsetMin, r.m_onsetMax, onsetWidth, m_onset.m_position);
    m_loudness.m_threshold = ThresholdAt(r.m_loudnessMin, r.m_loudnessMax, loudnessWidth, m_loudness.m_position);
    if (m_learned)
        m_similarity.m_threshold =
            ThresholdAt(r.m_similarityMin, r.m_similarityMax, similarityWidth, m_similarity.m_position);
    // A setting at position 0 ("everything") tests nothing: records below
    // the range (a gated run's live loudness, a range that grew while the
    // threshold was kept) are not excluded by it either.
    const bool testLoudness = m_loudness.m_position > 0.0;
    const bool testOnset = m_onset.m_position > 0.0;
    const bool testSimilarity = m_learned && m_similarity.m_position > 0.0;

    for (SKbxEvent& e : io_events) {
        const float loudness = LoudnessValue(e);
        e.loudnessNorm = (loudness - r.m_loudnessMin) / loudnessWidth;
        e.onsetNorm = (e.onset - r.m_onsetMin) / onsetWidth;
        if (m_learned)
            e.similarityNorm = (e.similarity - r.m_similarityMin) / similarityWidth;
        // Cleared before the separation step, which must start from the thresholds alone; a mark
        // left from an earlier pass would hide a record whose stronger neighbour is gone.
        e.flags &= ~uint32_t(SKbxEvent::e_tooClose);
        // The loudness and onset tests are strict, so a record exactly on the threshold stays,
        // such as the loudest one at position 1. A NaN value compares false and is not excluded by
        // either test.
        SetBit(e.flags, SKbxEvent::e_belowLoudness, testLoudness && m_loudness.m_threshold > loudness);
        SetBit(e.flags, SKbxEvent::e_belowOnset, testOnset && m_onset.m_threshold > e.onset);
        // Unlike the other two, this test also rejects a value equal to the threshold and a record
        // without a similarity.
        SetBit(e.flags, SKbxEvent::e_belowSimilarity,
            testSimilarity && (std::isnan(e.similarity) || m_similarity.m_threshold >= e.similarity));
    }

    // Minimum separation over the included records in position order: of two
    // that lie too close, the one with the weaker onset goes (the earlier on
    // a tie). A record that stays marks its successor through the carry; the
    // marked one is not compared again.
    const uint64_t separation = m_minSeparation > 0 ? uint64_t(m_minSeparation) : 0;
    // With a separation of 100, hits at 0 and 50 with onsets 0.9 and 0.5 keep the first, and the
    // carry marks the second. With the onsets swapped, the first is marked at once and the second
    // goes on to be compared with its own successor.
    bool carry = false;
    for (size_t i = 0; i < io_events.size(); ++i) {
        SKbxEvent& e = io_events[i];
        if (!e.IsIncluded())
            continue;
        if (carry) {
            e.flags |= SKbxEvent::e_tooClose;
            carry = false;
            continue;
        }
        size_t j = i + 1;
        while (j < io_events.size() && !io_events[j].IsIncluded())
            ++j;
        // With a separation of 0 this holds for each pair, so nothing is marked.
        if (j == io_events.size() || Distance(io_events[j].position, e.position) >= separation)
            continue;
        if (e.onset > io_events[j].onset)
            carry = true;
        else
            e.flags |= SKbxEvent::e_tooClose;
    }
}

void CKbxEventManager::ApplyThresholdsToList() { ApplyThresholds(m_events); }

void CKbxEventManager::RecomputeVelocities()
{
    // Finds the loudness span of the included records only. Excluded ones must not stretch it,
    // which is why the flags have to be current before this runs.
    bool any = false;
    float lo = 0.0f, hi = 0.0f;
    for (const SKbxEvent& e : m_events) {
        if (!e.IsIncluded())
            continue;
        const float v = LoudnessValue(e);
        if (!any) {
            lo = hi = v;
            any = true;
        } else {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    const double range = double(hi) - double(lo);
    // The fifth power keeps the effect small over most of the travel: position 0.5 gives about
    // 0.03, position 1 gives 1. Up to 20 units are added to the span, which flattens the
    // differences between hits.
    const double c = std::pow(m_compression.m_position, 5.0);
    const double base = double(lo) - 20.0 * c;
    // The tiny term keeps the division finite when there is a single hit, or several of equal
    // loudness, and no compression.
    const double s = 1.0 / (20.0 * c + range + 0.000000001);
    // Chosen so that the middle of the loudness span lands on the level setting. For loudness -30
    // to -10 at level 0.5 without compression, s is 1/20 and the scaled values run from 0 to 1.
    // With full compression s is 1/40 and they run from 0.25 to 0.75, giving velocities 8192 and
    // 24575.
    const double t = s * ((range * 0.5 + double(lo)) - base) - 0.5 - (m_level.m_position - 0.5);
    for (SKbxEvent& e : m_events) {
        if (!e.IsIncluded()) {
            // Velocity 0 is the mark of an excluded record, on which NextIncluded, FindNextAudible
            // and FindPreviousAudible rely.
            e.velocity = 0;
            continue;
        }
        const double u = std::trunc(((double(LoudnessValue(e)) - base) * s - t) * 32767.0 + 0.5);
        // The result is limited before the cast, since converting an out-of-range double to
        // uint16_t is undefined. The floor of 256 keeps an included record from ending up with the
        // 0 that marks an excluded one.
        if (u >= 32768.0)
            e.velocity = 32767;
        else if (u > 255.0)
            e.velocity = uint16_t(u);
        else
            e.velocity = 256;  // also for a loudness without a value
    }
    // The views hold copies, so they must be made again once flags and velocities are final.
    RebuildViews();
}

void CKbxEventManager::RebuildViews()
{
    // Refills the views in position order and then sorts them strongest first. The sort is stable,
    // so records of equal strength stay in position order.
    m_onsetView.clear();
    m_loudnessView.clear();
    m_similarityView.clear();
    for (const SKbxEvent& e : m_events) {
        if (AdmitsTo(e, SKbxEvent::e_belowOnset))
            m_onsetView.push_back(e);
        if (AdmitsTo(e, SKbxEvent::e_belowLoudness))
            m_loudnessView.push_back(e);
        if (m_learned && AdmitsTo(e, SKbxEvent::e_belowSimilarity))
            m_similarityView.push_back(e);
    }
    std::stable_sort(m_onsetView.begin(), m_onsetView.end(), TriggerOnsetGreaterNaNLast);
    std::stable_sort(m_loudnessView.begin(), m_loudnessView.end(), TriggerLoudnessGreaterNaNLast);
    if (m_learned)
        std::stable_sort(m_similarityView.begin(), m_similarityView.end(), TriggerSimilarityGreaterNaNLast);

    SKbxEvent probe = MakeEmptyTrigger();
    probe.onset = float(m_onset.m_threshold);
    probe.loudness = float(m_loudness.m_threshold);
    probe.similarity = m_learned ? float(m_similarity.m_threshold) : 0.0f;
    auto count = [&probe](const std::vector<SKbxEvent>& i_view, double i_threshold, auto i_greater) {
        // A threshold that is NaN has no place in the order, so the count is 0.
        if (std::isnan(i_threshold))
            return int32_t(0);
        return int32_t(std::lower_bound(i_view.begin(), i_view.end(), probe, i_greater) - i_view.begin());
    };
    m_onset.m_count = count(m_onsetView, m_onset.m_threshold, TriggerOnsetGreater);
    m_loudness.m_count = count(m_loudnessView, m_loudness.m_threshold, TriggerLoudnessGreater);
    m_similarity.m_count =
        count(m_similarityView, m_learned ? m_similarity.m_threshold : 0.0, TriggerSimilarityGreater);
}

void CKbxEventManager::RunChain(bool i_recomputeRanges)
{
    // Ranges come first because they can move the positions that the threshold pass reads. Callers
    // pass true when records or the learnt state changed in a way that may shrink a range, and
    // false when only a setting moved or the ranges were already widened.
    if (i_recomputeRanges)
        RecomputeRanges();
    ApplyThresholdsToList();
    RecomputeVelocities();
}

// ---- edits

void CKbxEventManager::ClearAll()
{
    // Drops the remembered origins of moved hits too, so a later detection may place hits there
    // again.
    m_movedFrom.clear();
    m_events.clear();
    m_onsetView.clear();
    m_loudnessView.clear();
    m_similarityView.clear();
    m_changedRange = ZebDataBounds{0, 0};
}

void CKbxEventManager::ClearDetected()
{
    // Records the user has touched survive. The origins in m_movedFrom also stay, so that a new
    // detection does not bring a moved hit back at its old place.
    m_events.erase(std::remove_if(m_events.begin(), m_events.end(),
                       [](const SKbxEvent& e) { return (e.flags & SKbxEvent::e_userEdited) == 0; }),
        m_events.end());
    if (m_events.empty())
        ResetRanges();
    RunChain(true);
}

bool CKbxEventManager::IsUsersHit(int64_t i_position) const
{
    // The reach is at least 1, so an identical position counts as the user's even without a
    // minimum separation. At a separation of 100, a distance of 99 matches and 100 does not.
    const uint64_t reach = uint64_t(std::max<int64_t>(m_minSeparation, 1));
    const auto near = [&](int64_t p) {
        const uint64_t distance = p > i_position ? uint64_t(p) - uint64_t(i_position) : uint64_t(i_position) - uint64_t(p);
        return distance < reach;
    };
    for (const SKbxEvent& e : m_events)
        if ((e.flags & SKbxEvent::e_userEdited) && near(e.position))
            return true;
    // A detector run over the same audio would find a moved hit at its original position again, so
    // those places are guarded as well.
    return std::any_of(m_movedFrom.begin(), m_movedFrom.end(), near);
}

void CKbxEventManager::SortAndDeduplicate(int32_t i_keepId)
{
    // Stable, so that of records at one position the later added stays last.
    std::stable_sort(m_events.begin(), m_events.end(), TriggerPositionLess);
    std::vector<SKbxEvent> kept;
    kept.reserve(m_events.size());
    for (const SKbxEvent& e : m_events) {
        if (!kept.empty() && kept.back().position == e.position) {
            const bool keptIsUsers = (kept.back().flags & SKbxEvent::e_userEdited) != 0;
            const bool newIsUsers = (e.flags & SKbxEvent::e_userEdited) != 0;
            // The record with i_keepId holds its place against the others. Apart from that, a
            // user's record beats a detected one, and between two of the same kind the later added
            // wins, so a fresh detection replaces an old one.
            if (kept.back().id != i_keepId && (newIsUsers || !keptIsUsers))
                kept.back() = e;
            continue;
        }
        kept.push_back(e);
    }
    m_events.swap(kept);
}

void CKbxEventManager::AddEvents(const std::vector<SKbxEvent>& i_events)
{
    std::vector<SKbxEvent> copy = i_events;
    // Must run before the reference records are dropped below, as they exist to set the ranges and
    // never enter the list from here.
    WidenRanges(copy);
    copy.erase(std::remove_if(copy.begin(), copy.end(),
                   [this](const SKbxEvent& e) {
                       return (e.flags & SKbxEvent::e_referenceOnly) != 0 ||
                              ((e.flags & SKbxEvent::e_userEdited) == 0 && IsUsersHit(e.position));
                   }),
        copy.end());
    for (const SKbxEvent& e : copy) {
        // The range end is exclusive, hence one past the position, except at the highest int64_t,
        // where adding 1 would overflow.
        const int64_t next = e.position == std::numeric_limits<int64_t>::max() ? e.position : e.position + 1;
        if (m_changedRange.IsEmpty()) {
            m_changedRange = ZebDataBounds{e.position, next};
        } else {
            m_changedRange.m_start = std::min(m_changedRange.m_start, e.position);
            m_changedRange.m_end = std::max(m_changedRange.m_end, next);
        }
    }
    // Appended behind the existing records, because the stable sort then leaves the new one last
    // among equal positions.
    m_events.insert(m_events.end(), copy.begin(), copy.end());
    SortAndDeduplicate(0);
    // Measuring again from the list would lose what the dropped reference records contributed, so
    // the widened ranges are used as they are.
    RunChain(false);
}

bool CKbxEventManager::AddEvent(int64_t i_position, float i_loudness)
{
    float loudness = i_loudness;
    // NaN asks for an estimate: the mean of the nearest included hit and its neighbour on the side
    // of the new position. Between hits at 1000 with loudness -20 and 2000 with -10, a new one at
    // 1400 gets -15. Ahead of the first hit there is no second neighbour, and the nearest loudness
    // is used alone.
    if (std::isnan(loudness)) {
        const SKbxEvent nearest = GetNearestIncludedEvent(i_position);
        if (!nearest.HasPosition()) {
            loudness = 0.0f;
        } else {
            // Searches on a copy, because a failed search overwrites the position of the record it
            // was given.
            SKbxEvent second = nearest;
            const bool found =
                nearest.position <= i_position ? FindNextAudible(second) : FindPreviousAudible(second);
            loudness = found ? (nearest.loudness + second.loudness) * 0.5f : nearest.loudness;
        }
    }
    SKbxEvent e = MakeEmptyTrigger();
    e.position = i_position;
    e.loudness = loudness;
    // Forced in, so the thresholds do not keep it out of the views, and marked as edited, so that
    // ClearDetected spares it.
    e.flags = SKbxEvent::e_forcedIn | SKbxEvent::e_userEdited;
    AddEvents({e});
    return true;
}

bool CKbxEventManager::DeleteEventById(int32_t i_id)
{
    auto it = std::find_if(m_events.begin(), m_events.end(), [i_id](const SKbxEvent& e) { return e.id == i_id; });
    if (it == m_events.end())
        return false;
    m_events.erase(it);
    if (m_events.empty())
        ResetRanges();
    // Removing a hit can bring back a neighbour that had been marked as too close to it, so the
    // flags are worked out again as well as the ranges.
    RunChain(true);
    return true;
}

int32_t CKbxEventManager::EraseEventsInRange(const ZebDataBounds& i_range, bool i_includedOnly)
{
    if (i_range.IsEmpty())
        return 0;
    const size_t before = m_events.size();
    m_events.erase(std::remove_if(m_events.begin(), m_events.end(),
                       [&](const SKbxEvent& e) { return InRange(e, i_range) && (!i_includedOnly || e.IsIncluded()); }),
        m_events.end());
    const int32_t removed = int32_t(before - m_events.size());
    // If nothing was removed, ranges, flags and views still match the list.
    if (removed > 0) {
        if (m_events.empty())
            ResetRanges();
        RunChain(true);
    }
    return removed;
}

int32_t CKbxEventManager::CountIncludedInRange(const ZebDataBounds& i_range)
{
    int32_t n = 0;
    for (size_t i = LowerBound(i_range.m_start); i < m_events.size() && m_events[i].position < i_range.m_end; ++i)
        if (m_events[i].IsIncluded())
            ++n;
    return n;
}

int32_t CKbxEventManager::GetCount(int32_t i_list)
{
    const std::vector<SKbxEvent>* list = ViewOf(i_list);
    return list ? int32_t(list->size()) : 0;
}

int32_t CKbxEventManager::IndexOf(const SKbxEvent& i_event, int32_t i_list)
{
    const std::vector<SKbxEvent>* list = ViewOf(i_list);
    if (!list)
        return -1;
    // The list may be a view sorted by strength, so a search by position would not work; records
    // are matched by id one after another.
    for (size_t i = 0; i < list->size(); ++i)
        if (TriggerSameId((*list)[i], i_event))
            return int32_t(i);
    return -1;
}

bool CKbxEventManager::ModifyEvent(const SKbxEvent& i_event)
{
    auto it = std::find_if(m_events.begin(), m_events.end(), [&](const SKbxEvent& e) { return TriggerSameId(e, i_event); });
    if (it == m_events.end())
        return false;
    const size_t index = size_t(it - m_events.begin());
    bool resort = false;
    if (i_event.position != it->position) {
        // Reaching a neighbour's position counts as well as passing it, since two records must not
        // share one. Between neighbours at 100 and 300, a move to 250 keeps the order, while a
        // move to 300 needs the sort and the removal of the duplicate.
        if (index > 0 && i_event.position <= m_events[index - 1].position)
            resort = true;
        if (index + 1 < m_events.size() && i_event.position >= m_events[index + 1].position)
            resort = true;
    }
    // Must come before the record is overwritten, while its old position and flags are still
    // there. Only the first move of a detected hit is noted; after that the record is marked as
    // edited.
    if ((it->flags & SKbxEvent::e_userEdited) == 0 && i_event.position != it->position)
        m_movedFrom.push_back(it->position);
    *it = i_event;
    it->flags |= SKbxEvent::e_userEdited;
    // A record moved onto another one's position takes its place: the list
    // keeps one record per position.
    if (resort)
        SortAndDeduplicate(i_event.id);
    RunChain(true);
    return true;
}

void CKbxEventManager::AdjustEventVelocity(int32_t i_id, float i_delta)
{
    SKbxEvent e = GetEventById(i_id);
    // The offset is in loudness units and reaches the velocity through the scaling over the
    // included hits, so the velocity does not change by i_delta itself.
    e.userOffset += i_delta;
    e.flags |= SKbxEvent::e_forcedIn;
    e.flags &= ~uint32_t(SKbxEvent::e_reserved);
    ModifyEvent(e);
}

void CKbxEventManager::RestartIteration() { m_iterationIndex = -1; }

bool CKbxEventManager::NextIncluded(SKbxEvent& o_event)
{
    // Resumes behind the index of the last record handed out. The cursor is an index, so an
    // insertion or removal between calls shifts what comes next; RestartIteration begins again at
    // the front.
    for (int64_t i = int64_t(m_iterationIndex) + 1; i < int64_t(m_events.size()); ++i) {
        if (m_events[size_t(i)].velocity != 0) {
            m_iterationIndex = int32_t(i);
            o_event = m_events[size_t(i)];
            return true;
        }
    }
    // Parked on the last record, so further calls keep answering false until a restart or until
    // records are added behind it.
    m_iterationIndex = int32_t(m_events.size()) - 1;
    return false;
}

// ---- lookups

size_t CKbxEventManager::LowerBound(int64_t i_position) const
{
    // Answers the index of the first record at or after the position, or the list size if there is
    // none. The binary search depends on m_events being sorted by position.
    SKbxEvent probe{};
    probe.position = i_position;
    return size_t(std::lower_bound(m_events.begin(), m_events.end(), probe, TriggerPositionLess) - m_events.begin());
}

SKbxEvent CKbxEventManager::GetEvent(int32_t i_index) const
{
    if (i_index < 0 || size_t(i_index) >= m_events.size())
        return MakeEmptyTrigger();
    return m_events[size_t(i_index)];
}

SKbxEvent CKbxEventManager::GetEventById(int32_t i_id) const
{
    for (const SKbxEvent& e : m_events)
        if (e.id == i_id)
            return e;
    return MakeEmptyTrigger();
}

SKbxEvent CKbxEventManager::GetNearestIncludedEvent(int64_t i_position) const
{
    // Splits the list at the position: forward looks among the records at or after it, backward
    // among those before it, each passing over excluded ones.
    const size_t bound = LowerBound(i_position);
    size_t forward = bound;
    while (forward < m_events.size() && !m_events[forward].IsIncluded())
        ++forward;
    size_t backward = bound;
    while (backward > 0 && !m_events[backward - 1].IsIncluded())
        --backward;
    const bool hasForward = forward < m_events.size();
    const bool hasBackward = backward > 0;
    if (hasForward && hasBackward) {
        const SKbxEvent& f = m_events[forward];
        const SKbxEvent& b = m_events[backward - 1];
        // On a tie the earlier hit wins: asked for 150 between hits at 100 and 200, it answers the
        // one at 100.
        return Distance(f.position, i_position) < Distance(b.position, i_position) ? f : b;
    }
    if (hasForward)
        return m_events[forward];
    if (hasBackward)
        return m_events[backward - 1];
    return MakeEmptyTrigger();
}

std::vector<SKbxEvent> CKbxEventManager::GetEventsInRange(const ZebDataBounds& i_range) const
{
    std::vector<SKbxEvent> out;
    CopyEventsInRange(i_range, out);
    return out;
}

void CKbxEventManager::CopyEventsInRange(const ZebDataBounds& i_range, std::vector<SKbxEvent>& o_events) const
{
    // Clearing keeps the vector's capacity, so a caller that reuses its buffer avoids most
    // allocations.
    o_events.clear();
    for (size_t i = LowerBound(i_range.m_start); i < m_events.size() && m_events[i].position < i_range.m_end; ++i)
        if (m_events[i].IsIncluded())
            o_events.push_back(m_events[i]);
}

bool CKbxEventManager::FindNextAudible(SKbxEvent& io_event) const
{
    // Compares positions strictly and does not look at ids, so io_event need not be in the list
    // and is never found itself.
    for (const SKbxEvent& e : m_events) {
        if (e.position > io_event.position && e.velocity != 0) {
            io_event = e;
            return true;
        }
    }
    // Only the position is overwritten on failure; the other fields keep what the caller passed
    // in.
    io_event.position = c_kbxNoPosition;
    return false;
}

bool CKbxEventManager::FindPreviousAudible(SKbxEvent& io_event) const
{
    // Runs from the back, so the first match is the closest hit before the position.
    for (auto it = m_events.rbegin(); it != m_events.rend(); ++it) {
        if (it->position < io_event.position && it->velocity != 0) {
            io_event = *it;
            return true;
        }
    }
    io_event.position = c_kbxNoPosition;
    return false;
}
