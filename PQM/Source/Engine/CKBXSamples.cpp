// The sets themselves: adding with the loudness measurement and the merging
// of left/right file pairs, removing, moving, reordering, offsets.
#include "PQM/Source/Engine/CKBXSamples.h"

#include "Common/QPlugIn/QPlugInMath.h"
#include "Common/DSP/CBiquadT.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Sets how fast the loudness average follows the signal: SetSampleRate turns it into the weight
// MeasureLevel gives to each new squared frame.
constexpr double c_smoothingHz = 3.5714285714285716;  // 25/7 Hz
constexpr double c_loudnessHighPassW = 753.9822368615496;  // 2 pi 120 Hz
// Stored as twice the Q because the filter needs alpha = sin(w) / (2Q); 1.6 therefore stands for a
// Q of 0.8.
constexpr double c_loudnessHighPassTwoQ = 1.600000023841858;

bool SameChannelPath(const SSample& i_sample, const std::string& i_path) { return i_sample.m_path[0] == i_path; }

// The last occurrence of a 3-character marker in the file-name part of a
// path, as an index into the whole path; npos when none.
size_t FindMarker(const std::string& i_path, const char* i_marker)
{
    // A marker in a folder name must not count. In "/a.L.b/kick.wav" the name starts at 7 and the
    // last ".L." is at 2, so the result is npos.
    const size_t nameStart = i_path.size() - KbxFileNamePart(i_path).size();
    const size_t at = i_path.rfind(i_marker);
    return (at == std::string::npos || at < nameStart) ? std::string::npos : at;
}

}  // namespace

CKBXSamples::CKBXSamples()
{
    // PickSet draws from this generator in random mode. The seed is process-wide and changes once
    // a second.
    std::srand(unsigned(std::time(nullptr)));
    // Besides emptying the sets, this creates the map entries 0 to 5 that CountNonEmptySets and
    // GetSelectedSample count on.
    ResetSets();
    m_pool.clear();
}

CKBXSamples::~CKBXSamples() = default;

int32_t CKBXSamples::GetSampleRate()
{
    CKbxSetsLockScope hold(m_lock);
    return m_sampleRate;
}

void CKBXSamples::SetSampleRate(int32_t i_rate)
{
    // Affects samples added from now on; layers already held keep the level they were measured
    // with, and existing offsets are not clamped again to the new pre-roll.
    CKbxSetsLockScope hold(m_lock);
    m_sampleRate = i_rate;
    // A rate of 0 or less has no coefficient of its own: measure as at 44.1 kHz.
    const double rate = i_rate > 0 ? double(i_rate) : 44100.0;
    m_smoothing = DspOnePoleCoefficient(c_smoothingHz, rate);
    m_oneMinusSmoothing = 1.0 - m_smoothing;
    // The pre-roll is 1/250 s, or 4 ms: 44100 / 250 gives 176 frames after integer division. It is
    // also the furthest an offset may be nudged below zero.
    m_preRoll = i_rate > 0 ? i_rate / 250 : 0;
}

// ---- adding

