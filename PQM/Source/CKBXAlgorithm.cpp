/*
 * Renders triggers as audio block by block, and on idle ticks feeds the captured audio back
 * through the detector. Process copies the triggers of the block and its look-ahead, then either
 * writes clicks or hands them on as voices: ScheduleVoices queues these in m_scheduled by start,
 * and RenderVoices moves each to m_playing once it is due. A re-analysis begins with
 * StartIdleAnalysis, which locks the analysis window; repeated IdleAnalysisStep calls run the
 * passes until FinishIdleAnalysis unlocks it. Reset empties both voice lists and sets the render
 * position, also between the passes of a re-analysis.
 */
#include "PQM/Source/CKBXAlgorithm.h"

#include "Common/QPlugIn/QPlugInMath.h"
#include "PQM/Source/Engine/CKBXSamples.h"
#include "PQM/Source/Detector/CKbxEventManager.h"
#include "PQM/Source/Engine/IKbxPreviewControl.h"
#include "PQM/Source/SKbxContext.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double c_twoPi = 6.283185307179586;

// Second-order filter with every coefficient divided by a0. The numerators make the high-pass
// block a constant input entirely and the low-pass pass it at gain 1.
void DesignClickFilter(CBiquadT<double>& io_filter, double i_frequency, int32_t i_rate, bool i_highPass)
{
    // A rate of 0 would make w a division by zero, so 44100 stands in.
    const double rate = i_rate == 0 ? 44100.0 : double(i_rate);
    io_filter.m_sampleRate = float(rate);
    const double w = c_twoPi * i_frequency / rate;
    const double c = std::cos(w);
    const double alpha = std::sin(w) / double(10.2f);
    const double a0 = 1.0 + alpha;
    if (i_highPass)
        io_filter.SetCoefficients((1.0 + c) / 2.0 / a0, -(1.0 + c) / a0, (1.0 + c) / 2.0 / a0, -2.0 * c / a0,
            (1.0 - alpha) / a0);
    else
        io_filter.SetCoefficients((1.0 - c) / 2.0 / a0, (1.0 - c) / a0, (1.0 - c) / 2.0 / a0, -2.0 * c / a0,
            (1.0 - alpha) / a0);
    io_filter.Reset();
}

}  // namespace

CKBXAlgorithm::CKBXAlgorithm(std::shared_ptr<SKbxContext> i_context) : m_context(std::move(i_context))
{
    // The context holds plain pointers to this object, which is why the destructor has to take
    // them back.
    m_context->algorithm = this;
    m_context->algorithmSource = this;
    m_clickLength = m_sampleRate / 490;
    // A per-frame factor: applied m_fadeLength times it brings a voice down by 70 dB. It has to be
    // worked out again whenever m_fadeLength changes.
    m_fadeFactor = float(std::exp(std::log(DBToGain(-70.0)) / double(m_fadeLength)));
    DesignClickFilters();
    // Room set aside up front, so that the render does not allocate until a list outgrows
    // c_voiceReserve.
    m_playing.reserve(c_voiceReserve);
    m_scheduled.reserve(c_voiceReserve);
    m_blockTriggers.reserve(c_voiceReserve);
}

CKBXAlgorithm::~CKBXAlgorithm()
{
    SKbxContext gone;
    gone.algorithm = this;
    gone.algorithmSource = this;
    WithdrawKbxContext(gone);
    // The context is shared and can outlive this object. The check leaves the pointers alone if
    // another algorithm has registered itself since.
    if (m_context->algorithm == this) {
        m_context->algorithm = nullptr;
        m_context->algorithmSource = nullptr;
    }
}

void CKBXAlgorithm::DesignClickFilters()
{
    DesignClickFilter(m_clickHighPass, 10.0, m_sampleRate, true);
    DesignClickFilter(m_clickLowPass, 500.0, m_sampleRate, false);
}

