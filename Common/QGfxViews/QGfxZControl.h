#pragma once
// A filmstrip view whose frame follows its value: 0 shows the first frame,
// 1 the last (the other way round with a_reverseFrames).
#include "Common/QGfxViews/QGfxZView.h"

#include <cstdint>

class QGfxZControl : public QGfxZView
{
public:
    QGfxZControl(const char* i_imageName, const QAttributes& i_attributes);
    ~QGfxZControl() override;

    void SetValue(float i_value) override;

    bool IsReverseFrames() const { return m_reverseFrames != 0; }

    // The frame of i_frameCount frames that shows the value; a value that is
    // not a number shows frame 0.
    static int32_t FrameForValue(float i_value, int32_t i_frameCount, bool i_reverse);

protected:
    uint8_t m_reverseFrames = 0;
};