float CKBXSamples::MeasureLevel(const SSample& i_sample) const
{
    // The level is the highest point of a smoothed energy curve, taken after a high-pass so that
    // deep bass weighs less. It needs m_frames and m_loaded to be final, and SetSampleRate to have
    // run: until then the smoothing weight is 0, no energy builds up and the result is
    // c_silentLevel.
    const double rate = m_sampleRate > 0 ? double(m_sampleRate) : 44100.0;
    const double w = c_loudnessHighPassW / rate;
    const double alpha = std::sin(w) / c_loudnessHighPassTwoQ;
    const double a0 = 1.0 + alpha;
    const double c = std::cos(w);
    CBiquadT<double> highPass;
    // A second-order high-pass with its coefficients divided by a0, passed as the three
    // feed-forward terms and then the two feedback terms.
    highPass.SetCoefficients((1.0 + c) / 2.0 / a0, -(1.0 + c) / a0, (1.0 + c) / 2.0 / a0, -2.0 * c / a0,
        (1.0 - alpha) / a0);

    const std::vector<float>& left = i_sample.m_loaded[0];
    const std::vector<float>& right = i_sample.m_loaded[1];
    const bool stereo = !right.empty();
    const size_t frames = size_t(i_sample.m_frames);
    double energy = 0.0;
    double peak = 0.0;
    for (size_t i = 0; i < frames; ++i) {
        // m_frames is the longer channel's length, so the shorter channel of a merged pair reads
        // as silence past its end.
        const double l = i < left.size() ? left[i] : 0.0;
        double x = l;
        if (stereo) {
            const double r = i < right.size() ? right[i] : 0.0;
            // Both channels are averaged to mono before filtering, so channels of opposite sign
            // cancel and measure as silence.
            x = (l + r) * 0.5;
        }
        const double y = highPass.Process(x);
        // One-pole average of the squared signal: the old value keeps weight 1 - s and the new
        // square gets s, so one isolated spike hardly moves it while a sustained hit does.
        energy = energy * m_oneMinusSmoothing + m_smoothing * y * y;
        peak = std::max(peak, energy);
    }
    // The peak is an energy, hence the square root before the conversion: a peak of 0.25 gives 0.5
    // and about -6 dB. Zero is caught first because its logarithm is minus infinity.
    const double level = peak > 0.0 ? 20.0 * std::log10(std::sqrt(peak)) : double(c_silentLevel);
    return float(std::max(level, double(c_silentLevel)));
}

// A path that is already a layer stays where it is, or moves to the asked
// set. A new sample is merged with its left/right partner when there is one,
// measured, and kept unless the set already holds its key. The caller
// refreshes the set afterwards.
//
// The frames of a sample are those of its longer channel, so that neither
// channel of a merged pair of unequal files is cut short.
void CKBXSamples::AddSample(const SSample& i_sample, int32_t i_set)
{
    CKbxSetsLockScope hold(m_lock);
    if (i_set < 0 || i_set >= c_maxSets)
        return;
    int32_t foundSet = -1;
    // The lookup also matches the channel-1 path, so adding the right-hand file of a pair that is
    // already merged finds the merged layer.
    if (FindSampleByPath(i_sample.m_path[0].c_str(), &foundSet, nullptr)) {
        if (foundSet != i_set) {
            // MoveSample recognises a layer by its channel-0 path alone, so the layer has to be
            // found again here to translate a channel-1 path or a key into that path.
            const SSample* held = nullptr;
            for (const auto& layer : LayersOf(foundSet)) {
                const std::string& p = i_sample.m_path[0];
                if (layer->m_path[0] == p || layer->m_path[1] == p || layer->m_key == p) {
                    held = layer.get();
                    break;
                }
            }
            if (held)
                MoveSample(std::string(held->m_path[0]), foundSet, i_set);
        }
        return;
    }

    // The layer gets its own copy, shared between the set and this call; the caller's sample is
    // left untouched.
    auto sample = std::make_shared<SSample>();
    *sample = i_sample;
    sample->m_key = KbxFileNamePart(sample->m_path[0]);
    // This may replace the sample by a merged pair, so the stereo flag, frame count and level are
    // worked out after it. The key must be set before, since the merge rewrites it.
    InsertSample(*sample);
    sample->m_stereo = !sample->m_loaded[1].empty();
    sample->m_frames = int32_t(std::max(sample->m_loaded[0].size(), sample->m_loaded[1].size()));
    sample->m_measuredLevel = sample->m_level = MeasureLevel(*sample);
    sample->m_useLevelled = false;
    // A refused sample must not reach the pool either, so the pool copy is made after this test.
    if (!AddToSet(sample, i_set))
        return;
    // The pool stores a copy by value, taken once the level is known because the sort below
    // compares levels.
    m_pool.push_back(*sample);
    std::stable_sort(m_pool.begin(), m_pool.end(), [](const SSample& a, const SSample& b) { return a.IsQuieterThan(b); });
    // Compacting comes before counting, since the used sets must be numbered from 0 without gaps.
    // With only set 0 filled, a sample asked for set 3 ends up in set 1. A merge that emptied the
    // partner's set is closed up here too.
    const bool moved = CompactSets();
    m_setCount = CountNonEmptySets();
    m_maxLength = std::max(m_maxLength, sample->m_frames);
    // A sample asked for a set beyond the used ones lands in the first free
    // one; the caller's refresh names the set it asked for, so refresh here.
    if (moved)
        RefreshSet(-1);
}

