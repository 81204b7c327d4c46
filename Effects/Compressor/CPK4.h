#pragma once
// The compressor's plug-in object: declares the product, its eight controls
// and its meters, turns control values into the compressor algorithm's
// settings, follows bypass and the host connecting or removing a side-chain
// input, and tells the editor when to show its side-chain buttons.
#include "Common/QPlugIn/CKelvoyPlugIn.h"
#include "HostABI/FourCC.h"

#include <cstdint>

class CPK4Algorithm;

class CPK4 : public CKelvoyPlugIn {
public:
    static constexpr uint32_t c_productCode = zovud::FourCC("zeb ");
    enum EControl : int32_t {
        e_compress = 0,
        e_attack = 1,
        e_release = 2,
        e_output = 3,
        e_limit = 4,
        e_blend = 5,
        e_sidechain = 6,
        e_listen = 7,
        e_numControls = 8,
    };
    // Compress 1..10 spans -30 dB..+20 dB of detector gain.
    static constexpr double c_compressMin = 1.0;
    static constexpr double c_compressMax = 10.0;
    static constexpr double c_compressLowDB = -30.0;
    static constexpr double c_compressSpanDB = 50.0;
    // Blend 0 still passes -15 dB of the wet signal.
    static constexpr double c_blendFloorDB = -15.0;
    static constexpr double c_blendCurve = 2.8;
    static constexpr double c_outputMaxDB = 31.0;
    // The message that shows or hides the editor's side-chain buttons.
    static constexpr const char* c_sidechainMessage = "sidechain";
    static constexpr const char* c_showKey = "show";

    CPK4();

    // Declares the product, its version, the controls (compress and blend
    // reach their handlers through their value signals) and the meters
    // (reduction, then one output meter per output channel), keeps the
    // algorithm and reports every control back.
    void SetShell(IQPlugInShellInterface* i_shell) override;
    // Re-evaluates both side-chain controls and tells the editor.
    void OnSideChainChanged(bool i_connected) override;
    // The algorithm's bypass flag, then compress, output, blend and listen
    // recomputed for the new state.
    void OnBypassChanged(bool i_bypassed) override;
    void OnControlChanged(int32_t i_controlIndex, QPluginControl* i_control, int32_t i_step) override;
    void OnControlValueChanged(int32_t i_controlIndex, QPluginControl* i_control, double i_value) override;

    // Control values as the algorithm takes them.
    static double CompressGain(double i_value);
    static double BlendGain(double i_value);

    CPK4Algorithm* GetCompressor() const { return m_compressor; }

private:
    void OnCompressChanged(double i_value);
    void OnBlendChanged(double i_value);
    bool IsBypassed() const;
    bool IsSideChainConnected() const;

    CPK4Algorithm* m_compressor = nullptr;  // not owned
};
