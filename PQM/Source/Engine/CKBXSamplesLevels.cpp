// The playback side of the sets: level spacing, bounds, level tables, the
// choice of set and layers for a trigger, the sample values the render reads
// and the previews the views draw.
#include "PQM/Source/Engine/CKBXSamples.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Lives as long as the program, so LookUpPair can return a reference to it for a set without
// layers.
const SLayerPair c_emptyPair{};

}  // namespace

// ---- bounds and spacing

void CKBXSamples::UpdateBounds(int32_t i_set, bool i_fromMeasured)
{
    CKbxSetsLockScope hold(m_lock);
    if (m_setCount == 0)
        return;
    if (i_set == -1) {
        for (uint32_t s = 0; s < m_setCount; ++s) {
            UpdateSetBounds(int32_t(s), i_fromMeasured);
            // The global bounds come from measured levels, never from spaced ones, which depend on
            // them. They only widen here; RefreshSet resets them first when they must be able to
            // narrow.
            if (i_fromMeasured) {
                m_globalUpper = std::max(m_globalUpper, m_upperLevels[int32_t(s)]);
                m_globalLower = std::min(m_globalLower, m_lowerLevels[int32_t(s)]);
            }
        }
    } else {
        UpdateSetBounds(i_set, i_fromMeasured);
    }
}

void CKBXSamples::UpdateSetBounds(int32_t i_set, bool i_fromMeasured)
{
    CKbxSetsLockScope hold(m_lock);
    if (!IsUsedSet(i_set))
        return;
    const Layers& layers = LayersOf(i_set);
    if (layers.empty())
        return;
    // Relies on the order AddToSet keeps: quietest at the front, loudest at the back.
    const SSample& loudest = *layers.back();
    const SSample& quietest = *layers.front();
    m_upperLevels[i_set] = i_fromMeasured ? loudest.m_measuredLevel : loudest.m_level;
    m_lowerLevels[i_set] = i_fromMeasured ? quietest.m_measuredLevel : quietest.m_level;
}

void CKBXSamples::ClearLevelledCopies(int32_t i_set)
{
    CKbxSetsLockScope hold(m_lock);
    ForSetOrAll(i_set, [this](int32_t s) { ClearSetLevelledCopies(s); });
}

void CKBXSamples::ClearSetLevelledCopies(int32_t i_set)
{
    CKbxSetsLockScope hold(m_lock);
    if (!IsUsedSet(i_set))
        return;
    // Emptying a copy marks it for rebuilding, so ApplySpacing has to follow before the layer is
    // played with spacing on.
    for (const auto& l : LayersOf(i_set)) {
        l->m_levelled[0].clear();
        l->m_levelled[1].clear();
    }
}

void CKBXSamples::ApplySpacing(int32_t i_set)
{
    CKbxSetsLockScope hold(m_lock);
    ForSetOrAll(i_set, [this](int32_t s) { ApplySetSpacing(s); });
}

