#pragma once
// Which one or two layers of a set sound at one velocity, and how loud. The
// layers are the set's own objects; a pair is only ever held inside the sets
// and forgotten whenever a set changes.
#include <cstdint>

class SSample;

struct SLayerPair {
    float m_velocity = 0.0f;
    SSample* m_upper = nullptr;
    SSample* m_lower = nullptr;  // the upper layer itself when only one sounds
    float m_upperGain = 0.0f;    // linear
    float m_lowerGain = 0.0f;
    int32_t m_offset = 0;        // the smaller of the two layers' offsets
    int32_t m_length = 0;        // the larger of the two layers' frames

    bool IsEmpty() const { return m_upper == nullptr; }
};
