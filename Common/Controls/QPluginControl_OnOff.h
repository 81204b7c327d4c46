#pragma once
// A discrete control with two steps, named by an on text and an off text.
#include "Common/Controls/QPluginControl_Discrete.h"

class QPluginControl_OnOff : public QPluginControl_Discrete {
public:
    // Uses "On" and "Off" unless both texts are given; longer texts are cut
    // to their fields.
    QPluginControl_OnOff(uint32_t i_id, const char* i_name, int32_t i_default, bool i_automatable,
                         const char* i_onText = nullptr, const char* i_offText = nullptr);

    // The on or off text (ignoring case), or 0 or 1; other text is rejected
    // with kBadParam.
    int32_t ValueFromString(const char* i_text) const override;
    bool IsKeyValid(uint16_t i_char) const override;
    void GetValueString(char* o_buffer, int32_t i_length, int32_t i_normalized) const override;

    const char* GetOnText() const { return m_onText; }
    const char* GetOffText() const { return m_offText; }

private:
    char m_onText[255];
    char m_offText[256];
};
