#pragma once
// The legacy probe: a small older-style effect that exists only for the
// tests, built on the legacy effect base as the older effects are (effect
// process class, host part, host-CPU process, factory) and published only to
// a host that asks for test types (Quanbury/LegacyProbeTypes). Two controls,
// 'gain' (continuous, 0 to 2) and 'mode' (a list: "Pass", "Invert", "Mute"),
// mapped onto two engine setters in the way the older effects map theirs. Every ApplyControlValue is recorded with
// its host number and the value read back through the cached control access.
#include <cstdint>
#include <vector>

#include "Common/EffectLayerAddon/CKelvoyProcess.h"
#include "Effects/LegacyProbe/CLegacyProbeEditor.h"

class CLegacyProbe : public virtual CKelvoyProcess {
public:
    static constexpr int32_t c_gainControl = 1;
    static constexpr int32_t c_modeControl = 2;
    enum EMode : int32_t { e_modePass = 0, e_modeInvert = 1, e_modeMute = 2 };

    struct SApplied {
        int32_t number;
        double value;  // the continuous value, or the step as a double
        bool operator==(const SApplied&) const = default;
    };
    static constexpr size_t c_maxRecorded = 256;

    CLegacyProbe();
    ~CLegacyProbe() override;

    // Adds and publishes the controls.
    int32_t InitializeEffect() override;
    void ApplyControlValue(int32_t i_number) override;

    // The editor, built from its layout strings.
    CPlugInView* CreateView() override;
    CLegacyProbeEditor& Editor() { return m_editor; }

    // The latest applies, oldest first (at most c_maxRecorded).
    const std::vector<SApplied>& AppliedControls() const { return m_applied; }

protected:
    // Engine parameters; the host part stores them for its loop.
    virtual void SetGain(double i_gain) = 0;
    virtual void SetMode(int32_t i_mode) = 0;

private:
    std::vector<SApplied> m_applied;
    CLegacyProbeEditor m_editor{*this};
};
