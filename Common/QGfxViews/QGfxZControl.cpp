/*
 * Maps a value to the nearest filmstrip frame and shows it whenever a value arrives.
 */
#include "Common/QGfxViews/QGfxZControl.h"

#include "Common/QGfx/QAttributeKeys.h"

#include <algorithm>
#include <cmath>

QGfxZControl::QGfxZControl(const char* i_imageName, const QAttributes& i_attributes)
    : QGfxZView(i_imageName, i_attributes), m_reverseFrames(i_attributes.Find(a_reverseFrames).GetFlag() ? 1 : 0)
{
}

QGfxZControl::~QGfxZControl() = default;

int32_t QGfxZControl::FrameForValue(float i_value, int32_t i_frameCount, bool i_reverse)
{
    float v = i_reverse ? 1.0f - i_value : i_value;
    if (std::isnan(v))
        return 0;
    v = v < 0.0f ? 0.0f : std::min(1.0f, v);
    // With 5 frames, 0.6 gives 4 * 0.6 + 0.5 = 2.9, so frame 2. A count of 0 gives frame 0.
    const float product = float(i_frameCount - 1) * v;
    return int32_t(std::trunc(double(product) + 0.5));
}

void QGfxZControl::SetValue(float i_value)
{
    ShowFrame(FrameForValue(i_value, GetHelper().GetFrameCount(), m_reverseFrames != 0));
}
