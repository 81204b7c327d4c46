#pragma once
// The drum tool's triggers. Holds the records the detector found or the user
// added, in position order, and turns the user's detection settings into
// per-record decisions and velocities:
// - onset, loudness and similarity thresholds, each a position 0..1 between
//   the lowest and highest value of that feature among the triggers;
// - a minimum separation that drops the weaker of two passing records that
//   lie too close together;
// - a compression and a level that map loudness to velocity.
// Three copies of the records sorted by feature feed the histogram sliders,
// which can also place a threshold by a count of triggers.
//
// Every change re-runs the whole chain (ranges, thresholds, velocities,
// views): linear work plus three sorts per edit. No lock: all callers run on
// the host's main thread. The position signals call their slots inside the
// operation that emits them.
#include "PQM/Source/Detector/SKbxEvent.h"
#include "PQM/Source/Waveform/ZebDataBounds.h"
#include "PQM/Source/Waveform/ZebMinMax.h"

#include <sigc++/signal.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

class CKbxEventManagerDataSource;

// Marks a cached threshold result as not computed (a threshold setting
// changed since).
inline constexpr double c_kbxNotComputed = std::numeric_limits<double>::quiet_NaN();
// Bounds of the feature ranges: the smallest positive normal float and the
// largest float.
inline constexpr float c_kbxFloatMin = std::numeric_limits<float>::min();
inline constexpr float c_kbxFloatMax = std::numeric_limits<float>::max();

class CKbxEventManager {
public:
    enum { e_onset = 0, e_loudness = 1, e_similarity = 2 };
    // List selectors of GetCount and IndexOf: the main list or a view.
    enum { e_mainList = -1, e_onsetView = 0, e_loudnessView = 1, e_similarityView = 2 };

    using PositionSignal = sigc::signal<void, double>;

    CKbxEventManager();
    CKbxEventManager(const CKbxEventManager&) = delete;
    CKbxEventManager& operator=(const CKbxEventManager&) = delete;
    virtual ~CKbxEventManager();

    virtual CKbxEventManagerDataSource* GetIncludedSource();
    virtual CKbxEventManagerDataSource* GetAllSource();
    // Span of the positions added since the last ClearAll: smallest to
    // largest + 1; {0, 0} when none.
    virtual ZebDataBounds GetChangedRange();
    virtual double GetValueAt(int64_t i_position, int32_t i_channel);
    // Smallest and largest velocity of the records in the range (all, or the
    // included only); the empty answer when there are none.
    virtual ZebMinMax GetVelocityRange(const ZebDataBounds& i_range, bool i_includedOnly);

    virtual void SetLearned(bool i_learned);
    // Threshold positions 0..1 (NaN and unchanged values are ignored).
    virtual void SetSensitivity(double i_position);
    virtual void SetLoudness(double i_position);
    virtual void SetFiltering(double i_position);
    virtual void SetMinLength(int32_t i_samples);
    virtual void SetCompression(double i_position);

    // The thresholds in the features' own units; NaN while the ranges are
    // unset or until the next threshold pass after a threshold was placed.
    virtual double GetOnsetThreshold();
    virtual double GetLoudnessThreshold();
    virtual double GetSimilarityThreshold();
    virtual double GetThreshold(int32_t i_feature);
    // The value mapped into the feature's range as 0..1; -1 when that cannot
    // be told.
    virtual double NormalizeThreshold(int32_t i_feature, double i_value);
    // How many records of the feature's view lie above its threshold.
    virtual int32_t GetCountAbove(int32_t i_feature);
    // Places the feature's threshold halfway between the count-th strongest
    // record of its view and the next one, and answers it.
    virtual double SetCountAbove(int32_t i_count, int32_t i_feature);

    // Empties the records; ranges and settings stay.
    virtual void ClearAll();
    // Empties the detected records and keeps the user's (added, moved,
    // forced in or out, re-weighted), ahead of a re-analysis whose records
    // take the detected ones' place.
    virtual void ClearDetected();
    // The detector's records. Reference-only records widen the feature
    // ranges but are not stored; one record per position remains, the newer
    // of two at the same position, except that a detected record never
    // replaces one of the user's. A detected record is also dropped when it
    // lies within the minimum separation (or at the position) of a user
    // record or of where the user moved a detected record from: that hit is
    // the user's already.
    virtual void AddEvents(const std::vector<SKbxEvent>& i_events);
    // A user trigger, forced in. NaN loudness: taken from the nearest
    // audible neighbours.
    virtual bool AddEvent(int64_t i_position, float i_loudness);
    virtual bool DeleteEventById(int32_t i_id);
    virtual int32_t EraseEventsInRange(const ZebDataBounds& i_range, bool i_includedOnly);
    virtual int32_t CountIncludedInRange(const ZebDataBounds& i_range);
    virtual int32_t GetCount(int32_t i_list);
    virtual int32_t IndexOf(const SKbxEvent& i_event, int32_t i_list);
    // Replaces the stored record with the same id, whole.
    virtual bool ModifyEvent(const SKbxEvent& i_event);
    // Every change through here is the user's: the stored record is marked
    // as such.
    // Adds to the record's user offset and forces it in.
    virtual void AdjustEventVelocity(int32_t i_id, float i_delta);
    virtual void RestartIteration();
    // The next record with a velocity after the iteration index.
    virtual bool NextIncluded(SKbxEvent& o_event);
    virtual void ApplyThresholds(std::vector<SKbxEvent>& io_events);
    virtual void ApplyThresholdsToList();
    virtual void WidenRanges(const std::vector<SKbxEvent>& i_events);
    virtual void RecomputeRanges();
    virtual void RecomputeVelocities();

