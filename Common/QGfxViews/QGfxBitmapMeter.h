#pragma once
// A filmstrip meter: the frame is the number of thresholds the value has
// reached. Its owner fills the threshold table right after construction,
// ascending, or descending when the meter runs with reversed frames.
#include "Common/QGfxViews/QGfxZControl.h"

#include <cstdint>

class QGfxBitmapMeter : public QGfxZControl
{
public:
    static constexpr int32_t c_maxThresholds = 128;

    QGfxBitmapMeter(const char* i_imageName, const QAttributes& i_attributes);
    ~QGfxBitmapMeter() override;

    void SetValue(float i_value) override;

    // The frame the table gives a value. A count beyond the table is read
    // as the table's size, a negative one as none; a value that is not a
    // number reaches no threshold.
    int32_t FrameForMeterValue(float i_value) const;

    int32_t m_thresholdCount = 0;
    float m_thresholds[c_maxThresholds] = {};
};
