/*
 * Turns a meter value into a filmstrip frame by scanning the threshold table, then shows that
 * frame.
 */
#include "Common/QGfxViews/QGfxBitmapMeter.h"

#include <algorithm>
#include <cmath>

QGfxBitmapMeter::QGfxBitmapMeter(const char* i_imageName, const QAttributes& i_attributes)
    : QGfxZControl(i_imageName, i_attributes)
{
}

QGfxBitmapMeter::~QGfxBitmapMeter() = default;

int32_t QGfxBitmapMeter::FrameForMeterValue(float i_value) const
{
    const int32_t n = std::clamp(m_thresholdCount, 0, c_maxThresholds);
    if (n == 0 || std::isnan(i_value))
        return 0;
    int32_t frame = 0;
    if (m_reverseFrames == 0) {
        frame = n;
        for (int32_t i = 0; i < n; ++i) {
            if (m_thresholds[i] > i_value) {
                frame = i;
                break;
            }
        }
    } else {
        // With a descending table the scan from the end finds the last threshold above the value:
        // for 3, 2, 1 a value of 1.5 gives frame 1, and 3 or more keeps frame 0.
        for (int32_t i = n - 1; i >= 0; --i) {
            if (m_thresholds[i] > i_value) {
                frame = i;
                break;
            }
        }
    }
    return std::min(frame, n);
}

void QGfxBitmapMeter::SetValue(float i_value)
{
    ShowFrame(FrameForMeterValue(i_value));
}
