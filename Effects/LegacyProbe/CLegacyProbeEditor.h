#pragma once
// The legacy probe's editor: a classic view tree built from layout strings,
// the way the older effects build theirs. A filmstrip knob on 'gain', a
// toggle switch (its strip read from the bundle's numbered resource), a
// zoned button and a push button on 'mode', and a click area under the knob
// that sets the gain back to its default. Below them an output needle
// meter, a four-digit display of the gain (drag it or type into it) and a
// tap button whose tempo the display holds for two seconds.
#include <cstddef>
#include <cstdint>

#include "Effects/Legacy/IBPMTapButtonReceiver.h"
#include "Effects/Legacy/IClickAreaReceiver.h"

class CKelvoyProcess;
class CPlugInView;
class CZLibView;
class CZonedButton;
class CPushButton;
class CClickArea;
class CLEDDisplay;
class CBPMTapButton;
class CNeedleMeter;

class CLegacyProbeEditor : public IClickAreaReceiver, public IBPMTapButtonReceiver {
public:
    static constexpr int16_t c_width = 320;
    static constexpr int16_t c_height = 180;
    static constexpr int32_t c_gainNumber = 1;
    static constexpr int32_t c_resetTag = 1;
    // How long a tapped tempo stays on the display.
    static constexpr uint32_t c_tempoHoldTicks = 120;

    explicit CLegacyProbeEditor(CKelvoyProcess& io_process);
    ~CLegacyProbeEditor() override;

    // A new editor tree (the library owns it from then on). The views the
    // editor keeps are held through the process, so they are forgotten when
    // the editor closes.
    CPlugInView* Build();

    // The click area's report: the gain goes back to its default.
    void ClickAreaClicked(int32_t i_tag) override;
    // The tap button's report: the display holds the tempo for a while.
    void TapTempo(double i_beatsPerMinute) override;
    // The idle-time displays: the needle follows the output meter (a
    // reading of 0..2147483647), a held tempo is released when its time is
    // up.
    void UpdateDisplays(uint32_t i_elapsed, const int32_t* i_meters, size_t i_meterCount);

    CZLibView* Knob() const { return m_knob; }
    CZonedButton* Zones() const { return m_zones; }
    CLEDDisplay* Display() const { return m_display; }
    CNeedleMeter* Needle() const { return m_needle; }

private:
    CKelvoyProcess& m_process;
    CZLibView* m_knob = nullptr;        // in the editor tree, not owned
    CZonedButton* m_zones = nullptr;    // in the editor tree, not owned
    CClickArea* m_clickArea = nullptr;  // in the editor tree, not owned
    CLEDDisplay* m_display = nullptr;   // in the editor tree, not owned
    CBPMTapButton* m_tap = nullptr;     // in the editor tree, not owned
    CNeedleMeter* m_needle = nullptr;   // in the editor tree, not owned
    uint32_t m_tempoHeld = 0;           // ticks the tapped tempo stays
};
