/*
 * Builds the equaliser's editor whenever it is handed a shell: the background, three knobs bound
 * to controls 0 to 2, and a meter bound to meter 0. Each control view is added to the root view
 * before the shell binds it.
 */
#include "Effects/Equaliser/CNB7UI.h"

#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QAttributes.h"
#include "Common/QGfx/QGfxView.h"
#include "Common/QGfxViews/QGfxBitmapMeter.h"
#include "Common/QGfxViews/QGfxZBitmap.h"
#include "Common/QGfxViews/QGfxZKnob.h"
#include "Common/QPlugIn/IQPlugInUIShellInterface.h"

#include <algorithm>
#include <iterator>

namespace {

struct SKnob {
    const char* image;
    float x, y, width, height;
    int32_t control;
};

constexpr SKnob c_knobs[] = {
    {"nb7.bass.80x65", 43, 40, 80, 65, 0},
    {"nb7.mid.79x65", 163, 40, 79, 65, 1},
    {"nb7.treble.81x65", 282, 40, 81, 65, 2},
};

// The meter lights one more segment at each of these levels (dB).
constexpr float c_meterTicks[] = {-30, -20, -10, -7, -5, -3, -1};

} // namespace

void CNB7UI::SetUIShell(IQPlugInUIShellInterface* i_shell)
{
    // Stored before the null check, so passing null also drops the previous shell.
    m_uiShell = i_shell;
    if (!i_shell)
        return;
    QGfxView* root = i_shell->SetCanvasSize(c_width, c_height);
    if (!root)
        return;
    root->AddChild(QGfxPointF(0, 0), QGfxSizeF(c_width, c_height), new QGfxZBitmap("nb7.background.440x136"));
    for (const SKnob& knob : c_knobs) {
        QGfxView* view = root->AddChild(QGfxPointF(knob.x, knob.y), QGfxSizeF(knob.width, knob.height),
                                        new QGfxZKnob(knob.image, QAttributes()));
        i_shell->BindView(knob.control, view);
    }
    auto* meter = new QGfxBitmapMeter("nb7.meter.24x98", QAttributes(a_useKeyAsFirstFrame));
    const int32_t count = int32_t(std::size(c_meterTicks));
    meter->m_thresholdCount = count;
    // The thresholds follow the frame order: normally slot 0 gets -30 and slot 6 gets -1, while
    // reversed frames put -1 first. The meter's array must have room for every entry of
    // c_meterTicks, so check its size before adding levels.
    for (int32_t i = 0; i < count; ++i)
        meter->m_thresholds[i] = meter->IsReverseFrames() ? c_meterTicks[count - 1 - i] : c_meterTicks[i];
    root->AddChild(QGfxPointF(375, 17), QGfxSizeF(24, 98), meter);
    i_shell->BindMeterView(0, meter);
}