void CKBXSamples::InsertSample(SSample& io_sample)
{
    // Looks for the other half of a left/right pair among the layers held and, if it is there,
    // turns io_sample into a stereo sample and takes the partner out of its set and the pool.
    // Without a marker or a partner the sample is left as it is.
    CKbxSetsLockScope hold(m_lock);
    const std::string& path = io_sample.m_path[0];
    bool left = true;
    // The left marker is tried first, so a name holding both markers counts as a left file.
    size_t at = FindMarker(path, ".L.");
    if (at == std::string::npos) {
        at = FindMarker(path, ".R.");
        left = false;
    }
    if (at == std::string::npos)
        return;
    std::string partnerPath = path;
    // Both markers are three characters long, so the rest of the path keeps its position:
    // "kick.L.wav" looks for "kick.R.wav".
    partnerPath.replace(at, 3, left ? ".R." : ".L.");

    int32_t partnerSet = -1;
    size_t partnerIndex = 0;
    // The outer condition ends the search over the sets once the inner loop has found a partner;
    // the first match wins.
    for (uint32_t s = 0; s < m_setCount && partnerSet < 0; ++s) {
        const Layers& layers = LayersOf(int32_t(s));
        for (size_t i = 0; i < layers.size(); ++i) {
            if (SameChannelPath(*layers[i], partnerPath)) {
                partnerSet = int32_t(s);
                partnerIndex = i;
                break;
            }
        }
    }
    if (partnerSet < 0)
        return;
    // A shared pointer of its own keeps the partner alive after UnlinkLayer drops the set's
    // reference.
    const std::shared_ptr<SSample> partner = LayersOf(partnerSet)[partnerIndex];

    // Starting from the new file means that whatever is not overwritten below, such as the offset,
    // comes from the file added second.
    SSample merged(io_sample);
    const SSample& leftFile = left ? io_sample : *partner;
    const SSample& rightFile = left ? *partner : io_sample;
    // Each file was loaded on its own into channel 0, so both halves are read from there,
    // whichever of them arrived first.
    merged.m_loaded[0] = leftFile.m_loaded[0];
    merged.m_loaded[1] = rightFile.m_loaded[0];
    merged.m_path[0] = leftFile.m_path[0];
    merged.m_path[1] = rightFile.m_path[0];
    merged.m_info[0] = leftFile.m_info[0];
    merged.m_info[1] = rightFile.m_info[0];
    // Both orders of arrival give the same key: "kick.L.wav" and "kick.R.wav" each become
    // "kick.(L/R).wav", which lets AddToSet recognise the pair as a duplicate.
    const size_t keyAt = merged.m_key.rfind(left ? ".L." : ".R.");
    if (keyAt != std::string::npos)
        merged.m_key.replace(keyAt, 3, ".(L/R).");

    // The partner leaves the set it was in, which need not be the one the merged sample is going
    // to; AddSample places the result.
    UnlinkLayer(partnerSet, partnerIndex);
    auto copy = std::find_if(m_pool.begin(), m_pool.end(), [&](const SSample& s) { return SameChannelPath(s, partnerPath); });
    if (copy != m_pool.end())
        m_pool.erase(copy);
    // Assigned last because path and one of leftFile and rightFile refer into io_sample.
    io_sample = merged;
}

bool CKBXSamples::AddToSet(const std::shared_ptr<SSample>& i_sample, int32_t i_set)
{
    CKbxSetsLockScope hold(m_lock);
    if (!i_sample || i_set < 0 || i_set >= c_maxSets)
        return false;
    Layers& layers = LayersOf(i_set);
    // Keys are compared within this set, so the same sample may be a layer of another set.
    for (const auto& layer : layers)
        if (layer->HasSameKey(*i_sample))
            return false;
    layers.push_back(i_sample);
    // The order from quietest to loudest is what the bounds, the spacing and the layer choice rely
    // on. A stable sort leaves layers of equal rank in the order they were added.
    std::stable_sort(layers.begin(), layers.end(), [](const auto& a, const auto& b) { return a->IsQuieterThan(*b); });
    // The remembered pairs were chosen without the new layer. The set count is not updated here;
    // that is left to the caller.
    ClearVoiceMemo(i_set);
    return true;
}

