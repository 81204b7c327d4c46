/*
 * Builds the compressor's editor on the shell it is given and binds each control view to a plug-in
 * parameter and each meter view to a meter number. SetUIShell does all the building; HandleMessage
 * may come before or after it. The two share m_sideChainPanel, which keeps the last requested
 * visibility, and the two side-chain view pointers, which are null until the editor is built.
 */
#include "Effects/Compressor/CPK4UI.h"

#include "Common/QGfx/EpMessage.h"
#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QAttributes.h"
#include "Common/QGfx/QGfxView.h"
#include "Common/QGfxViews/QGfxBitmapMeter.h"
#include "Common/QGfxViews/QGfxPng.h"
#include "Common/QGfxViews/QGfxZButton.h"
#include "Common/QGfxViews/QGfxZControl.h"
#include "Common/QGfxViews/QGfxZKnob.h"
#include "Common/QPlugIn/IQPlugInUIShellInterface.h"
#include "Effects/Compressor/CPK4.h"

// Steps narrow from 7.5 dB at the bottom to 1.5 dB at the top. The count must match c_meterTicks:
// with fewer values the rest would silently be 0 dB.
const float CPK4UI::c_meterTicksDB[CPK4UI::c_meterTicks] = {
    -45.0f, -37.5f, -30.0f, -27.5f, -25.0f, -23.0f, -21.0f, -19.5f, -18.0f, -16.5f, -15.0f,
    -13.5f, -12.0f, -10.5f, -9.0f,  -7.5f,  -6.0f,  -4.5f,  -3.0f,  -1.5f,  0.0f,
};

namespace {

void FillTicks(QGfxBitmapMeter& io_meter)
{
    io_meter.m_thresholdCount = CPK4UI::c_meterTicks;
    // A meter with reversed frames gets the same table from the top down: its first threshold is
    // entry 20, 0 dB, instead of entry 0, -45 dB.
    const bool reversed = io_meter.IsReverseFrames();
    for (int32_t i = 0; i < CPK4UI::c_meterTicks; ++i)
        io_meter.m_thresholds[i] = CPK4UI::c_meterTicksDB[reversed ? CPK4UI::c_meterTicks - 1 - i : i];
}

} // namespace

CPK4UI::CPK4UI() = default;

QGfxView* CPK4UI::GetSideChainView(int32_t i_which) const
{
    return i_which == 1 ? m_sideChainView1 : i_which == 2 ? m_sideChainView2 : nullptr;
}

void CPK4UI::SetUIShell(IQPlugInUIShellInterface* i_shell)
{
    m_uiShell = i_shell;
    if (!i_shell)
        return;
    QGfxView* root = i_shell->SetCanvasSize(c_width, c_height);
    if (!root)
        return;
    // The background is added first, so it comes before every control among the root's children.
    root->AddChild(QGfxRectF(0.0f, 0.0f, float(c_width), float(c_height)), new QGfxPng("pk4.png", QAttributes()));

    const auto add = [root](float i_x, float i_y, float i_w, float i_h, QGfxView* i_view) {
        root->AddChild(QGfxPointF{i_x, i_y}, QGfxSizeF{i_w, i_h}, i_view);
        return i_view;
    };
    const QAttributes keyFrame(a_useKeyAsFirstFrame);
    const QAttributes verticalKeyFrame(a_useKeyAsFirstFrame, a_orientation.WithInteger(1));

    i_shell->BindView(CPK4::e_compress,
                      add(80, 156, 117, 106, new QGfxZKnob("pk4.compress.117x106", QAttributes())));
    m_sideChainView1 = i_shell->BindView(CPK4::e_sidechain,
                                         add(74, 265, 36, 20, new QGfxZButton("pk4.sc1.36x20", keyFrame)));
    // The flag starts false, so a new editor hides both side-chain buttons unless a message has
    // already asked for them.
    if (!m_sideChainPanel)
        m_sideChainView1->Hide();
    i_shell->BindView(CPK4::e_output, add(288, 154, 118, 106, new QGfxZKnob("pk4.makeup.118x106", QAttributes())));
    m_sideChainView2 = i_shell->BindView(CPK4::e_listen,
                                         add(373, 265, 36, 19, new QGfxZButton("pk4.sc2.36x19", keyFrame)));
    if (!m_sideChainPanel)
        m_sideChainView2->Hide();

    auto* attack = new QGfxZButton("pk4.attack.92x82", verticalKeyFrame);
    // The picture reaches down to y = 35 + 82 = 117 and overlaps the limit button, which starts at
    // y = 108. The smaller click area ends well above it.
    attack->SetClickRect(QGfxRectF(2.0f, 2.0f, 59.0f, 44.0f));
    i_shell->BindView(CPK4::e_attack, add(75, 35, 92, 82, attack));
    auto* release = new QGfxZButton("pk4.release.97x77", verticalKeyFrame);
    // The picture starts at x = 315, under the needle's right edge at 191 + 145 = 336. The click
    // area starts at 315 + 33 = 348, clear of the needle.
    release->SetClickRect(QGfxRectF(33.0f, 2.0f, 90.0f, 44.0f));
    i_shell->BindView(CPK4::e_release, add(315, 35, 97, 77, release));
    i_shell->BindView(CPK4::e_limit, add(69, 108, 48, 43, new QGfxZButton("pk4.limit.48x43", keyFrame)));
    i_shell->BindView(CPK4::e_blend, add(366, 114, 48, 36, new QGfxZKnob("pk4.blend.48x36", QAttributes())));

    // Meter numbers follow the order in which CPK4MuSh::GetMeters fills its array: 0 is the
    // reduction, 1 and 2 the outputs.
    i_shell->BindMeterView(0, add(191, 50, 145, 69,
                                  new QGfxZControl("pk4.needle.102x41", QAttributes(a_reverseFrames))));
    auto* left = new QGfxBitmapMeter("pk4.lmeter.29x149", keyFrame);
    FillTicks(*left);
    i_shell->BindMeterView(1, add(212, 134, 29, 149, left));
    auto* right = new QGfxBitmapMeter("pk4.rmeter.29x150", keyFrame);
    FillTicks(*right);
    i_shell->BindMeterView(2, add(241, 134, 29, 150, right));
}

void CPK4UI::HandleMessage(const IEpMessage& i_message)
{
    EpMessage<4096> message(i_message);
    if (!message.IsNamed(CPK4::c_sidechainMessage))
        return;
    bool show = false;
    if (message.Find(CPK4::c_showKey) && message.GetFoundType() == 'b')
        show = message.GetFoundBool(false);
    // Stored even when no editor exists yet, so that SetUIShell can apply it; the null test below
    // covers that case.
    m_sideChainPanel = show;
    for (QGfxView* view : {m_sideChainView1, m_sideChainView2})
        if (view)
            view->SetShown(show);
}
