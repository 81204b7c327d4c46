#pragma once
// An AudioSuite (offline) process. The host hands a selection in deliveries;
// for each the library fills the connection records (buffer and frames of
// each channel, the side chain at its input index) and runs the processing
// or the analysis pass, which consumes the input records' frames and
// reports the output records' frames.
#include "HostABI/AudioSuiteEntries.h"
#include "HostLibrary/CEffectProcess.h"

#include <string>

class CEffectProcessAS : public virtual CEffectProcess {
public:
    // The passes: answer the frames handled (the argument is unused). The
    // library's own handle nothing.
    virtual int32_t ProcessAudioSuite(int32_t i_unused);
    virtual int32_t AnalyzeAudioSuite(int32_t i_unused);

    // The library's side of one delivery (ZV_PASS_PROCESS or
    // ZV_PASS_ANALYZE): needs the process's channels (extra ones ignored) and
    // no null buffer for a non-empty delivery (-7401 otherwise). The records
    // are cleared again afterwards.
    int32_t RunPass(int32_t i_pass, const float* const* i_inputs, int32_t i_numInputs, float* const* o_outputs,
                    int32_t i_numOutputs, int32_t i_frames, int32_t* o_frames);
    // Frames handled over every pass so far.
    int64_t GetTotalFrames() const { return m_totalFrames; }

    // The master bypass as the library's offline part keeps it.
    void SetBypassed(bool i_bypassed) { m_bypassed = i_bypassed; }
    bool IsBypassed() const { return m_bypassed; }

    // ---- The selection the host connects before its passes ----
    // The stretch of the track connection i carries; not connected until the
    // host says.
    struct SConnectionRange {
        int64_t start = 0;
        int64_t end = 0;
        bool connected = false;
    };
    SConnectionRange& GetInputRange(int32_t i_index);
    SConnectionRange& GetOutputRange(int32_t i_index);
    // The host's hook: takes the inputs' ranges (beyond c_maxConnections
    // ignored), runs InitOutputBounds and answers the outputs' ranges.
    int32_t ConnectSelection(const ZvConnectionRange* i_inputs, int32_t i_numInputs, ZvConnectionRange* o_outputs,
                             int32_t i_numOutputs);
    // The library's own gives each output its input's range.
    virtual int32_t InitOutputBounds();

    // The mode word the host sets before each pass (1: preview).
    void SetPassMode(int32_t i_mode) { m_passMode = i_mode; }
    int32_t GetPassMode() const { return m_passMode; }
    // The status text of a kind (6: pass progress), shown by the host too.
    void SetStatusText(int32_t i_kind, const char* i_text);

    // Host hooks the library answers with 0 and no effect; a process that
    // uses them overrides. io_name holds i_capacity bytes.
    virtual int32_t SetSessionFolder(const char* i_path);
    virtual int32_t AppendNameSuffix(char* io_name, int32_t i_capacity);
    virtual int32_t QueryBusy();
    virtual int32_t DragEnter(bool* o_accept);
    virtual int32_t DragFile(int32_t i_code, const char* i_file, bool* o_accepted);
    virtual int32_t DragDrop(int32_t i_first, int32_t i_second);

private:
    int64_t m_totalFrames = 0;
    int32_t m_passMode = 0;
    SConnectionRange m_inputRanges[c_maxConnections];
    SConnectionRange m_outputRanges[c_maxConnections];
    bool m_bypassed = false;
};