// ---- removing and moving

void CKBXSamples::UnlinkLayer(int32_t i_set, size_t i_index)
{
    // Takes no lock itself: both callers, InsertSample and RemoveFromSet, hold it already.
    Layers& layers = LayersOf(i_set);
    if (i_index >= layers.size())
        return;
    // The selection is a plain pointer and erasing the layer may free it, so it is reset while the
    // layer still exists.
    auto selected = m_selected.find(i_set);
    if (selected != m_selected.end() && selected->second == layers[i_index].get())
        selected->second = nullptr;
    layers.erase(layers.begin() + ptrdiff_t(i_index));
    if (layers.empty())
        ClearSet(i_set);
    // Remembered pairs also hold plain pointers to layers, so none may outlive the unlinking.
    ClearVoiceMemo(i_set);
}

bool CKBXSamples::RemoveFromSet(const std::string& i_path, int32_t i_set)
{
    CKbxSetsLockScope hold(m_lock);
    if (i_set < 0 || i_set >= c_maxSets)
        return false;
    // Matches the channel-0 path, so a merged pair is removed by its left file. Gaps and the set
    // count are left to the caller.
    Layers& layers = LayersOf(i_set);
    for (size_t i = 0; i < layers.size(); ++i) {
        if (SameChannelPath(*layers[i], i_path)) {
            UnlinkLayer(i_set, i);
            return true;
        }
    }
    return false;
}

bool CKBXSamples::RemoveSample(const std::string& i_path, int32_t i_set, bool i_dropFromPool)
{
    CKbxSetsLockScope hold(m_lock);
    // Kept for the comparison at the end, which tells the caller whether the longest length
    // changed.
    const int32_t maxLength = m_maxLength;
    const bool removed = RemoveFromSet(i_path, i_set);
    if (removed && i_dropFromPool) {
        auto copy = std::find_if(m_pool.begin(), m_pool.end(), [&](const SSample& s) { return SameChannelPath(s, i_path); });
        if (copy != m_pool.end())
            m_pool.erase(copy);
        // The length has to be current before the refresh, because BuildPreview sizes the previews
        // from it.
        UpdateMaxLength();
        RefreshSet(i_set);
    }
    if (removed) {
        // Done after the refresh, since closing a gap renumbers the later sets and i_set might
        // then name another one.
        CompactSets();
        m_setCount = CountNonEmptySets();
    }
    // RefreshSet raises m_boundsChanged, and it stays raised until it is reported and lowered
    // here.
    const bool changed = m_boundsChanged || maxLength != m_maxLength;
    m_boundsChanged = false;
    return changed;
}

// The layer must be in the source set; it moves only when the target set
// takes it, so a refused or self move loses nothing.
void CKBXSamples::MoveSample(const std::string& i_path, int32_t i_fromSet, int32_t i_toSet)
{
    CKbxSetsLockScope hold(m_lock);
    if (i_fromSet == i_toSet || i_fromSet < 0 || i_fromSet >= c_maxSets || i_toSet < 0 || i_toSet >= c_maxSets)
        return;
    // Holding the layer here keeps it alive while it passes from one set to the other.
    std::shared_ptr<SSample> layer;
    for (const auto& l : LayersOf(i_fromSet))
        if (SameChannelPath(*l, i_path)) {
            layer = l;
            break;
        }
    // The target takes the layer before the source gives it up; a duplicate key in the target ends
    // the move with nothing changed.
    if (!layer || !AddToSet(layer, i_toSet))
        return;
    // RefreshSet ignores indices beyond the set count, so a target that was empty has to be
    // counted first.
    m_setCount = CountNonEmptySets();
    RefreshSet(i_toSet);
    if (RemoveFromSet(i_path, i_fromSet)) {
        RefreshSet(i_fromSet);
        // Compacting comes last because it renumbers sets, and i_fromSet and i_toSet are still
        // needed above.
        CompactSets();
        m_setCount = CountNonEmptySets();
    }
}