// Levels change here, so the set's memo (which holds gains) is forgotten.
// Each channel of a layer is scaled over its own length: the two files of a
// merged pair may differ.
void CKBXSamples::ApplySetSpacing(int32_t i_set)
{
    CKbxSetsLockScope hold(m_lock);
    if (!IsUsedSet(i_set) || LayersOf(i_set).empty())
        return;
    ClearVoiceMemo(i_set);
    // Natural spacing plays the loaded data as it is, so no scaled copies are needed.
    if (m_intervalSpacing == c_natural) {
        ResetSetLevels(i_set);
        return;
    }
    const Layers& layers = LayersOf(i_set);
    const double lo = m_globalLower;
    const double hi = m_globalUpper;
    double d = double(layers.size()) - 1.0;
    float target = float(lo);
    // A single layer has no interval to divide; it aims at the upper bound, and a divisor of 1
    // avoids dividing by zero.
    if (d < 1.0) {
        target = float(hi);
        d = 1.0;
    }
    // Four layers between -40 and -10 dB get a step of 10 and the targets -40, -30, -20 and -10.
    const float step = float((hi - lo) / d);
    for (const auto& l : layers) {
        // The spacing blends from the measured level to the target: at 0.5, a layer measured at
        // -36 with a target of -30 lands on -33.
        l->m_level = l->m_measuredLevel + (target - l->m_measuredLevel) * m_intervalSpacing;
        target += step;
    }
    for (const auto& l : layers) {
        // A copy that exists is kept, so repeated calls do not scale the audio again. Whoever
        // changes the spacing or the global bounds must empty the copies first.
        if (l->m_levelled[0].empty()) {
            if (l->m_level == l->m_measuredLevel) {
                l->m_levelled[0] = l->m_loaded[0];
                l->m_levelled[1] = l->m_loaded[1];
            } else {
                // Decibels to a linear factor: a layer raised by 6 dB is multiplied by about 2.
                const float g = float(std::pow(10.0, double(l->m_level - l->m_measuredLevel) / 20.0));
                for (int32_t c = 0; c < SSample::c_channels; ++c) {
                    if (c == 1 && !l->m_stereo) {
                        l->m_levelled[1].clear();
                        continue;
                    }
                    const std::vector<float>& from = l->m_loaded[c];
                    std::vector<float>& to = l->m_levelled[c];
                    to.resize(from.size());
                    for (size_t i = 0; i < from.size(); ++i)
                        to[i] = g * from[i];
                }
            }
        }
        // Set even when the copy was already there, because ResetSetLevels switches the flag off
        // without emptying the copies.
        l->m_useLevelled = true;
    }
}

void CKBXSamples::ResetLevels(int32_t i_set)
{
    CKbxSetsLockScope hold(m_lock);
    ForSetOrAll(i_set, [this](int32_t s) { ResetSetLevels(s); });
}

void CKBXSamples::ResetSetLevels(int32_t i_set)
{
    CKbxSetsLockScope hold(m_lock);
    if (!IsUsedSet(i_set))
        return;
    ClearVoiceMemo(i_set);
    for (const auto& l : LayersOf(i_set)) {
        l->m_level = l->m_measuredLevel;
        l->m_useLevelled = false;
    }
}

void CKBXSamples::RefreshSet(int32_t i_set)
{
    CKbxSetsLockScope hold(m_lock);
    // The old bounds are kept to find out whether this refresh concerns one set or all of them.
    const double lower = m_globalLower;
    const double upper = m_globalUpper;
    // The bounds of the samples held now, whatever was held before: bounds
    // that only widened would keep a level from an earlier state (a file
    // before its other channel joined it, a sample since removed), so the
    // same samples imported one by one and loaded from a package at once
    // would be spaced, and so rendered, differently.
    m_globalLower = c_unsetGlobalLower;
    m_globalUpper = c_unsetGlobalUpper;
    UpdateBounds(-1, true);
    int32_t set = i_set;
    // The evenly spaced targets of each set hang on the global bounds, so a change in them makes
    // all used sets outdated, not just the one asked for.
    if (lower != m_globalLower || upper != m_globalUpper) {
        m_boundsChanged = true;
        set = -1;
    }
    // The order matters: copies are emptied so that spacing rebuilds them, the set bounds are read
    // from the spaced levels, the tables use those bounds, and the previews use the finished
    // levels and audio.
    ClearLevelledCopies(set);
    ApplySpacing(set);
    UpdateBounds(set, false);
    BuildLevelTables(set);
    BuildPreviews(set);
}

void CKBXSamples::RefreshAllSets()
{
    CKbxSetsLockScope hold(m_lock);
    // Indices beyond the used sets fall through without effect. Copies already built are kept, so
    // just the missing ones are computed.
    for (int32_t s = 0; s < c_maxSets; ++s) {
        ApplySpacing(s);
        UpdateBounds(s, false);
    }
}

// ---- level tables

void CKBXSamples::BuildLevelTables(int32_t i_set)
{
    CKbxSetsLockScope hold(m_lock);
    ForSetOrAll(i_set, [this](int32_t s) { BuildLevelTable(s); });
}

