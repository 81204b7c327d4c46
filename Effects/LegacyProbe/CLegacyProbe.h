#pragma once
// The legacy probe: a small older-style effect that exists only for the
// tests, built on the older effects' bases exactly as they are (effect class,
// host parts, host-CPU and DSP-card processes, factories) and published only
// to a host that asks for test types (Quanbury/LegacyProbeTypes). Two
// controls, 'gain' (continuous, 0 to 2) and 'mode' (a list: "Pass",
// "Invert", "Mute"), mapped onto two engine setters in the way the older
// effects map theirs, and one output meter. Every ApplyControlValue is
// recorded with its host number and the value read back through the cached
// control access. It installs itself as an idle client (counting the calls)
// and shows the host's transport in its status line ("Transport running",
// "Transport stopped").
#include <cstdint>
#include <vector>

#include "Effects/Legacy/CLegacyEffect.h"
#include "HostLibrary/CFicIdleClient.h"
#include "Effects/LegacyProbe/CLegacyProbeEditor.h"

class CLegacyProbe : public CLegacyEffect, public CFicIdleClient {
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

    // Adds and publishes the controls, adds the output meter and installs
    // the idle client.
    int32_t InitializeEffect() override;
    void ApplyControlValue(int32_t i_number) override;

    // The editor, built from its layout strings.
    CPlugInView* CreateView() override;
    CLegacyProbeEditor& Editor() { return m_editor; }

    // The latest applies, oldest first (at most c_maxRecorded).
    const std::vector<SApplied>& AppliedControls() const { return m_applied; }

    // The transport states the library reported, in order.
    const std::vector<bool>& TransportReports() const { return m_transportReports; }
    void SetTransportState(bool i_running) override;

    void IdleClientCallback() override { ++m_idleClientCalls; }
    uint32_t IdleClientCalls() const { return m_idleClientCalls; }

    // The factor the engine applies for a gain and a mode.
    static double FactorOf(double i_gain, int32_t i_mode);

protected:
    // The editor's needle and held tempo, while the editor is open.
    void UpdateEditorDisplays(uint32_t i_tick, uint32_t i_elapsed) override;

    // Engine parameters; the host parts store them for their loops, the
    // DSP-card process writes them to the card.
    virtual void SetGain(double i_gain) = 0;
    virtual void SetMode(int32_t i_mode) = 0;

private:
    std::vector<SApplied> m_applied;
    std::vector<bool> m_transportReports;
    uint32_t m_idleClientCalls = 0;
    CLegacyProbeEditor m_editor{*this};
};