    void SetLevel(double i_position);

    // A copy of the record, or an empty record (no position, fresh id).
    SKbxEvent GetEvent(int32_t i_index) const;
    SKbxEvent GetEventById(int32_t i_id) const;
    // The included record nearest to the position; the earlier one on a tie.
    SKbxEvent GetNearestIncludedEvent(int64_t i_position) const;
    // Copies of the included records in [start, end), in position order.
    std::vector<SKbxEvent> GetEventsInRange(const ZebDataBounds& i_range) const;
    // The same into o_events, whose room is kept: the render asks this for
    // every block and must not allocate while it has room.
    void CopyEventsInRange(const ZebDataBounds& i_range, std::vector<SKbxEvent>& o_events) const;
    // The first record after (last before) the given one that has a
    // velocity; when none, the record's position becomes no-position.
    bool FindNextAudible(SKbxEvent& io_event) const;
    bool FindPreviousAudible(SKbxEvent& io_event) const;

    struct SRanges {
        float m_loudnessMax, m_loudnessMin;
        float m_onsetMax, m_onsetMin;
        float m_similarityMax, m_similarityMin;
    };
    // The feature ranges of a non-empty list, with their margins.
    SRanges ComputeRanges(const std::vector<SKbxEvent>& i_events) const;
    void RenormaliseSetting(int32_t i_feature);
    void RebuildViews();

    PositionSignal& OnsetPositionSignal() { return m_onsetPositionSignal; }
    PositionSignal& LoudnessPositionSignal() { return m_loudnessPositionSignal; }
    PositionSignal& SimilarityPositionSignal() { return m_similarityPositionSignal; }

    bool IsLearned() const { return m_learned; }
    int32_t GetMinLength() const { return m_minSeparation; }
    double GetPosition(int32_t i_feature) const;
    SRanges GetRanges() const { return m_ranges; }

private:
    struct SSetting {
        double m_position;
        double m_threshold;
        int32_t m_count;
    };

    bool RangesSet() const;
    // A detected record at this position would stand for a hit the user
    // already placed.
    bool IsUsersHit(int64_t i_position) const;
    bool SimilarityRangeSet() const;
    void ResetRanges();
    SSetting* SettingOf(int32_t i_feature);
    std::vector<SKbxEvent>* ViewOf(int32_t i_list);
    const std::vector<SKbxEvent>* ViewOf(int32_t i_list) const;
    bool SetThresholdPosition(SSetting& io_setting, double i_position);
    // Sorts the main list by position and keeps one record per position: the
    // later of equal ones, or the one with i_keepId when it is among them.
    void SortAndDeduplicate(int32_t i_keepId);
    void RunChain(bool i_recomputeRanges);
    size_t LowerBound(int64_t i_position) const;

    PositionSignal m_onsetPositionSignal;
    PositionSignal m_loudnessPositionSignal;
    PositionSignal m_similarityPositionSignal;
    bool m_learned = false;
    std::vector<SKbxEvent> m_events;
    // Where the user moved detected records from; emptied by ClearAll.
    std::vector<int64_t> m_movedFrom;
    std::vector<SKbxEvent> m_onsetView;
    std::vector<SKbxEvent> m_loudnessView;
    std::vector<SKbxEvent> m_similarityView;
    int32_t m_minSeparation = 0;
    SSetting m_onset;
    SSetting m_loudness;
    SSetting m_similarity;
    SSetting m_compression;
    SSetting m_level;
    SRanges m_ranges;
    int32_t m_iterationIndex = -1;
    ZebDataBounds m_changedRange;
    std::unique_ptr<CKbxEventManagerDataSource> m_includedSource;
    std::unique_ptr<CKbxEventManagerDataSource> m_allSource;
};