// Layers of one level leave no span to divide: each is then reached at the
// top of the range, as a single layer is.
void CKBXSamples::BuildLevelTable(int32_t i_set)
{
    CKbxSetsLockScope hold(m_lock);
    if (i_set < 0 || i_set >= c_maxSets)
        return;
    std::vector<float>& table = m_levelTables[i_set];
    table.clear();
    // The table was emptied first, so an unused set ends up with none.
    if (!IsUsedSet(i_set))
        return;
    const Layers& layers = LayersOf(i_set);
    const size_t n = layers.size();
    const double hi = m_upperLevels[i_set];
    double lo = m_lowerLevels[i_set];
    // Without blending, the range is extended one step down so that the quietest layer gets a
    // velocity zone of its own. Levels -30, -20 and -10 give 1/3, 2/3 and 1; with blending they
    // give 0, 0.5 and 1. ChooseLayers extends its range in the same way.
    if (n > 1 && m_layerBlending == 0)
        lo -= (hi - lo) / double(n - 1);
    for (const auto& l : layers) {
        if (n == 1 || !(hi > lo))
            table.push_back(1.0f);
        else
            table.push_back(float((std::clamp(double(l->m_level), lo, hi) - lo) / (hi - lo)));
    }
}

// ---- choice of set and layers

int32_t CKBXSamples::PickSet()
{
    CKbxSetsLockScope hold(m_lock);
    if (m_setCount == 0)
        return 0;
    // The circular counter starts at the largest 32-bit value, so the first step wraps to set 0. A
    // random pick is stored as well, and circular play goes on from it after a mode change.
    if (m_playbackMode == e_random)
        m_pickCounter = uint32_t(std::rand()) % m_setCount;
    else
        m_pickCounter = (m_pickCounter + 1u) % m_setCount;
    return int32_t(m_pickCounter);
}

void CKBXSamples::SetPickCounter(uint32_t i_next)
{
    CKbxSetsLockScope hold(m_lock);
    // PickSet adds one before it answers, so one is taken off here; 0 wraps round and comes back
    // as 0. Random mode ignores the value.
    m_pickCounter = i_next - 1u;
}

// Two neighbouring layers of the same level leave nothing to crossfade over:
// they sound evenly, half each.
SLayerPair CKBXSamples::ChooseLayers(int32_t i_set, float i_velocity)
{
    // Needs a set with at least one layer and a velocity from 0 to 1, and the caller must hold the
    // lock. The bounds are read again so that they match the current levels.
    UpdateBounds(i_set, false);
    const Layers& layers = LayersOf(i_set);
    const size_t n = layers.size();
    const double hi = m_upperLevels[i_set];
    double lo = m_lowerLevels[i_set];
    double range = hi - lo;
    if (n == 1) {
        // A single layer gets a fixed 30 dB range: velocity 1 plays it at full gain, velocity 0 at
        // -30 dB.
        range = 30.0;
        lo = hi - 30.0;
    } else if (m_layerBlending == 0) {
        const double step = range / double(n - 1);
        range += step;
        lo -= step;
    }
    // Velocity becomes a level in decibels. With layers at -30, -20 and -10 and no blending, the
    // range is 30 from -40, so velocity 0.5 asks for -25 and picks the layer at -20.
    const float target = float(double(i_velocity) * range + lo);

    // The loudest layer is the fallback when rounding puts the target just above its level.
    size_t upper = n - 1;
    // Blending starts at the second layer so that there is a quieter neighbour to fade from.
    for (size_t i = (m_layerBlending == 1 ? 1 : 0); i < n; ++i) {
        if (layers[i]->m_level >= target) {
            upper = i;
            break;
        }
    }
    const size_t lower = upper == 0 ? 0 : upper - 1;

    SLayerPair pair;
    pair.m_velocity = i_velocity;
    pair.m_upper = layers[upper].get();
    pair.m_lower = layers[lower].get();
    if (m_layerBlending == 1 && n > 1) {
        const float span = pair.m_upper->m_level - pair.m_lower->m_level;
        if (span == 0.0f) {
            pair.m_lowerGain = 0.5f;
            pair.m_upperGain = 0.5f;
        } else {
            // Linear crossfade whose gains add up to 1: between -20 and -10 with a target of -13,
            // the lower layer gets 0.3 and the upper 0.7.
            const float k = 1.0f / span;
            pair.m_lowerGain = 1.0f - (target - pair.m_lower->m_level) * k;
            pair.m_upperGain = 1.0f - k * (pair.m_upper->m_level - target);
        }
    } else {
        // The chosen layer is turned down to the target: a target of -25 on a layer at -20 gives
        // -5 dB, a gain of about 0.56.
        pair.m_upperGain = float(std::pow(10.0, double(target - pair.m_upper->m_level) / 20.0));
        pair.m_lowerGain = 0.0f;
    }
    // The earlier start and the longer length of the two cover both layers. The lower one counts
    // here even when its gain is 0.
    pair.m_offset = std::min(pair.m_upper->m_offset, pair.m_lower->m_offset);
    pair.m_length = std::max(pair.m_upper->m_frames, pair.m_lower->m_frames);
    return pair;
}