void CKBXAlgorithm::Initialize(int32_t i_inputs, int32_t i_channels, int32_t i_sampleRate, bool i_longHistory)
{
    // The base goes first, as everything derived below reads m_sampleRate and not the argument.
    Detector::Initialize(i_inputs, i_channels, i_sampleRate, i_longHistory);
    m_clipBuffer = std::make_unique<float[]>(c_idleBlock);
    m_clickLength = m_sampleRate / 490;
    // 120 frames at 44100 Hz, scaled to the rate: 48000 gives 130. At least 1, because the fade
    // factor below divides by it.
    m_fadeLength = std::max<int32_t>(int32_t(int64_t(m_sampleRate) * 120 / 44100), 1);
    DesignClickFilters();
    m_fadeFactor = float(std::exp(std::log(DBToGain(-70.0)) / double(m_fadeLength)));
}

// ---- settings

void CKBXAlgorithm::SetWetDry(double i_x)
{
    // std::clamp lets a NaN through, and it would then stay in both gains.
    if (std::isnan(i_x))
        return;
    const double x = std::clamp(i_x, 0.0, 1.0);
    m_wetDry = float(x);
    // Mirrored curves: at 0 the dry gain is 1 and the wet about 0.005, at 1 the other way round,
    // and at 0.5 both are about 0.63. Neither side is ever fully silent.
    m_dryGain = float(std::pow(10.0, -2.3 * std::pow(x, 3.5)));
    m_wetGain = float(double(m_polarity) * std::pow(10.0, -2.3 * std::pow(1.0 - x, 3.5)));
}

void CKBXAlgorithm::SetPolarityInvert(bool i_invert)
{
    m_polarity = i_invert ? -1.0f : 1.0f;
    // The sign is part of m_wetGain, so the gains are computed again from the stored mix; the dry
    // signal keeps its polarity.
    SetWetDry(m_wetDry);
}

void CKBXAlgorithm::SetPadGainDb(double i_dB)
{
    if (!std::isnan(i_dB))
        m_padGain = float(DBToGain(i_dB));
}

// ---- reset and render

void CKBXAlgorithm::Reset()
{
    Detector::Reset();
    for (int32_t s = 0; s < c_clickSlots; ++s) {
        m_clickAmplitude[s] = 0.0f;
        // A slot is live down to and including 0, so after a reset each one runs for a single
        // frame at amplitude 0 before it rests at -1.
        m_clickCountdown[s] = 0;
    }
    m_clickHighPass.Reset();
    m_clickLowPass.Reset();
    m_clickIndex = 0;
    const bool previewing = m_preview && m_preview->IsPreviewing();
    const int64_t handle = previewing ? 0 : GetHandleBefore();
    // Counted from the start of the analysis window, which Process adds back. With the selection
    // at 10000, the window at 8000 and a handle of 500 this is 1500, so the first block starts at
    // 9500, the handle's length ahead of the selection. A preview starts on the selection itself.
    m_renderPosition = GetSelectionBounds().m_start - GetAnalysisWindow().m_start - handle;
    m_playing.clear();
    m_scheduled.clear();
    m_playing.reserve(c_voiceReserve);
    m_scheduled.reserve(c_voiceReserve);
    m_nextScheduled = 0;
    if (m_samples) {
        CKbxSetsLockScope hold(m_samples->GetLock());
        m_samples->SetPickCounter(0);
        m_samples->RefreshAllSets();
    }
}