bool CKBXSamples::CompactSets()
{
    // Callers hold the lock and recount the sets afterwards. With sets 0, 3 and 4 filled, set 3
    // moves to 1 and then set 4 to 2.
    bool moved = false;
    int32_t firstEmpty = -1;
    for (int32_t s = 0; s < c_maxSets; ++s) {
        if (LayersOf(s).empty()) {
            if (firstEmpty < 0)
                firstEmpty = s;
        } else if (firstEmpty >= 0) {
            MoveSet(s, firstEmpty);
            // Everything between the gap and s was empty, so after the move the next index is the
            // new first gap.
            ++firstEmpty;
            moved = true;
        }
    }
    return moved;
}

// ---- lookups

bool CKBXSamples::FindSampleByPath(const char* i_path, int32_t* o_set, int32_t* o_layer)
{
    CKbxSetsLockScope hold(m_lock);
    if (!i_path)
        return false;
    for (uint32_t s = 0; s < m_setCount; ++s) {
        const Layers& layers = LayersOf(int32_t(s));
        for (size_t i = 0; i < layers.size(); ++i) {
            const SSample& l = *layers[i];
            // A layer without a second file has an empty channel-1 path, so an empty string
            // matches it. The outputs are written on a match and otherwise left alone.
            if (std::strcmp(l.m_path[0].c_str(), i_path) == 0 || std::strcmp(l.m_path[1].c_str(), i_path) == 0 ||
                std::strcmp(l.m_key.c_str(), i_path) == 0) {
                if (o_set)
                    *o_set = int32_t(s);
                if (o_layer)
                    *o_layer = int32_t(i);
                return true;
            }
        }
    }
    return false;
}

SSample* CKBXSamples::FindSampleByChannelPath(const std::string& i_path)
{
    // The set keeps ownership of the returned layer; the pointer is good while the layer stays in
    // a set, so hold the lock while using it.
    CKbxSetsLockScope hold(m_lock);
    for (uint32_t s = 0; s < m_setCount; ++s)
        for (const auto& l : LayersOf(int32_t(s)))
            if (SameChannelPath(*l, i_path))
                return l.get();
    return nullptr;
}

SSample* CKBXSamples::GetSampleAt(int32_t i_set, int32_t i_position)
{
    CKbxSetsLockScope hold(m_lock);
    if (!IsUsedSet(i_set) || i_position < 0)
        return nullptr;
    const Layers& layers = LayersOf(i_set);
    if (size_t(i_position) >= layers.size())
        return nullptr;
    // Layers are stored quietest first while positions count from the loudest: of three layers,
    // position 0 is index 2.
    return layers[layers.size() - 1 - size_t(i_position)].get();
}

SSample* CKBXSamples::GetSelectedSample(int32_t i_set)
{
    CKbxSetsLockScope hold(m_lock);
    const int32_t set = i_set < 0 ? m_currentSet : i_set;
    // ResetSets gives each set an entry, so the size of the map serves as the upper limit for the
    // index.
    if (set < 0 || size_t(set) >= m_selected.size())
        return nullptr;
    auto it = m_selected.find(set);
    return it == m_selected.end() ? nullptr : it->second;
}

int32_t CKBXSamples::GetTotalSampleCount()
{
    CKbxSetsLockScope hold(m_lock);
    int32_t count = 0;
    for (uint32_t s = 0; s < m_setCount; ++s)
        count += GetLayerCount(int32_t(s));
    return count;
}

int32_t CKBXSamples::GetChannelFileCount()
{
    CKbxSetsLockScope hold(m_lock);
    int32_t count = 0;
    // Counts files, not layers: a merged pair adds two.
    for (uint32_t s = 0; s < m_setCount; ++s)
        for (const auto& l : LayersOf(int32_t(s)))
            count += int32_t(!l->m_path[0].empty()) + int32_t(!l->m_path[1].empty());
    return count;
}

uint32_t CKBXSamples::GetSetCount()
{
    CKbxSetsLockScope hold(m_lock);
    return m_setCount;
}

