/*
 * Draws a needle into the strip's offscreen over the face. Each reading restores the face before
 * drawing, and each fresh copy of the face by the base class is followed by a new needle.
 */
#include "Effects/Legacy/CNeedleMeter.h"

#include <algorithm>
#include <cmath>

#include "Platform/EditorEvents.h"

namespace {
constexpr double c_pi = 3.14159265358979323846;
}

void CNeedleMeter::SetLevel(float i_level)
{
    const double reading = std::isnan(i_level) ? 0.0 : std::clamp(double(i_level), 0.0, 1.0);
    const uint32_t now = zovud::TickCount();
    // Unsigned subtraction stays right when the tick count wraps.
    const uint32_t elapsed = now - m_lastTick;
    // From level 1, six ticks without signal leave 0.9^6, about 0.53; a higher reading wins.
    m_level = std::max(std::pow(c_fallPerTick, double(elapsed)) * m_level, reading);
    m_lastTick = now;
    // The face first, so that only one needle ever shows.
    if (!Strip().SetFrame(0))
        Strip().RestoreFrame();
    DrawNeedle();
    Invalidate();
}

void CNeedleMeter::DrawNeedle()
{
    uint8_t* pixels = nullptr;
    int32_t rowBytes = 0;
    CZLibViewHelper& strip = Strip();
    if (!strip.GetPixels(pixels, rowBytes))
        return;
    const zovud::QDRect& rect = GetViewRect();
    const int32_t w = rect.right - rect.left;
    const int32_t h = rect.bottom - rect.top;
    const int32_t pivotX = w / 2;
    const int32_t pivotY = h + c_pivotBelow;
    // Level 0 gives +45 degrees, 0.5 upright and 1 gives -45; a positive angle leans left because
    // the sine is subtracted from the pivot.
    const double angle = 2.0 * c_pi * (45.0 - 90.0 * m_level) / 360.0;
    const double across = c_needleLength * std::sin(angle) + 0.5;
    const double up = c_needleLength * std::cos(angle) + 0.5;
    const auto tipX = int32_t(std::trunc(pivotX - across));
    const auto tipY = int32_t(std::trunc(pivotY - up));
    if (tipY < 1 || up <= 0.0 || tipX < 1 || tipX >= w)
        return;
    COffscreenHelper::DrawAntialiasedLine(tipX, tipY, pivotX, pivotY, c_needleColour, pixels, rowBytes,
                                          strip.GetWidth(), strip.GetHeight(), false);
    // A second line, one pixel right at the tip but sharing the pivot, edges the needle.
    COffscreenHelper::DrawAntialiasedLine(tipX + 1, tipY, pivotX, pivotY, c_needleEdgeColour, pixels, rowBytes,
                                          strip.GetWidth(), strip.GetHeight(), false);
}

void CNeedleMeter::UpdateFromControl()
{
    // A copy of the face (the first showing, a redraw after the port
    // changed) takes the needle with it.
    const uint32_t copies = GetFrameCopies();
    // The base may skip the copy; the counter tells whether the needle was wiped.
    CZLibView::UpdateFromControl();
    if (GetFrameCopies() != copies)
        DrawNeedle();
}
