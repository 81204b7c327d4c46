#pragma once
// A step button: a release over it asks for the bound control's current step
// moved by its direction (a_direction, 0 without it), so a pair with -1 and
// +1 steps a discrete control down and up. It reports no click.
#include "Common/QGfxViews/QGfxButton.h"

#include <cstdint>

class QGfxSpin : public QGfxButton
{
public:
    explicit QGfxSpin(const QAttributes& i_attributes);
    ~QGfxSpin() override;

    void OnMouseUp(const QGfxCanvasEvent& i_event) override;
    void Click() override;

    int32_t GetDirection() const { return m_direction; }

private:
    int32_t m_direction = 0;
};
