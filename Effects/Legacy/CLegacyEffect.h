#pragma once
// The effect process class of an older effect: what its host-CPU and its
// DSP-card variant share (controls and meters defined in InitializeEffect,
// the mapping of control values onto engine setters in ApplyControlValue,
// the editor and its idle-time displays).
//
// A product derives its effect class from this one and
//  - sets its product information in its constructor;
//  - in InitializeEffect calls this class's first, adds its controls with
//    CProcess::AddControl, calls DefineControls, then adds its meters;
//  - in ApplyControlValue calls this class's first, reads the value back
//    (GetContinuousControlValue / GetDiscreteControlValue) and calls its
//    engine setters, which the host part stores and the DSP-card variant
//    writes to the card;
//  - builds its editor in CreateView and keeps every pointer into the
//    editor's views through the library's CProcessEditor::HoldEditorView,
//    so that the pointers are null once the editor has closed;
//  - updates its editor's displays in UpdateEditorDisplays, which every
//    host idle reaches after the library's idle work (and finds the held
//    pointers null while the editor is closed).
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "Common/EffectLayerAddon/CKelvoyProcess.h"

class CLegacyEffect : public virtual CKelvoyProcess {
public:
    CLegacyEffect();
    ~CLegacyEffect() override;

    // The library's idle work of the tick, then UpdateEditorDisplays.
    void Idle(uint32_t i_tick) override;

    // True for the DSP-card variant (the effect's own mapping sometimes
    // differs there).
    virtual bool IsDSPCardProcess() const { return false; }

    // The controls' current values applied through ApplyControlValue in the
    // order given (numbers without a control are skipped).
    void ApplyControls(std::initializer_list<int32_t> i_numbers);

    // The current meter values (one per meter) through the library's meter
    // read, as the editor's displays read them at idle time. The read hands
    // the meters over, as the host's own read does.
    std::vector<int32_t> ReadMeterValues();

protected:
    // The effect's own idle work: i_tick is the host's tick count (1/60 s),
    // i_elapsed the ticks since the previous call (an unsigned 32-bit
    // difference; since tick 0 on the first). The base does nothing.
    virtual void UpdateEditorDisplays(uint32_t i_tick, uint32_t i_elapsed);

private:
    uint32_t m_lastDisplayTick = 0;
};