void CKBXAlgorithm::Process(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels)
{
    // Counted before the checks below, so blocks that return early are included; those leave
    // m_renderPosition and the output as they were.
    m_renderedFrames += std::max(i_frames, 0);
    if (!m_samples || i_frames <= 0 || !i_out || !i_out[0] || (i_channels == 2 && !i_out[1]))
        return;
    const int64_t blockStart = GetAnalysisWindow().m_start + m_renderPosition;
    {
        CKbxSetsLockScope hold(m_samples->GetLock());
        // The look-ahead lets a voice that starts before its trigger be queued in time. With 512
        // frames and a pre-roll of 200, triggers up to 712 frames past the block start are copied,
        // and the last 200 frames' worth come up again in the next block.
        const int64_t preRoll = m_samples->GetPreRoll();
        const bool clickMode = m_samples->GetTotalSampleCount() == 0;
        m_blockTriggers.clear();
        if (m_events)
            m_events->CopyEventsInRange(ZebDataBounds{blockStart, blockStart + i_frames + preRoll}, m_blockTriggers);
        if (clickMode) {
            RenderClicks(i_out, i_frames, i_channels, blockStart);
        } else {
            ScheduleVoices(m_blockTriggers);
            // Scheduling may have filled free slots and sorted the list, so an index from the last
            // block no longer holds.
            m_nextScheduled = FirstScheduled();
            RenderVoices(i_in, i_out, i_frames, i_channels, blockStart);
        }
    }
    m_renderPosition += i_frames;
    if (m_preview) {
        const ZebDataBounds selection = GetSelectionBounds();
        if (m_renderPosition >= selection.m_end - selection.m_start && m_preview->IsPreviewing())
            m_preview->StopPreview(false);
    }
}

void CKBXAlgorithm::RenderClicks(float** i_out, int32_t i_frames, int32_t i_channels, int64_t i_blockStart)
{
    // Only moves forward, which relies on m_blockTriggers being in order of position.
    size_t next = 0;
    for (int32_t i = 0; i < i_frames; ++i) {
        const int64_t p = i_blockStart + i;
        // Triggers the block started after are behind the clicks for good.
        while (next < m_blockTriggers.size() && m_blockTriggers[next].position < p)
            ++next;
        while (next < m_blockTriggers.size() && m_blockTriggers[next].position == p) {
            const float v = float(m_blockTriggers[next].velocity) * c_velocityScale;
            // Spreads velocity over 38 dB below a peak of 0.8: full velocity gives 0.8, half
            // velocity lies 19 dB lower, and velocity 0 still clicks at 38 dB down.
            const float a = float(DBToGain((double(v) - 1.0) * 38.0) * 0.8);
            ++next;
            if (a > 0.0f) {
                // Slots are taken in turn, so a ninth click within the length of one replaces the
                // oldest.
                m_clickCountdown[m_clickIndex] = m_clickLength;
                m_clickAmplitude[m_clickIndex] = a;
                m_clickIndex = (m_clickIndex + 1) % c_clickSlots;
            }
        }
        if (ClicksAtRest()) {
            // Silent slots into filters at rest give exact silence and leave
            // the filters at rest: no filter steps until the next trigger.
            int32_t until = i_frames;
            // The next trigger may lie in the look-ahead, beyond this block, hence the upper
            // limit; the lower one guarantees that the loop moves on.
            if (next < m_blockTriggers.size())
                until = int32_t(std::clamp<int64_t>(m_blockTriggers[next].position - i_blockStart, i + 1, i_frames));
            std::fill(i_out[0] + i, i_out[0] + until, 0.0f);
            if (i_channels == 2)
                std::fill(i_out[1] + i, i_out[1] + until, 0.0f);
            // The loop's own increment then lands on the trigger: one at offset 300 fills 0 to 299
            // and goes on at 300.
            i = until - 1;
            continue;
        }
        float sum = 0.0f;
        for (int32_t s = 0; s < c_clickSlots; ++s) {
            // All slots pass through the one pair of filters in turn, which therefore step
            // c_clickSlots times per frame. Leaving out silent slots would change the sound.
            const double x = m_clickCountdown[s] >= 0 ? m_clickAmplitude[s] : 0.0f;
            // Stops at -1: a silent slot stays silent without counting on.
            if (m_clickCountdown[s] >= 0)
                --m_clickCountdown[s];
            sum += float(m_clickLowPass.Process(m_clickHighPass.Process(x)));
        }
        i_out[0][i] = sum;
        if (i_channels == 2)
            i_out[1][i] = sum;
    }
}

bool CKBXAlgorithm::ClicksAtRest() const
{
    // A zero of either sign: the filters' zeros only ever meet zeros or
    // leave a non-zero sum unchanged, and the click sum starts at +0. The
    // low-pass's output goes first, as it is what rings longest.
    for (const CBiquadT<double>* filter : {&m_clickLowPass, &m_clickHighPass})
        if (filter->m_y1 != 0.0 || filter->m_y2 != 0.0 || filter->m_x1 != 0.0 || filter->m_x2 != 0.0)
            return false;
    for (int32_t s = 0; s < c_clickSlots; ++s)
        if (m_clickCountdown[s] >= 0)
            return false;
    return true;
}