int32_t CKBXSamples::GetLayerCount(int32_t i_set)
{
    CKbxSetsLockScope hold(m_lock);
    auto it = m_sets.find(i_set);
    return it == m_sets.end() ? 0 : int32_t(it->second.size());
}

uint32_t CKBXSamples::CountNonEmptySets()
{
    CKbxSetsLockScope hold(m_lock);
    uint32_t count = 0;
    // Takes the keys to run from 0 to size - 1 without gaps, as ResetSets leaves them.
    const int32_t keys = int32_t(m_sets.size());
    for (int32_t s = 0; s < keys; ++s)
        if (!LayersOf(s).empty())
            ++count;
    return count;
}

int32_t CKBXSamples::GetCurrentSet()
{
    CKbxSetsLockScope hold(m_lock);
    return m_currentSet;
}

int32_t CKBXSamples::GetPreRoll()
{
    CKbxSetsLockScope hold(m_lock);
    return m_preRoll;
}

int32_t CKBXSamples::GetMaxLength()
{
    CKbxSetsLockScope hold(m_lock);
    return m_maxLength;
}

std::vector<float> CKBXSamples::GetLevelTable(int32_t i_set)
{
    CKbxSetsLockScope hold(m_lock);
    auto it = m_levelTables.find(i_set);
    return it == m_levelTables.end() ? std::vector<float>() : it->second;
}

std::vector<int8_t> CKBXSamples::GetPreview(int32_t i_set)
{
    CKbxSetsLockScope hold(m_lock);
    return (i_set >= 0 && i_set < c_maxSets) ? m_previews[i_set] : std::vector<int8_t>();
}

double CKBXSamples::GetLowerLevel(int32_t i_set)
{
    CKbxSetsLockScope hold(m_lock);
    auto it = m_lowerLevels.find(i_set);
    return it == m_lowerLevels.end() ? 0.0 : it->second;
}

double CKBXSamples::GetUpperLevel(int32_t i_set)
{
    CKbxSetsLockScope hold(m_lock);
    auto it = m_upperLevels.find(i_set);
    return it == m_upperLevels.end() ? -1000.0 : it->second;
}

// ---- settings

void CKBXSamples::SetLayerPosition(float i_position)
{
    CKbxSetsLockScope hold(m_lock);
    // Clamping would let NaN through, so it is turned away first.
    if (std::isnan(i_position))
        return;
    m_layerPosition = std::clamp(i_position, 0.0f, 1.0f);
    if (m_currentSet >= 0)
        BuildPreviews(m_currentSet);
}

void CKBXSamples::SetLayerBlending(int32_t i_blending)
{
    CKbxSetsLockScope hold(m_lock);
    m_layerBlending = std::clamp(i_blending, 0, 1);
    // Blending decides the gains at each velocity, so remembered pairs of all sets are outdated.
    // Tables and previews are rebuilt for the current set; SelectSet rebuilds those of another set
    // when it is shown.
    ClearVoiceMemo(-1);
    if (m_currentSet >= 0) {
        BuildLevelTables(m_currentSet);
        BuildPreviews(m_currentSet);
    }
}

void CKBXSamples::SetPlaybackMode(int32_t i_mode)
{
    CKbxSetsLockScope hold(m_lock);
    m_playbackMode = std::clamp(i_mode, 0, 1);
}

void CKBXSamples::SetFlag(uint8_t i_flag)
{
    CKbxSetsLockScope hold(m_lock);
    m_flag = i_flag;
}

// Every used set is levelled again at once, not only the current one, so a
// render in progress never reads a set whose levelled copies were dropped.
void CKBXSamples::SetIntervalSpacing(float i_spacing)
{
    CKbxSetsLockScope hold(m_lock);
    if (std::isnan(i_spacing))
        return;
    m_intervalSpacing = i_spacing;
    // ApplySpacing fills only empty copies, so without this step the old gains would stay in the
    // audio.
    ClearLevelledCopies(-1);
    ApplySpacing(-1);
    UpdateBounds(-1, false);
    if (m_currentSet >= 0) {
        BuildLevelTables(m_currentSet);
        BuildPreviews(m_currentSet);
    }
}

