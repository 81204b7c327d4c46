#pragma once
// One replacement sample sounding for one trigger.
#include <cstdint>

struct SKbxVoice {
    uint32_t m_id = 0;         // the trigger's id; 0 marks a free scheduled slot
    uint32_t m_set = 0;        // the set picked for it
    float m_velocity = 0.0f;   // 0..1
    uint32_t m_length = 0;     // frames; 0 marks a free playing slot
    int32_t m_position = 0;    // relative to the trigger, negative before it
    int64_t m_start = 0;       // the session position it begins at
    float m_gain = 1.0f;
};