// An id of 0 marks a free slot here. As the list is sorted by start, the first used slot is the
// next voice due; with none left the list's size is returned, which ends the start loop in
// RenderVoices.
uint32_t CKBXAlgorithm::FirstScheduled() const
{
    for (size_t i = 0; i < m_scheduled.size(); ++i)
        if (m_scheduled[i].m_id != 0)
            return uint32_t(i);
    return uint32_t(m_scheduled.size());
}

// In m_playing a length of 0 marks the free slot, not the id.
size_t CKBXAlgorithm::GetPlayingCount() const
{
    return size_t(std::count_if(m_playing.begin(), m_playing.end(), [](const SKbxVoice& v) { return v.m_length != 0; }));
}

// A voice is long enough for its whole sample also when the offset delays
// it: its positions run from the offset (at most 0) to the frames plus any
// delay.
void CKBXAlgorithm::ScheduleVoices(const std::vector<SKbxEvent>& i_triggers)
{
    bool added = false;
    for (const SKbxEvent& t : i_triggers) {
        const uint32_t id = uint32_t(t.id);
        const auto same = [id](const SKbxVoice& v) { return v.m_id == id && v.m_length != 0; };
        // Look-ahead ranges overlap from block to block, so a trigger can arrive again while its
        // voice is waiting or sounding. Skipping it before PickSet also keeps repeats from drawing
        // a set.
        if (std::any_of(m_scheduled.begin(), m_scheduled.end(), [id](const SKbxVoice& v) { return v.m_id == id; }) ||
            std::any_of(m_playing.begin(), m_playing.end(), same))
            continue;
        SKbxVoice voice;
        voice.m_id = id;
        voice.m_set = uint32_t(m_samples->PickSet());
        voice.m_velocity = float(t.velocity) * c_velocityScale;
        const int32_t length = m_samples->GetVoiceLength(int32_t(voice.m_set), voice.m_velocity);
        const int32_t sampleOffset = m_samples->GetVoiceOffset(int32_t(voice.m_set), voice.m_velocity);
        // With a length of 1000, an offset of -100 starts the voice 100 frames before the trigger
        // at position -100, reaching 0 on the trigger. An offset of +50 starts it on the trigger
        // at position 0 and stretches the length to 1050.
        const int32_t offset = std::min(sampleOffset, 0);
        voice.m_length = uint32_t(std::max<int64_t>(int64_t(length) + std::max(sampleOffset, 0), 0));
        voice.m_position = offset;
        voice.m_start = t.position + offset;
        voice.m_gain = 1.0f;
        auto free = std::find_if(m_scheduled.begin(), m_scheduled.end(), [](const SKbxVoice& v) { return v.m_id == 0; });
        if (free != m_scheduled.end())
            *free = voice;
        else
            m_scheduled.push_back(voice);
        added = true;
    }
    // RenderVoices stops at the first voice that is not due, and a later trigger with a larger
    // negative offset can have to start first.
    if (added && !m_scheduled.empty())
        std::sort(m_scheduled.begin(), m_scheduled.end(), [](const SKbxVoice& a, const SKbxVoice& b) {
            // Free slots sort last so they never hold up a start.
            if ((a.m_id == 0) != (b.m_id == 0))
                return b.m_id == 0;
            return a.m_start < b.m_start;
        });
}