void CKBXSamples::SelectSet(int32_t i_index)
{
    CKbxSetsLockScope hold(m_lock);
    // An index equal to the set count is accepted: it is the first empty set, where a new sample
    // can go.
    if (i_index < 0 || i_index >= c_maxSets || uint32_t(i_index) > m_setCount)
        return;
    m_currentSet = i_index;
    ApplySpacing(i_index);
    UpdateBounds(i_index, false);
    BuildLevelTables(i_index);
    BuildPreviews(i_index);
}

// ---- offsets (the memo keeps offsets, so it is forgotten with them)

void CKBXSamples::NudgeOffset(int32_t i_delta, bool i_all)
{
    CKbxSetsLockScope hold(m_lock);
    if (i_all) {
        if (!IsUsedSet(m_currentSet))
            return;
        // An offset may not go below the pre-roll, the stretch the preview shows before position
        // 0. At 44.1 kHz the limit is -176 frames; there is no upper limit here.
        for (const auto& l : LayersOf(m_currentSet))
            l->m_offset = std::max(l->m_offset + i_delta, -m_preRoll);
    } else {
        SSample* selected = GetSelectedSample(m_currentSet);
        if (!selected)
            return;
        selected->m_offset = std::max(selected->m_offset + i_delta, -m_preRoll);
    }
    ClearVoiceMemo(m_currentSet);
    BuildPreviews(m_currentSet);
}

void CKBXSamples::NudgeOffsetByPath(int32_t i_delta, const std::string& i_path)
{
    CKbxSetsLockScope hold(m_lock);
    // FindSampleByPath would match an empty path to a layer without a second file.
    if (i_path.empty())
        return;
    int32_t set = -1;
    if (!FindSampleByPath(i_path.c_str(), &set, nullptr))
        return;
    SSample* sample = FindSampleByChannelPath(i_path);
    if (!sample)
        return;
    // Limited on both sides, unlike NudgeOffset.
    sample->m_offset = std::clamp(sample->m_offset + i_delta, -m_preRoll, m_preRoll);
    ClearVoiceMemo(-1);
    BuildPreviews(set);
}

void CKBXSamples::ResetOffset(bool i_all)
{
    CKbxSetsLockScope hold(m_lock);
    if (i_all) {
        if (!IsUsedSet(m_currentSet))
            return;
        for (const auto& l : LayersOf(m_currentSet))
            l->m_offset = 0;
    } else {
        SSample* selected = GetSelectedSample(m_currentSet);
        if (!selected)
            return;
        selected->m_offset = 0;
    }
    ClearVoiceMemo(m_currentSet);
    BuildPreviews(m_currentSet);
}

// ---- reordering

void CKBXSamples::SwapSets(int32_t i_a, int32_t i_b)
{
    CKbxSetsLockScope hold(m_lock);
    if (i_a < 0 || i_b < 0 || i_a >= c_maxSets || i_b >= c_maxSets || i_a == i_b)
        return;
    // The memos are dropped instead of swapped; they fill again as velocities are asked for.
    ClearVoiceMemo(-1);
    // Whatever is stored per set has to change places together, or a set would show another's
    // levels or preview. The selected pointers stay valid because the samples themselves do not
    // move.
    std::swap(m_sets[i_a], m_sets[i_b]);
    std::swap(m_levelTables[i_a], m_levelTables[i_b]);
    std::swap(m_previews[i_a], m_previews[i_b]);
    std::swap(m_selected[i_a], m_selected[i_b]);
    std::swap(m_upperLevels[i_a], m_upperLevels[i_b]);
    std::swap(m_lowerLevels[i_a], m_lowerLevels[i_b]);
    // The current set follows its contents, so the views keep showing the same samples.
    if (m_currentSet == i_a)
        m_currentSet = i_b;
    else if (m_currentSet == i_b)
        m_currentSet = i_a;
}

