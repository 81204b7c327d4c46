#pragma once
// The test product's UI object: a small editor of plain views on a dark
// panel, a slider bound to the gain control (index 0) and a meter bar fed by
// the left meter.
#include "Common/QPlugIn/CKelvoyPlugInUI.h"

#include <cstdint>

class CTestProductMeterView;
class CTestProductValueView;

class CTestProductUI : public CKelvoyPlugInUI {
public:
    static constexpr int32_t c_width = 200;
    static constexpr int32_t c_height = 80;
    // Frames in canvas units: left, top, right, bottom.
    static constexpr float c_sliderFrame[4] = {20.0f, 20.0f, 180.0f, 40.0f};
    static constexpr float c_meterFrame[4] = {20.0f, 56.0f, 180.0f, 64.0f};

    void SetUIShell(IQPlugInUIShellInterface* i_shell) override;
    void OnControlUpdated(int32_t i_controlIndex, float i_value, int32_t i_step) override;

    CTestProductValueView* GetSlider() const { return m_slider; }
    CTestProductMeterView* GetMeter() const { return m_meter; }
    // OnControlUpdated calls so far.
    int32_t GetUpdateCount() const { return m_updates; }

private:
    CTestProductValueView* m_slider = nullptr;
    CTestProductMeterView* m_meter = nullptr;
    int32_t m_updates = 0;
};
