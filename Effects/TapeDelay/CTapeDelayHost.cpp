#include "Effects/TapeDelay/CTapeDelayHost.h"

#include "HostLibrary/CDirectMIDIClientWrapper.h"
#include "HostLibrary/SampleRate.h"

namespace {
constexpr uint32_t c_clockWrap = 1u << 19;
constexpr int32_t c_realTimeMessages = 4;
} // namespace

CTapeDelayHost::CTapeDelayHost() = default;

CTapeDelayHost::~CTapeDelayHost() = default;

int32_t CTapeDelayHost::InitializeEngine()
{
    if (CDirectMIDIClientWrapper* client = MIDIClient())
        client->SetUp(c_realTimeMessages);
    // A rate without a class raises the library's error here.
    GetSampleRateIndex(double(m_rate));
    Initialize(GetNumInputs(), GetNumChannels(), m_rate, false);
    m_engine.Initialize(m_rate);
    ApplyControls({e_time, e_feedback, e_input});
    ApplyControls({e_time, e_bpm, e_feedback, e_input, e_blend, e_output, e_tone, e_mode});
    UpdateToneFilter();
    UpdateSaturation();
    m_engine.SetSmoothing(GetSmoothingCoefficient());
    SetRecordMute(true);
    // The first block starts at the delay and gains set.
    m_engine.Reset();
    return 0;
}

void CTapeDelayHost::Reset()
{
    m_engine.Reset();
}

void CTapeDelayHost::SetRecordMute(bool i_on)
{
    if (i_on) {
        m_engine.MuteRecord(int64_t(c_muteTicks + 1) * TickSamples());
        m_renderedSinceMute = false;
    }
    CTapeDelay::SetRecordMute(i_on);
}

void CTapeDelayHost::Idle(uint32_t i_tick)
{
    // Until audio runs, the ticks time the mute as the samples of their span
    // would; from the first sample on, the loop times it.
    const uint32_t elapsed = m_idledBefore ? i_tick - m_idleTick : 1;
    m_idledBefore = true;
    m_idleTick = i_tick;
    if (!m_renderedSinceMute)
        m_engine.AdvanceRecordMute(int64_t(elapsed) * TickSamples());
    CLegacyHost<CTapeDelay>::Idle(i_tick);
}

void CTapeDelayHost::Process(float** i_in, float** i_out, int32_t i_frames, int32_t)
{
    if (i_frames <= 0)
        return;
    m_renderedSinceMute = true;
    const ZvMidiEvent* events = nullptr;
    int32_t count = 0;
    if (CDirectMIDIClientWrapper* client = MIDIClient())
        count = client->BlockEvents(&events);
    // The block runs in pieces between the events it carries, so an event
    // reaches the engine before the sample it is stamped on.
    int32_t done = 0;
    for (int32_t e = 0; e < count; ++e) {
        const int32_t offset = events[e].offset < 0 ? 0 : events[e].offset;
        if (offset >= i_frames)
            break;
        if (offset > done) {
            float* in[1] = {i_in[0] + done};
            float* out[1] = {i_out[0] + done};
            m_engine.Process(in, out, offset - done);
            done = offset;
        }
        ZvMidiEvent stamped = events[e];
        stamped.offset = int32_t((uint32_t(offset) + m_counter) % c_clockWrap);
        HandleMIDIEvent(stamped);
    }
    if (done < i_frames) {
        float* in[1] = {i_in[0] + done};
        float* out[1] = {i_out[0] + done};
        m_engine.Process(in, out, i_frames - done);
    }
    m_counter += uint32_t(i_frames);
}

void CTapeDelayHost::ReadEngineMeters(int32_t* o_values, char* o_clips)
{
    m_engine.GetMeters(o_values);
    // The clamp keeps every sample below full scale: the top of the range is
    // the clip.
    constexpr int32_t c_clipValue = int32_t(0.99999988079071044921875 * 2147483632.0);
    for (int32_t m = 0; m < 2; ++m)
        o_clips[m] = o_values[m] >= c_clipValue ? 1 : 0;
}
