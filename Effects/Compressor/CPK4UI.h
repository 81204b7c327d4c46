#pragma once
// The compressor's UI object: builds its 481 by 300 editor of filmstrip
// knobs and buttons, the reduction needle and two bar meters on the UI
// shell, and shows or hides the side-chain buttons as the plug-in object's
// "sidechain" messages say.
#include "Common/QPlugIn/CKelvoyPlugInUI.h"

#include <cstdint>

class QGfxView;

class CPK4UI : public CKelvoyPlugInUI {
public:
    static constexpr int32_t c_width = 481;
    static constexpr int32_t c_height = 300;
    static constexpr int32_t c_meterTicks = 21;
    // The bar meters' thresholds in dB, ascending.
    static const float c_meterTicksDB[c_meterTicks];

    CPK4UI();

    void SetUIShell(IQPlugInUIShellInterface* i_shell) override;
    // "sidechain" with its boolean "show" (false when missing or of another
    // type) shows or hides both side-chain buttons and is kept for an editor
    // built later; other messages are ignored.
    void HandleMessage(const IEpMessage& i_message) override;

    bool IsSideChainPanelShown() const { return m_sideChainPanel; }
    // The side-chain buttons (1 the side-chain switch, 2 listen); null
    // before the editor is built.
    QGfxView* GetSideChainView(int32_t i_which) const;

private:
    bool m_sideChainPanel = false;
    QGfxView* m_sideChainView1 = nullptr;  // owned by the view tree
    QGfxView* m_sideChainView2 = nullptr;
};
