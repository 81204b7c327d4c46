#pragma once
// The view adapter's way to a framework process adapter's controls. A value
// the user chose is stored in the control, pushed into the plug-in object
// and shown again on the editor's views, as the library does for a host
// without an automation token server.
#include "Common/QPlugIn/Digidesign/IQDigiHostControls.h"

class CQProcessAdapter;

class CQDigiProcessControls : public IQDigiHostControls {
public:
    explicit CQDigiProcessControls(CQProcessAdapter& i_process) : m_process(i_process) {}

    int32_t GetNumControls() override;
    int32_t GetNumSteps(int32_t i_number) override;
    int32_t GetValue(int32_t i_number) override;
    int32_t GetDefault(int32_t i_number) override;
    bool GetValueText(int32_t i_number, int32_t i_value, int32_t i_maxLength, std::string& o_text) override;
    bool GetValueFromText(int32_t i_number, const std::string& i_text, int32_t& o_value) override;
    bool IsValidChar(int32_t i_number, uint16_t i_char) override;
    void TouchControl(int32_t i_number) override;
    void ReleaseControl(int32_t i_number) override;
    void UserEdit(int32_t i_number, int32_t i_value) override;
    void Idle() override;
    void YieldToHost() override;
    uint32_t GetTokenIdentifier() override;
    const void* GetHostHandle() override;
    bool DeliverMessageToPlugIn(const IEpMessage& i_message) override;

    // Touches not yet released, for the editor's gestures.
    int32_t GetOpenTouches() const { return m_openTouches; }

private:
    CQProcessAdapter& m_process;
    int32_t m_openTouches = 0;
};