void CKBXSamples::MoveSet(int32_t i_from, int32_t i_to)
{
    CKbxSetsLockScope hold(m_lock);
    if (i_from < 0 || i_to < 0 || i_from >= c_maxSets || i_to >= c_maxSets || i_from == i_to)
        return;
    ClearVoiceMemo(-1);
    // Swapping neighbours step by step keeps the order of the sets passed over: moving 0 to 2
    // turns A B C D into B C A D.
    if (i_from < i_to) {
        for (int32_t i = i_from; i < i_to; ++i)
            SwapSets(i, i + 1);
    } else {
        for (int32_t i = i_from; i > i_to; --i)
            SwapSets(i, i - 1);
    }
}

// ---- clearing

void CKBXSamples::ClearVoiceMemo(int32_t i_set)
{
    CKbxSetsLockScope hold(m_lock);
    // Makes sure there is a memo for each set before one is indexed; at full size it changes
    // nothing.
    m_voiceMemos.resize(c_maxSets);
    if (i_set < 0) {
        for (auto& memo : m_voiceMemos)
            memo.clear();
    } else if (i_set < c_maxSets) {
        m_voiceMemos[size_t(i_set)].clear();
    }
}

void CKBXSamples::ClearSet(int32_t i_set)
{
    CKbxSetsLockScope hold(m_lock);
    if (i_set < 0 || i_set >= c_maxSets)
        return;
    m_selected[i_set] = nullptr;
    // These starting levels cannot win the maximum and minimum in UpdateBounds, so an emptied set
    // does not influence the global bounds.
    m_upperLevels[i_set] = -1000.0;
    m_lowerLevels[i_set] = 0.0;
    m_previews[i_set].clear();
    m_levelTables[i_set].clear();
    m_sets[i_set].clear();
    ClearVoiceMemo(i_set);
}

void CKBXSamples::ResetSets()
{
    CKbxSetsLockScope hold(m_lock);
    ClearVoiceMemo(-1);
    m_selected.clear();
    m_lowerLevels.clear();
    m_upperLevels.clear();
    for (auto& preview : m_previews)
        preview.clear();
    m_levelTables.clear();
    m_sets.clear();
    // Creates the entries again after the maps were emptied. The current set and the playback
    // settings are kept.
    for (int32_t s = 0; s < c_maxSets; ++s)
        ClearSet(s);
    m_setCount = 0;
}

void CKBXSamples::ClearAll()
{
    CKbxSetsLockScope hold(m_lock);
    // ResetSets leaves the longest length, the global bounds and the pool alone, so they are reset
    // here.
    m_maxLength = 0;
    m_globalLower = c_unsetGlobalLower;
    m_globalUpper = c_unsetGlobalUpper;
    ResetSets();
    m_pool.clear();
}

void CKBXSamples::UpdateMaxLength()
{
    CKbxSetsLockScope hold(m_lock);
    // Starts from zero so that the length can shrink after a removal. It covers the used sets, so
    // the set count must be right.
    m_maxLength = 0;
    for (uint32_t s = 0; s < m_setCount; ++s)
        m_maxLength = std::max(m_maxLength, GetSetMaxLength(int32_t(s)));
}

int32_t CKBXSamples::GetSetMaxLength(int32_t i_set)
{
    CKbxSetsLockScope hold(m_lock);
    int32_t longest = 0;
    auto it = m_sets.find(i_set);
    if (it != m_sets.end())
        for (const auto& l : it->second)
            longest = std::max(longest, l->m_frames);
    return longest;
}

std::vector<SKbxLoadedSample> CKBXSamples::ListLoadedSamples()
{
    // Held across the nested calls so that the counts and the layer pointers belong to the same
    // state.
    CKbxSetsLockScope hold(GetLock());
    std::vector<SKbxLoadedSample> samples;
    const uint32_t sets = GetSetCount();
    for (uint32_t set = 0; set < sets; ++set) {
        const int32_t layers = GetLayerCount(int32_t(set));
        // Position 0 is the loudest layer.
        for (int32_t layer = 0; layer < layers; ++layer) {
            const SSample* sample = GetSampleAt(int32_t(set), layer);
            if (sample == nullptr)
                continue;
            samples.push_back(SKbxLoadedSample{set, uint32_t(layer), sample->GetOffset(), sample->GetChannelPath(0),
                                               sample->GetChannelPath(1)});
        }
    }
    return samples;
}
