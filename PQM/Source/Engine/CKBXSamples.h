#pragma once
// The drum tool's replacement samples: up to six sets, each a stack of
// velocity layers ordered by measured loudness, quietest first, plus a pool
// holding a copy of every sample added and not removed.
//
// Playback side: how a set's layers are spaced (NATURAL keeps the measured
// levels, NORMALIZED spaces them evenly between the quietest and loudest
// level of all sets), which set plays a trigger (CIRCULAR or RANDOM), which
// one or two layers sound at a velocity and with which gains (optionally a
// crossfade of two neighbours), a per-set memo of those answers, and 8-bit
// previews for the views.
//
// Locking: the render holds GetLock() for each block and calls the
// render-path reads (GetTotalSampleCount, GetPreRoll, PickSet,
// GetVoiceLength, GetVoiceOffset, GetSampleValue, SetPickCounter,
// RefreshAllSets) inside it. Every other operation takes the lock itself
// (it is re-entrant, so callers that already hold it nest), so an edit from
// the window or a control handler always waits for a block boundary.
//
// A sample removed from every set is freed; the pool holds its own copies.
#include "PQM/Source/Engine/CKbxSetsLock.h"
#include "PQM/Source/Engine/IKbxSampleSets.h"
#include "PQM/Source/Waveform/IZebDataSource.h"
#include "PQM/Source/Engine/SLayerPair.h"
#include "PQM/Source/Engine/SSample.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CKBXSamples : public IZebDataSource, public IKbxSampleSets {
public:
    static constexpr int32_t c_maxSets = 6;
    static constexpr int32_t c_maxChannels = 2;
    static constexpr float c_natural = 0.0f;
    static constexpr float c_normalized = 1.0f;
    // What a sample with nothing to measure (no frames, silence, channels
    // that cancel) measures: a level far below hearing, yet finite, so the
    // gains the spacing and the layer choice derive from it stay numbers.
    static constexpr float c_silentLevel = -200.0f;
    enum { e_circular = 0, e_random = 1 };

    CKBXSamples();
    ~CKBXSamples() override;
    CKBXSamples(const CKBXSamples&) = delete;
    CKBXSamples& operator=(const CKBXSamples&) = delete;

    // Data-source answers for the views: the current set at the layer
    // position. Channel < 0 reads the preview (multiples of 1/128).
    int32_t GetSampleRate() override;
    ZebDataBounds GetRange() override;
    double GetValue(int64_t i_position, int32_t i_channel) override;

    virtual void SetSampleRate(int32_t i_rate);
    // Takes a copy of a prepared sample (channel-0 path, name, data, file
    // info, offset) into the set; see the notes in the source file.
    virtual void AddSample(const SSample& i_sample, int32_t i_set);
    // True when the global level bounds or the longest length changed.
    virtual bool RemoveSample(const std::string& i_path, int32_t i_set, bool i_dropFromPool);
    virtual void MoveSample(const std::string& i_path, int32_t i_fromSet, int32_t i_toSet);
    // Matches a layer's channel-0 path, channel-1 path or key; the layer is
    // counted from the quietest (0 = quietest).
    virtual bool FindSampleByPath(const char* i_path, int32_t* o_set, int32_t* o_layer);
    void SetLayerPosition(float i_position) override;
    void SetLayerBlending(int32_t i_blending) override;
    void SetPlaybackMode(int32_t i_mode) override;
    virtual void NudgeOffsetByPath(int32_t i_delta, const std::string& i_path);
    virtual void NudgeOffset(int32_t i_delta, bool i_all);
    virtual void SetFlag(uint8_t i_flag);
    virtual void ResetOffset(bool i_all);
    virtual int32_t GetTotalSampleCount();
    virtual int32_t GetChannelFileCount();
    // Counted from the loudest layer (0 = loudest).
    virtual SSample* GetSampleAt(int32_t i_set, int32_t i_position);
    virtual SSample* FindSampleByChannelPath(const std::string& i_path);
    virtual uint32_t GetSetCount();
    virtual int32_t GetLayerCount(int32_t i_set);
    // Negative: the current set.
    virtual SSample* GetSelectedSample(int32_t i_set);
    virtual void ClearAll();
    virtual int32_t GetPreRoll();
    virtual int32_t GetMaxLength();
    virtual void RefreshAllSets();
    virtual int32_t PickSet();
    virtual void SetPickCounter(uint32_t i_next);
    virtual float GetSampleValue(int32_t i_set, float i_velocity, int32_t i_position, int32_t i_channel);
    virtual int32_t GetVoiceLength(int32_t i_set, float i_velocity);
    virtual int32_t GetVoiceOffset(int32_t i_set, float i_velocity);
    virtual std::vector<float> GetLevelTable(int32_t i_set);
    void SetIntervalSpacing(float i_spacing) override;
    // Up to the first empty set after the used ones.
    virtual void SelectSet(int32_t i_index);
    virtual int32_t GetCurrentSet();
    virtual void SwapSets(int32_t i_a, int32_t i_b);
    virtual void MoveSet(int32_t i_from, int32_t i_to);
    // -1 refreshes every used set.
    void RefreshSet(int32_t i_set) override;
    // Every loaded sample, set by set and loudest layer first, under the lock.
    std::vector<SKbxLoadedSample> ListLoadedSamples() override;
    // The for-set-or-all operations: -1 every used set, a used set itself,
    // anything else nothing.
    virtual void BuildPreviews(int32_t i_set);
    virtual void BuildPreview(int32_t i_set);
    virtual void BuildLevelTables(int32_t i_set);
    virtual void BuildLevelTable(int32_t i_set);
    virtual void UpdateBounds(int32_t i_set, bool i_fromMeasured);
    virtual void UpdateSetBounds(int32_t i_set, bool i_fromMeasured);
    virtual void ClearLevelledCopies(int32_t i_set);
    virtual void ClearSetLevelledCopies(int32_t i_set);
    virtual void ApplySpacing(int32_t i_set);
    virtual void ApplySetSpacing(int32_t i_set);
    virtual void ResetLevels(int32_t i_set);
    virtual void ResetSetLevels(int32_t i_set);
    virtual void UpdateMaxLength();
    virtual int32_t GetSetMaxLength(int32_t i_set);
    // Negative empties every set's memo.
    virtual void ClearVoiceMemo(int32_t i_set);
    virtual void ResetSets();
    virtual void ClearSet(int32_t i_set);
    virtual void InsertSample(SSample& io_sample);
    virtual bool AddToSet(const std::shared_ptr<SSample>& i_sample, int32_t i_set);
    virtual bool RemoveFromSet(const std::string& i_path, int32_t i_set);
    virtual uint32_t CountNonEmptySets();

    CKbxSetsLock& GetLock() { return m_lock; }

    // Read-only views for the panels and for checks.
    float GetLayerPosition() const { return m_layerPosition; }
    float GetIntervalSpacing() const { return m_intervalSpacing; }
    int32_t GetLayerBlending() const { return m_layerBlending; }
    int32_t GetPlaybackMode() const { return m_playbackMode; }
    uint8_t GetFlag() const { return m_flag; }
    double GetGlobalLowerLevel() const { return m_globalLower; }
    double GetGlobalUpperLevel() const { return m_globalUpper; }
    double GetLowerLevel(int32_t i_set);
    double GetUpperLevel(int32_t i_set);
    const std::vector<SSample>& GetPool() const { return m_pool; }
    std::vector<int8_t> GetPreview(int32_t i_set);
    // The layer pair the voices of a set play at a velocity (memo used).
    SLayerPair GetLayerPair(int32_t i_set, float i_velocity);