// NaN has no place in an ordered map: it looks up as velocity 0.
const SLayerPair& CKBXSamples::LookUpPair(int32_t i_set, float i_velocity)
{
    if (!IsUsedSet(i_set) || LayersOf(i_set).empty())
        return c_emptyPair;
    const float velocity = std::isnan(i_velocity) ? 0.0f : i_velocity;
    m_voiceMemos.resize(c_maxSets);
    auto& memo = m_voiceMemos[size_t(i_set)];
    auto it = memo.find(velocity);
    // The reference points into the map and holds until the memo is cleared, so callers keep the
    // lock while they use it.
    if (it != memo.end())
        return it->second;
    // The velocity is limited for the choice, but the pair is remembered under the value asked
    // for.
    const SLayerPair pair = ChooseLayers(i_set, std::clamp(velocity, 0.0f, 1.0f));
    // A pair without frames is not remembered; it goes into a member that the next such answer
    // overwrites.
    if (pair.m_length == 0) {
        m_scratchPair = pair;
        return m_scratchPair;
    }
    return memo.emplace(velocity, pair).first->second;
}

SLayerPair CKBXSamples::GetLayerPair(int32_t i_set, float i_velocity)
{
    CKbxSetsLockScope hold(m_lock);
    return LookUpPair(i_set, i_velocity);
}

float CKBXSamples::Mix(const SLayerPair& i_pair, int32_t i_position, int32_t i_channel) const
{
    if (i_pair.IsEmpty())
        return 0.0f;
    float sum = 0.0f;
    const SSample* layers[2] = {i_pair.m_upper, i_pair.m_lower};
    const float gains[2] = {i_pair.m_upperGain, i_pair.m_lowerGain};
    for (int32_t k = 0; k < 2; ++k) {
        const SSample& l = *layers[k];
        // A positive offset delays the layer and a negative one starts it earlier. The 64-bit
        // difference cannot overflow.
        const int64_t j = int64_t(i_position) - int64_t(l.m_offset);
        const std::vector<float>& data = l.ActiveFor(i_channel);
        // Each layer is checked against its own data, so one that has ended or not yet begun adds
        // nothing.
        if (j >= 0 && j < int64_t(data.size()))
            sum += gains[k] * data[size_t(j)];
    }
    return std::clamp(sum, -1.0f, 1.0f);
}

float CKBXSamples::GetSampleValue(int32_t i_set, float i_velocity, int32_t i_position, int32_t i_channel)
{
    CKbxSetsLockScope hold(m_lock);
    // This runs for a single value of one channel; the memo spares a new layer choice for each of
    // them.
    return Mix(LookUpPair(i_set, i_velocity), i_position, i_channel);
}

int32_t CKBXSamples::GetVoiceLength(int32_t i_set, float i_velocity)
{
    CKbxSetsLockScope hold(m_lock);
    return LookUpPair(i_set, i_velocity).m_length;
}