void CKBXAlgorithm::RenderVoices(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels, int64_t i_blockStart)
{
    const bool stereo = i_channels == 2;
    for (int32_t i = 0; i < i_frames; ++i) {
        const int64_t p = i_blockStart + i;
        // Every voice due by this frame starts, late ones moved on by the
        // frames they missed so their hit still lands on the trigger.
        while (m_nextScheduled < m_scheduled.size() && m_scheduled[m_nextScheduled].m_id != 0 &&
               m_scheduled[m_nextScheduled].m_start <= p) {
            SKbxVoice& w = m_scheduled[m_nextScheduled];
            // A voice due at 1000 but first seen at 1010 skips 10 frames.
            if (w.m_start < p)
                w.m_position += int32_t(std::min<int64_t>(p - w.m_start, std::numeric_limits<int32_t>::max()));
            // Done before the new voice joins m_playing, so that it does not choke itself. A voice
            // at position 1000 of 5000 with a fade of 120 now ends at 1120; one already closer to
            // its end is left alone.
            if (m_choke)
                for (SKbxVoice& v : m_playing)
                    if (int64_t(v.m_length) - v.m_position > m_fadeLength)
                        v.m_length = uint32_t(int64_t(v.m_position) + m_fadeLength);
            auto free = std::find_if(m_playing.begin(), m_playing.end(), [](const SKbxVoice& v) { return v.m_length == 0; });
            if (free != m_playing.end())
                *free = w;
            else
                m_playing.push_back(w);
            // Frees the slot only after the copy above, since w refers to the slot itself.
            w.m_id = 0;
            m_nextScheduled = FirstScheduled();
        }

        float sumL = 0.0f;
        float sumR = 0.0f;
        for (SKbxVoice& v : m_playing) {
            if (v.m_length == 0)
                continue;
            // Compared in 64 bits because m_position can be negative while m_length is unsigned: a
            // plain comparison would turn -100 into a huge number and end the voice at once.
            if (int64_t(v.m_position) >= int64_t(v.m_length)) {
                v.m_length = 0;
                continue;
            }
            // With choke on, this also fades the natural end of a voice, and one shorter than the
            // fade is faded from its first frame.
            if (m_choke && int64_t(v.m_length) - v.m_position <= m_fadeLength)
                v.m_gain *= m_fadeFactor;
            const int32_t set = int32_t(v.m_set);
            sumL += v.m_gain * m_samples->GetSampleValue(set, v.m_velocity, v.m_position, 0);
            if (stereo)
                sumR += v.m_gain * m_samples->GetSampleValue(set, v.m_velocity, v.m_position, 1);
            v.m_position += 1;
        }
        const float inL = (i_in && i_in[0]) ? i_in[0][i] : 0.0f;
        // Pad gain scales wet and dry alike, and a missing input counts as silence.
        i_out[0][i] = m_padGain * (sumL * m_wetGain + m_dryGain * inL);
        if (stereo) {
            const float inR = (i_in && i_in[1]) ? i_in[1][i] : 0.0f;
            i_out[1][i] = m_padGain * (sumR * m_wetGain + m_dryGain * inR);
        }
    }
}

// ---- idle analysis

void CKBXAlgorithm::StartIdleAnalysis()
{
    if (m_events)
        m_events->ClearDetected();
    const ZebDataBounds captured = GetCoveredRange();
    // Kept before the captured range replaces it, for FinishIdleAnalysis to put back. The window
    // is set while unlocked, both here and there.
    m_savedWindow = GetAnalysisWindow();
    SetAnalysisWindow(captured.m_start, captured.m_end);
    SetWindowLocked(true);
    const int64_t length = captured.m_end - captured.m_start;
    // Four passes over the range: with 10000 frames, pass 3 at position 5000 is 25000 of 40000,
    // shown as 62 percent.
    m_idleTotal = length > 0 ? 4 * length : 0;
    m_idlePercent = 0;
    SetAnalysisPass(1);
    Reset();
}