private:
    using Layers = std::vector<std::shared_ptr<SSample>>;

    bool IsUsedSet(int32_t i_set) const { return i_set >= 0 && uint32_t(i_set) < m_setCount; }
    Layers& LayersOf(int32_t i_set) { return m_sets[i_set]; }
    template <typename F>
    void ForSetOrAll(int32_t i_set, F i_each)
    {
        if (i_set == -1) {
            for (uint32_t s = 0; s < m_setCount; ++s)
                i_each(int32_t(s));
        } else if (IsUsedSet(i_set)) {
            i_each(i_set);
        }
    }
    SLayerPair ChooseLayers(int32_t i_set, float i_velocity);
    const SLayerPair& LookUpPair(int32_t i_set, float i_velocity);
    float Mix(const SLayerPair& i_pair, int32_t i_position, int32_t i_channel) const;
    float MeasureLevel(const SSample& i_sample) const;
    // Unlinks a layer; forgets it as the set's selected sample and the set's
    // memo; an emptied set is cleared.
    void UnlinkLayer(int32_t i_set, size_t i_index);
    // Moves the non-empty sets to the front, in order, so that the used sets
    // 0 .. set count - 1 are exactly the non-empty ones.
    bool CompactSets();

    std::vector<SSample> m_pool;
    std::map<int32_t, Layers> m_sets;
    uint32_t m_setCount = 0;
    int32_t m_currentSet = 0;
    float m_layerPosition = 1.0f;
    std::map<int32_t, std::vector<float>> m_levelTables;
    float m_intervalSpacing = c_natural;
    int32_t m_layerBlending = 0;
    int32_t m_playbackMode = e_circular;
    uint32_t m_pickCounter = 0xFFFFFFFFu;
    std::vector<std::map<float, SLayerPair>> m_voiceMemos;
    std::vector<int8_t> m_previews[c_maxSets];
    int32_t m_maxLength = 0;
    int32_t m_preRoll = 0;
    std::map<int32_t, SSample*> m_selected;
    uint8_t m_flag = 0;
    int32_t m_sampleRate = 0;
    double m_smoothing = 0.0;
    double m_oneMinusSmoothing = 1.0;
    // The global levels before any sample sets them.
    static constexpr double c_unsetGlobalLower = 0.0;
    static constexpr double c_unsetGlobalUpper = -1000.0;
    double m_globalLower = c_unsetGlobalLower;
    double m_globalUpper = c_unsetGlobalUpper;
    std::map<int32_t, double> m_lowerLevels;
    std::map<int32_t, double> m_upperLevels;
    bool m_boundsChanged = false;
    SLayerPair m_scratchPair;  // an unmemoised answer of LookUpPair
    CKbxSetsLock m_lock;
};
