#pragma once
// The three-band equaliser's plug-in object: declares the product, the
// bass, mid and treble gains (dB) and the output meters, and hands every
// gain change to the equaliser algorithm.
#include "Common/QPlugIn/CKelvoyPlugIn.h"
#include "HostABI/FourCC.h"

#include <cstdint>

class CNB7Algorithm;

class CNB7 : public CKelvoyPlugIn {
public:
    static constexpr uint32_t c_productCode = zovud::FourCC("zeb ");
    static constexpr uint32_t c_bassID = zovud::FourCC("bd00");
    static constexpr uint32_t c_midID = zovud::FourCC("bd01");
    static constexpr uint32_t c_trebleID = zovud::FourCC("bd02");
    enum EControl : int32_t { e_bass = 0, e_mid = 1, e_treble = 2, e_numControls = 3 };
    static constexpr double c_minGain = -20.0;
    static constexpr double c_maxGain = 20.0;
    static constexpr double c_gainStep = 0.1;

    CNB7();

    // Declares the product, its version, the three gains and the meters
    // (one per output channel), keeps the algorithm and reports every
    // control back.
    void SetShell(IQPlugInShellInterface* i_shell) override;
    // Indices 0, 1, 2 set the bass, mid and treble gains; others are
    // ignored.
    void OnControlValueChanged(int32_t i_controlIndex, QPluginControl* i_control, double i_value) override;

    CNB7Algorithm* GetEqualiser() const { return m_equaliser; }

private:
    CNB7Algorithm* m_equaliser = nullptr;  // not owned
};
