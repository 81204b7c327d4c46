#pragma once
// Base of every DSP algorithm. A pointer to the algorithm is also a pointer
// to its meter cache. The default process copies each input channel to its
// output and meters both; when a derived algorithm installs delay lines, it
// delays the copy by the latency instead, so that a bypassed instance stays
// time-aligned.
#include "Common/QPlugIn/CMeterCache.h"
#include "Common/QPlugIn/IPlugInAlgorithm.h"

#include <cstdint>
#include <memory>

class CPlugInAlgorithm : public CMeterCache, public virtual IPlugInAlgorithm {
public:
    static constexpr int32_t c_defaultSampleRate = 44100;

    CPlugInAlgorithm();
    ~CPlugInAlgorithm() override;

    void Initialize(int32_t i_inputs, int32_t i_channels, int32_t i_sampleRate, bool i_longHistory) override;
    void OnChannelsChanged(int32_t i_inputs, int32_t i_channels) override;
    void Process(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels) override;
    void Analyze(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels) override;
    void SetFlag(bool i_bypassed) override;
    float GetMinimum() override;
    double GetMaximum() override;

    // Stores new counts and calls OnChannelsChanged, unless both are the
    // stored ones.
    void SetChannelCounts(int32_t i_inputs, int32_t i_channels);

    int32_t GetInputCount() const { return m_inputCount; }
    int32_t GetChannelCount() const { return m_channelCount; }
    int32_t GetSampleRate() const { return m_sampleRate; }
    bool IsBypassed() const { return m_bypassed; }

protected:
    // Installs one zeroed delay line per channel, each GetLatency() samples
    // long, replacing any earlier table; a latency below one sample removes
    // the table. Call it outside the render path: it allocates.
    void InstallDelayLines(int32_t i_lineCount);
    void RemoveDelayLines();
    int32_t GetDelayLineCount() const { return m_delayLineCount; }

    int32_t m_inputCount = 0;
    int32_t m_channelCount = 0;
    bool m_bypassed = false;
    int32_t m_sampleRate = c_defaultSampleRate;

private:
    void ProcessDelayed(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels);
    // One channel copied through with its input and output meters.
    void PassThrough(const float* i_in, float* io_out, int32_t i_frames, int32_t i_inMeter, int32_t i_outMeter);

    std::unique_ptr<std::unique_ptr<float[]>[]> m_delayLines;
    int32_t m_delayLineCount = 0;
    int32_t m_delayLineLength = 0;
    int32_t m_delayPosition = 0;
};
