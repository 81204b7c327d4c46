/*
 * Takes a process through an offline selection. ConnectSelection stores the input ranges and lets
 * InitOutputBounds choose the output ranges; RunPass lends the host's buffers to the connection
 * records, runs the processing or analysis pass and takes the buffers back. The base passes handle
 * no frames and the base hooks accept nothing, so a derived class supplies the actual work.
 */
#include "HostLibrary/CEffectProcessAS.h"

#include "HostABI/AudioEntries.h"
#include "HostLibrary/AudioSuiteHost.h"
#include "HostLibrary/CDAEError.h"

int32_t CEffectProcessAS::ProcessAudioSuite(int32_t) { return 0; }
int32_t CEffectProcessAS::AnalyzeAudioSuite(int32_t) { return 0; }

int32_t CEffectProcessAS::RunPass(int32_t i_pass, const float* const* i_inputs, int32_t i_numInputs,
                                  float* const* o_outputs, int32_t i_numOutputs, int32_t i_frames, int32_t* o_frames)
{
    // Written before the checks, so a refused delivery reports 0 frames.
    if (o_frames)
        *o_frames = 0;
    if (i_pass != ZV_PASS_PROCESS && i_pass != ZV_PASS_ANALYZE)
        return HostErr::kBadParam;
    // Must come before the loops below, which index the host's arrays up to the process's own
    // channel counts.
    if (!ConnectionsUsable(i_inputs, i_numInputs, o_outputs, i_numOutputs, i_frames))
        return HostErr::kBadParam;
    const int32_t inputs = GetNumInputs();
    const int32_t outputs = GetNumOutputs();
    // The destructor runs on every way out, also when a pass throws, so no record keeps a pointer
    // to a host buffer after the call. It resets all records, not just those filled here.
    struct ClearRecords {
        CEffectProcessAS& process;
        ~ClearRecords()
        {
            for (int32_t i = 0; i < c_maxConnections; ++i) {
                process.GetInputConnection(i) = SConnection{};
                process.GetOutputConnection(i) = SConnection{};
            }
        }
    } clear{*this};
    // The record type serves both directions and has no const pointer, hence the cast; a pass must
    // treat input buffers as read-only.
    for (int32_t i = 0; i < inputs; ++i)
        GetInputConnection(i) = SConnection{const_cast<float*>(i_inputs[i]), i_frames};
    // Outputs start at 0 frames: for a delivery of 512, the inputs say 512 and the outputs 0 until
    // the pass sets them.
    for (int32_t i = 0; i < outputs; ++i)
        GetOutputConnection(i) = SConnection{o_outputs[i], 0};
    const int32_t handled = i_pass == ZV_PASS_PROCESS ? ProcessAudioSuite(0) : AnalyzeAudioSuite(0);
    // Both kinds of pass add to the same total: processing 512 frames and analyzing 512 makes
    // 1024.
    m_totalFrames += handled;
    if (o_frames)
        *o_frames = handled;
    return 0;
}

CEffectProcessAS::SConnectionRange& CEffectProcessAS::GetInputRange(int32_t i_index)
{
    // The reference is writable, so an override of InitOutputBounds can set ranges through these
    // accessors.
    if (i_index < 0 || i_index >= c_maxConnections)
        throw CDAEError(HostErr::kBadParam);
    return m_inputRanges[i_index];
}

CEffectProcessAS::SConnectionRange& CEffectProcessAS::GetOutputRange(int32_t i_index)
{
    if (i_index < 0 || i_index >= c_maxConnections)
        throw CDAEError(HostErr::kBadParam);
    return m_outputRanges[i_index];
}

int32_t CEffectProcessAS::ConnectSelection(const ZvConnectionRange* i_inputs, int32_t i_numInputs,
                                           ZvConnectionRange* o_outputs, int32_t i_numOutputs)
{
    if (i_numInputs < 0 || i_numOutputs < 0 || (i_numInputs > 0 && !i_inputs) || (i_numOutputs > 0 && !o_outputs))
        return HostErr::kBadParam;
    for (int32_t i = 0; i < c_maxConnections; ++i) {
        // Every record is reset, or a selection with fewer connections would keep ranges from the
        // one before.
        m_inputRanges[i] = SConnectionRange{};
        m_outputRanges[i] = SConnectionRange{};
        if (i < i_numInputs)
            m_inputRanges[i] = SConnectionRange{i_inputs[i].start, i_inputs[i].end, true};
        // An output the host connected starts out empty; InitOutputBounds
        // gives it its range.
        m_outputRanges[i].connected = i < i_numOutputs;
    }
    // The ranges are copied out whatever the status is. Host entries past c_maxConnections are
    // left unwritten.
    const int32_t status = InitOutputBounds();
    for (int32_t i = 0; i < i_numOutputs && i < c_maxConnections; ++i)
        o_outputs[i] = ZvConnectionRange{m_outputRanges[i].start, m_outputRanges[i].end};
    return status;
}

int32_t CEffectProcessAS::InitOutputBounds()
{
    // With input 0 at 1000 to 5000, output 0 gets 1000 to 5000. An output without an input of the
    // same index stays at 0 to 0.
    for (int32_t i = 0; i < c_maxConnections; ++i)
        if (m_inputRanges[i].connected && m_outputRanges[i].connected) {
            m_outputRanges[i].start = m_inputRanges[i].start;
            m_outputRanges[i].end = m_inputRanges[i].end;
        }
    return 0;
}

void CEffectProcessAS::SetStatusText(int32_t i_kind, const char* i_text)
{
    // The host knows the process by its CEffectProcess address, which can differ from this
    // object's own because the base is virtual.
    FicSetStatusText(GetHostHandle(), i_kind, i_text);
}

int32_t CEffectProcessAS::SetSessionFolder(const char*) { return 0; }
int32_t CEffectProcessAS::AppendNameSuffix(char*, int32_t) { return 0; }
int32_t CEffectProcessAS::QueryBusy() { return 0; }

int32_t CEffectProcessAS::DragEnter(bool* o_accept)
{
    // The refusal is told by the flag alone; the status is 0 either way.
    if (o_accept)
        *o_accept = false;
    return 0;
}

int32_t CEffectProcessAS::DragFile(int32_t, const char*, bool* o_accepted)
{
    if (o_accepted)
        *o_accepted = false;
    return 0;
}

int32_t CEffectProcessAS::DragDrop(int32_t, int32_t) { return 0; }
