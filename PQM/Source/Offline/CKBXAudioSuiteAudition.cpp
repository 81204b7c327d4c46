// The drum tool process's auditions: the request from the window, the
// playback into the host's preview buffers, and the stop of the preview.
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "Common/QPlugIn/CDenormalScope.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/ShowErrorAlert.h"
#include "PQM/Source/Offline/CKBXAudioSuite.h"
#include "PQM/Source/Waveform/IZebDataSource.h"

namespace {
constexpr uint32_t c_preview = zovud::FourCC("PREV");
} // namespace

void CKBXAudioSuite::Audition(IZebDataSource* i_source, const ZebDataBounds& i_range)
{
    if (!i_source)
        return;
    if (m_selectionEnd - m_selectionStart <= 0) {
        ShowErrorAlert(c_noSelectionAlert);
        return;
    }
    // The range is read here, on the caller's side, so the playback never
    // reaches back into a source its owner may free meanwhile.
    auto audio = std::make_shared<SAuditionAudio>();
    const int64_t frames =
        i_range.m_end > i_range.m_start
            ? int64_t(std::min<uint64_t>(uint64_t(i_range.m_end) - uint64_t(i_range.m_start), c_maxAuditionFrames))
            : 0;
    for (std::vector<float>& channel : audio->channels)
        channel.resize(size_t(frames));
    for (int64_t f = 0; f < frames; ++f) {
        for (int32_t c = 0; c < 2; ++c) {
            // A source without a value at a position plays silence there.
            const double value = i_source->GetValue(i_range.m_start + f, c);
            audio->channels[c][size_t(f)] = std::isfinite(value) ? float(value) : 0.0f;
        }
    }
    std::shared_ptr<const SAuditionAudio> replaced;
    {
        CCriticalSectionScope scope(m_requestLock);
        replaced = std::move(m_pending.audio);
        m_pending.audio = std::move(audio);
        ++m_pendingCount;
        m_stopStamp = 0;
        m_retired.reset();
    }
    const int32_t start = 1;
    PostToken(c_preview, &start);
    m_auditionActive = true;
}

void CKBXAudioSuite::StopPreview(bool i_clearAudition)
{
    if (!IsPreviewing())
        return;
    if (i_clearAudition) {
        CCriticalSectionScope scope(m_playbackLock);
        m_playback.position = 0;
        m_playback.end = 0;
    }
    m_stopStamp = 1;
}

void CKBXAudioSuite::Idle(uint32_t i_tick)
{
    CKBXAS::Idle(i_tick);
    std::shared_ptr<const SAuditionAudio> retired;
    {
        CCriticalSectionScope scope(m_requestLock);
        retired = std::move(m_retired);
    }
    if (m_stopStamp == 1) {
        // 0 and 1 mean "none" and "requested": a stamp is at least 2.
        m_stopStamp = i_tick > 1 ? i_tick : 2;
    } else if (m_stopStamp != 0 && i_tick > m_stopStamp && i_tick - m_stopStamp > c_stopDelayTicks) {
        const int32_t stop = 0;
        PostToken(c_preview, &stop);
        m_stopStamp = 0;
        m_auditionActive = false;
    }
}

int32_t CKBXAudioSuite::ProcessAudioSuite(int32_t i_unused)
{
    if (m_state == e_render || (m_state == e_preview && (GetPassMode() == 0 || !m_auditionActive)))
        return CKBXAS::ProcessAudioSuite(i_unused);
    return PlayAudition();
}

void CKBXAudioSuite::TakeAuditionRequest()
{
    if (m_pendingCount == 0)
        return;
    std::shared_ptr<const SAuditionAudio> audio;
    {
        CCriticalSectionScope scope(m_requestLock);
        audio = std::move(m_pending.audio);
        m_pendingCount = 0;
    }
    const int64_t frames = audio ? int64_t(audio->channels[0].size()) : 0;
    {
        CCriticalSectionScope scope(m_playbackLock);
        std::swap(m_playback.audio, audio);
        m_playback.position = 0;
        m_playback.end = frames;
    }
    // The audio let go of is freed outside the buffer processing.
    CCriticalSectionScope scope(m_requestLock);
    if (!m_retired)
        m_retired = std::move(audio);
}

int32_t CKBXAudioSuite::PlayAudition()
{
    const CDenormalScope flush;
    float* outputs[c_maxChannels] = {};
    int32_t frames = 0;
    int32_t channels = 0;
    for (int32_t i = 0; i < std::min(GetNumChannels(), c_maxChannels); ++i) {
        SConnection& in = GetInputConnection(i);
        SConnection& out = GetOutputConnection(i);
        if (!in.buffer || !out.buffer)
            continue;
        outputs[i] = out.buffer;
        frames = in.frames;
        in.frames = 0;
        out.frames = frames;
        channels = i + 1;
    }
    if (frames <= 0)
        return frames;
    float* first = outputs[0];
    float* second = channels >= 2 ? outputs[1] : nullptr;
    m_playbackLock.Enter();
    // The window's calls may replace or clear the audition between two
    // checks, never while a frame is written: a check at the first frame
    // and after every interval, the audition's frames between, then silence.
    const int32_t interval = std::max(m_recheckInterval, 1);
    for (int32_t f = 0; f < frames;) {
        m_playbackLock.Leave();
        TakeAuditionRequest();
        m_playbackLock.Enter();
        const int32_t chunk = std::min(frames - f, interval);
        int32_t played = 0;
        if (m_playback.position < m_playback.end && m_playback.audio) {
            played = int32_t(std::min<int64_t>(chunk, m_playback.end - m_playback.position));
            const size_t at = size_t(m_playback.position);
            if (first)
                std::copy_n(m_playback.audio->channels[0].begin() + std::ptrdiff_t(at), played, first + f);
            if (second)
                std::copy_n(m_playback.audio->channels[1].begin() + std::ptrdiff_t(at), played, second + f);
            m_playback.position += played;
            if (m_playback.position >= m_playback.end)
                m_stopStamp = 1;
        }
        if (first)
            std::fill(first + f + played, first + f + chunk, 0.0f);
        if (second)
            std::fill(second + f + played, second + f + chunk, 0.0f);
        for (int32_t c = 2; c < channels; ++c)
            if (outputs[c])
                std::fill(outputs[c] + f, outputs[c] + f + chunk, 0.0f);
        f += chunk;
    }
    m_playbackLock.Leave();
    return frames;
}
