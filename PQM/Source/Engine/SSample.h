#pragma once
// One replacement sample: a mono file or a stereo pair, as loaded and, for
// evenly spaced layers, as a copy scaled to the layer's spaced level. The
// active data is what playback and the views read: the levelled copy once
// spacing has been applied, else the loaded audio.
#include "PQM/Source/Waveform/IZebDataSource.h"

#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

class SSample : public IZebDataSource {
public:
    static constexpr int32_t c_channels = 2;

    SSample();
    SSample(const SSample& i_other);
    SSample& operator=(const SSample& i_other);
    ~SSample() override = default;

    int32_t GetSampleRate() override { return 0; }
    ZebDataBounds GetRange() override { return ZebDataBounds{0, m_frames}; }
    // Channel 0, or 1 of a stereo sample; any other channel reads channel 0.
    // 0.0 outside the sample and beyond the end of the channel's data.
    double GetValue(int64_t i_position, int32_t i_channel) override;

    virtual std::string GetName() const { return m_name; }
    // Empty for a channel above 1.
    virtual std::string GetChannelPath(int32_t i_channel) const;
    virtual std::string GetKey() const { return m_key; }
    virtual int32_t GetOffset() const { return m_offset; }
    virtual float GetLevel() const { return m_level; }
    // False (o_info untouched) for a channel above 1.
    virtual bool GetChannelInfo(int32_t i_channel, SF_INFO& o_info) const;
    virtual void SetName(const char* i_name);
    virtual void SetPath(const char* i_path);
    // Null is ignored.
    virtual void SetChannelInfo(const SF_INFO* i_info);
    // The active data follows the use-levelled flag by construction; kept
    // for the callers that re-point it after a copy.
    virtual void RebindData() {}
    virtual bool IsQuieterThan(const SSample& i_other) const { return m_measuredLevel < i_other.m_measuredLevel; }
    virtual bool HasSameKey(const SSample& i_other) const { return m_key == i_other.m_key; }

    // What playback and display read.
    const std::vector<float>& Active(int32_t i_channel) const
    {
        return m_useLevelled ? m_levelled[i_channel & 1] : m_loaded[i_channel & 1];
    }
    // Active channel for a read of i_channel: a mono sample answers channel 0.
    const std::vector<float>& ActiveFor(int32_t i_channel) const
    {
        return Active((i_channel == 1 && m_stereo) ? 1 : 0);
    }
    // One channel's active value, 0.0 outside its data.
    float ActiveAt(int32_t i_channel, int64_t i_index) const
    {
        const std::vector<float>& data = ActiveFor(i_channel);
        return (i_index >= 0 && i_index < int64_t(data.size())) ? data[size_t(i_index)] : 0.0f;
    }

    std::vector<float> m_loaded[c_channels];
    std::vector<float> m_levelled[c_channels];
    bool m_useLevelled = false;
    bool m_stereo = false;
    int32_t m_frames = 0;
    float m_level = 0.0f;          // dB, current (spacing may move it)
    float m_measuredLevel = 0.0f;  // dB, as measured when added
    int32_t m_offset = 0;          // frames; positive delays the sample
    std::string m_name;
    std::string m_path[c_channels];
    std::string m_key;
    bool m_inMemory = false;
    SF_INFO m_info[c_channels];

private:
    void CopyFields(const SSample& i_other);
};

// The file-name part of a path: after the last "/" or backslash.
std::string KbxFileNamePart(const std::string& i_path);
