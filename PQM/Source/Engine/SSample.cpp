/*
 * Keeps a sample's audio and descriptive fields, answers bounds-checked reads from the active
 * data, and copies through one field copier so that a duplicate has its own buffers.
 */
#include "PQM/Source/Engine/SSample.h"

#include <cstring>

SSample::SSample()
{
    // SF_INFO is a plain C struct, so without this a channel that was never described would answer
    // indeterminate values.
    std::memset(m_info, 0, sizeof(m_info));
}

SSample::SSample(const SSample& i_other) : IZebDataSource(i_other)
{
    CopyFields(i_other);
}

SSample& SSample::operator=(const SSample& i_other)
{
    if (this != &i_other)
        CopyFields(i_other);
    return *this;
}

// A member added to the class must be added here too, or copies keep its default and assignments
// its old value.
void SSample::CopyFields(const SSample& i_other)
{
    for (int32_t c = 0; c < c_channels; ++c) {
        m_loaded[c] = i_other.m_loaded[c];
        m_levelled[c] = i_other.m_levelled[c];
        m_path[c] = i_other.m_path[c];
        m_info[c] = i_other.m_info[c];
    }
    m_useLevelled = i_other.m_useLevelled;
    m_stereo = i_other.m_stereo;
    m_frames = i_other.m_frames;
    m_level = i_other.m_level;
    m_measuredLevel = i_other.m_measuredLevel;
    m_offset = i_other.m_offset;
    m_name = i_other.m_name;
    m_key = i_other.m_key;
    m_inMemory = i_other.m_inMemory;
}

double SSample::GetValue(int64_t i_position, int32_t i_channel)
{
    if (i_position < 0 || i_position >= m_frames)
        return 0.0;
    return ActiveAt(i_channel, i_position);
}

std::string SSample::GetChannelPath(int32_t i_channel) const
{
    if (i_channel < 0 || i_channel >= c_channels)
        return std::string();
    return m_path[i_channel];
}

bool SSample::GetChannelInfo(int32_t i_channel, SF_INFO& o_info) const
{
    if (i_channel < 0 || i_channel >= c_channels)
        return false;
    o_info = m_info[i_channel];
    return true;
}

void SSample::SetName(const char* i_name) { m_name = i_name ? i_name : ""; }

// Sets channel 0 only; the second channel's path stays as it was.
void SSample::SetPath(const char* i_path) { m_path[0] = i_path ? i_path : ""; }

void SSample::SetChannelInfo(const SF_INFO* i_info)
{
    if (i_info)
        m_info[0] = *i_info;
}

std::string KbxFileNamePart(const std::string& i_path)
{
    // Either separator counts, so kits/snare.wav gives snare.wav, and a path ending in a separator
    // gives an empty text.
    const size_t cut = i_path.find_last_of("/\\");
    return cut == std::string::npos ? i_path : i_path.substr(cut + 1);
}
