#pragma once
// The legacy probe's editor: a classic view tree built from layout strings,
// the way the older effects build theirs. A filmstrip knob on 'gain', a
// toggle switch (its strip read from the bundle's numbered resource), a
// zoned button and a push button on 'mode', and a click area under the knob
// that sets the gain back to its default.
#include <cstdint>

#include "Effects/Legacy/IClickAreaReceiver.h"

class CKelvoyProcess;
class CPlugInView;
class CZLibView;
class CZonedButton;
class CPushButton;
class CClickArea;

class CLegacyProbeEditor : public IClickAreaReceiver {
public:
    static constexpr int16_t c_width = 320;
    static constexpr int16_t c_height = 120;
    static constexpr int32_t c_gainNumber = 1;
    static constexpr int32_t c_resetTag = 1;

    explicit CLegacyProbeEditor(CKelvoyProcess& io_process);
    ~CLegacyProbeEditor() override;

    // A new editor tree (the library owns it from then on). The views the
    // editor keeps are held through the process, so they are forgotten when
    // the editor closes.
    CPlugInView* Build();

    // The click area's report: the gain goes back to its default.
    void ClickAreaClicked(int32_t i_tag) override;

    CZLibView* Knob() const { return m_knob; }
    CZonedButton* Zones() const { return m_zones; }

private:
    CKelvoyProcess& m_process;
    CZLibView* m_knob = nullptr;        // in the editor tree, not owned
    CZonedButton* m_zones = nullptr;    // in the editor tree, not owned
    CClickArea* m_clickArea = nullptr;  // in the editor tree, not owned
};
