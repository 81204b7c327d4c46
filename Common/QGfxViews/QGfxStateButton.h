#pragma once
// A button whose label is the bound control's current state: each step that
// arrives asks the owner for the text to show. Clicks report as for the push
// button, which the binding turns into the control's next state.
#include "Common/QGfx/QGfxTextFieldSignals.h"
#include "Common/QGfxViews/QGfxButton.h"

#include <cstdint>

class QGfxStateButton : public QGfxButton, public QGfxTextFieldSignals
{
public:
    // Longest label the button asks its owner for, in characters.
    static constexpr int32_t c_requestLength = 64;

    explicit QGfxStateButton(const QAttributes& i_attributes);
    ~QGfxStateButton() override;

    void SetStep(int32_t i_step) override;
};