int32_t CKBXSamples::GetVoiceOffset(int32_t i_set, float i_velocity)
{
    CKbxSetsLockScope hold(m_lock);
    return LookUpPair(i_set, i_velocity).m_offset;
}

// ---- previews and the views' answers

void CKBXSamples::BuildPreviews(int32_t i_set)
{
    CKbxSetsLockScope hold(m_lock);
    ForSetOrAll(i_set, [this](int32_t s) { BuildPreview(s); });
}

void CKBXSamples::BuildPreview(int32_t i_set)
{
    CKbxSetsLockScope hold(m_lock);
    if (i_set < 0 || i_set >= c_maxSets)
        return;
    std::vector<int8_t>& preview = m_previews[i_set];
    preview.clear();
    if (!IsUsedSet(i_set))
        return;
    if (LayersOf(i_set).empty()) {
        m_selected[i_set] = nullptr;
        return;
    }
    // The layer position of the views stands in for the velocity, and the choice bypasses the
    // memo.
    const SLayerPair pair = ChooseLayers(i_set, std::clamp(m_layerPosition, 0.0f, 1.0f));
    // The layer with the larger gain becomes the selected one, which offset edits act on; equal
    // gains select the lower layer.
    m_selected[i_set] = pair.m_upperGain > pair.m_lowerGain ? pair.m_upper : pair.m_lower;
    // Built from the longest sample of all sets, so the previews share one length and one time
    // scale.
    const int64_t length = int64_t(m_maxLength) + m_preRoll;
    preview.resize(size_t(std::max<int64_t>(length, 0)));
    const std::vector<float>& lower = pair.m_lower->Active(0);
    const std::vector<float>& upper = pair.m_upper->Active(0);
    for (int64_t i = 0; i < length; ++i) {
        // Index 0 lies one pre-roll before the start: at 44.1 kHz, index 176 is position 0, which
        // leaves room to show negative offsets.
        const int64_t t = i - m_preRoll;
        float v = 0.0f;
        const int64_t jl = t - pair.m_lower->m_offset;
        if (jl >= 0 && jl < int64_t(lower.size()))
            v += pair.m_lowerGain * lower[size_t(jl)];
        const int64_t ju = t - pair.m_upper->m_offset;
        if (ju >= 0 && ju < int64_t(upper.size()))
            v += pair.m_upperGain * upper[size_t(ju)];
        // Limited before the conversion because a value outside the byte range must not be cast.
        // The cast drops the fraction, so 0.5 becomes 63.
        int8_t byte;
        if (v > 1.0f)
            byte = 127;
        else if (v < -1.0f)
            byte = -127;
        else
            byte = int8_t(v * 127.0f);
        preview[size_t(i)] = byte;
    }
}

ZebDataBounds CKBXSamples::GetRange()
{
    CKbxSetsLockScope hold(m_lock);
    if (m_currentSet < 0 || m_currentSet >= c_maxSets)
        return ZebDataBounds{0, 0};
    return ZebDataBounds{0, int64_t(m_previews[m_currentSet].size())};
}

double CKBXSamples::GetValue(int64_t i_position, int32_t i_channel)
{
    CKbxSetsLockScope hold(m_lock);
    if (m_currentSet < 0 || m_currentSet >= c_maxSets)
        return 0.0;
    if (i_channel < 0) {
        const std::vector<int8_t>& preview = m_previews[m_currentSet];
        if (i_position < 0 || i_position >= int64_t(preview.size()))
            return 0.0;
        // Divides by 128 although the bytes were scaled by 127, so a full-scale value reads as
        // about 0.992.
        return double(preview[size_t(i_position)]) * 0.0078125;
    }
    // Checked before the narrowing below, which could otherwise turn a far position into a valid
    // one. Positions on this path count from the sample start, without the preview's pre-roll.
    if (i_position < INT32_MIN || i_position > INT32_MAX)
        return 0.0;
    return GetSampleValue(m_currentSet, m_layerPosition, int32_t(i_position), i_channel);
}