bool CKBXAlgorithm::IdleAnalysisStep()
{
    // The window lock doubles as the mark of a running analysis, so without one the step reports
    // that it is over.
    if (!IsWindowLocked())
        return true;
    if (!m_clipBuffer)
        m_clipBuffer = std::make_unique<float[]>(c_idleBlock);
    const ZebDataBounds captured = GetCoveredRange();
    const int64_t length = std::max<int64_t>(captured.m_end - captured.m_start, 0);
    // Taken before Analyze, which may move the pass position. A range of 10000 frames is read as
    // 4096, 4096 and 1808; an empty one ends each pass at once.
    const int64_t avail = length - GetPassPosition();
    const int64_t n = std::clamp<int64_t>(avail, 0, c_idleBlock);
    const int64_t position = GetPassPosition();
    for (int64_t k = 0; k < n; ++k)
        m_clipBuffer[size_t(k)] = GetCapture().GetSample(captured.m_start + position + k);
    float* in[1] = {m_clipBuffer.get()};
    float* out[1] = {nullptr};
    Analyze(in, out, int32_t(n), 1);
    if (m_idleTotal > 0) {
        const double done = double(GetAnalysisPass() - 1) * double(length) + double(GetPassPosition());
        m_idlePercent = int32_t(std::clamp(std::floor(done / double(m_idleTotal) * 100.0), 0.0, 100.0));
    } else {
        m_idlePercent = 0;
    }
    // A pass whose position got past the end is done as well.
    if (avail - n <= 0) {
        if (AdvancePass())
            Reset();
        else
            FinishIdleAnalysis();
    }
    return !IsWindowLocked();
}

void CKBXAlgorithm::FinishIdleAnalysis()
{
    // The saved window may by now be the one SetSelectionBounds made for a newer selection.
    SetWindowLocked(false);
    SetAnalysisWindow(m_savedWindow.m_start, m_savedWindow.m_end);
}

// While a re-analysis runs, the new selection becomes the window once it is
// over; the selection itself is kept current either way.
void CKBXAlgorithm::SetSelectionBounds(const ZebDataBounds& i_range)
{
    if (IsWindowLocked())
        m_savedWindow = WindowAround(i_range);
    Detector::SetSelectionBounds(i_range);
}

// ---- captured audio

void CKBXAlgorithm::ClearCapture()
{
    // Read first, since clearing the audio changes the covered range and the clients need the old
    // one.
    const ZebDataBounds old = GetCoveredRange();
    ClearCapturedAudio();
    NotifyClients(old);
}

double CKBXAlgorithm::GetCapturedValue(int64_t i_position)
{
    if (GetCoveredRange().IsEmpty())
        return 0.0;
    return double(GetCapture().GetSample(i_position));
}

ZebMinMax CKBXAlgorithm::GetMinMax(const ZebDataBounds& i_range)
{
    ZebMinMax answer;
    const auto fold = [&answer](double i_value) { answer.Include(i_value); };
    if (i_range.m_end <= i_range.m_start)
        return answer;
    if (GetCoveredRange().IsEmpty()) {
        fold(0.0);
        return answer;
    }
    // Position by position in order, a captured segment at a time; the
    // positions no segment holds read 0, which folds once as it does many
    // times.
    CSpottyBuffer<float>& capture = GetCapture();
    for (int64_t p = i_range.m_start; p < i_range.m_end;) {
        // A negative position cast to unsigned would become a huge one, so it is treated as lying
        // in no segment.
        const SSpottySegment<float> segment =
            p < 0 ? SSpottySegment<float>{} : capture.FindSegment(uint64_t(p));
        if (segment.m_data == nullptr) {
            fold(0.0);
            int64_t next = i_range.m_end;
            if (p < 0)
                next = std::min<int64_t>(next, 0);
            else if (const auto after = capture.LowerBoundSegment(uint64_t(p)); after != capture.GetSegments().end())
                next = std::min<int64_t>(next, int64_t(after->m_start));
            // Jumps over the gap, by at least one position so that the loop always ends. For -10
            // to 100 with the first segment at 40, p goes from -10 to 0 and then to 40.
            p = std::max(next, p + 1);
            continue;
        }
        const int64_t end = std::min<int64_t>(i_range.m_end, int64_t(segment.m_end));
        const int64_t start = int64_t(segment.m_start);
        for (; p < end; ++p)
            fold(double(segment.m_data[p - start]));
    }
    return answer;
}

void CKBXAlgorithm::NotifyRangeChanged(int64_t i_start, int64_t i_end)
{
    NotifyClients(ZebDataBounds{i_start, i_end});
}
