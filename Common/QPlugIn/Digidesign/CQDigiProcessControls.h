#pragma once
// The view adapter's way to its host process's controls: the library
// process's own control calls. A value the user chose is the library's user
// edit, which goes to the host's automation as a token when the host has a
// token server (the host then sets it) and is set at once otherwise.
#include "Common/QPlugIn/Digidesign/IQDigiHostControls.h"

class CEffectProcess;

class CQDigiProcessControls : public IQDigiHostControls {
public:
    explicit CQDigiProcessControls(CEffectProcess& i_process) : m_process(i_process) {}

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

private:
    CEffectProcess& m_process;
};
