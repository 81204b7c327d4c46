#pragma once
// The controls of one plug-in instance by index (0..255). Free indices below
// the highest one hold a placeholder, so every index below the count answers
// with a valid control.
#include "Common/Controls/QPluginControl_Continuous.h"
#include "Common/Controls/QPluginControl_Discrete.h"

#include <cstdint>
#include <vector>

class QPluginControlManager {
public:
    static constexpr uint32_t c_maxControls = 256;

    QPluginControlManager();
    ~QPluginControlManager();
    QPluginControlManager(const QPluginControlManager&) = delete;
    QPluginControlManager& operator=(const QPluginControlManager&) = delete;

    // Adopts the control at the index and answers true. A null control, an
    // index of 256 or more, an index that already holds a control or a
    // control already held (at this or another index) is not adopted and
    // answers false; one already held stays the manager's, any other stays
    // with the caller.
    bool AddControl(uint32_t i_controlIndex, QPluginControl* i_control);
    // Whether the control was adopted at some index.
    bool Holds(const QPluginControl* i_control) const;

    // The index must be below GetNumControls(); anything else stops the
    // program.
    QPluginControl* GetControl(uint32_t i_controlIndex) const;
    QPluginControl_Discrete* GetDiscreteControl(uint32_t i_controlIndex) const;
    QPluginControl_Continuous* GetContinuousControl(uint32_t i_controlIndex) const;
    uint32_t GetNumControls() const { return uint32_t(m_controls.size()); }
    bool IsValidControlIndex(uint32_t i_controlIndex) const { return i_controlIndex < m_controls.size(); }
    bool IsPlaceholder(const QPluginControl* i_control) const { return i_control == &m_placeholder; }

    // Records the master-bypass control (not owned) the first time only.
    void SetBypassControl(QPluginControl* i_control);
    QPluginControl* GetBypassControl() const { return m_bypassControl; }

private:
    QPluginControl_Discrete m_placeholder;
    QPluginControl* m_bypassControl = nullptr;
    std::vector<QPluginControl*> m_controls;
    QPluginControl_Discrete* m_discreteTable[c_maxControls] = {};
    QPluginControl_Continuous* m_continuousTable[c_maxControls] = {};
};
