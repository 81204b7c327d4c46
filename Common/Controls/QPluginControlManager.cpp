/*
 * Keeps adopted controls in a vector that grows on demand and deletes them at destruction.
 * AddControl also files a control by its kind in one of two fixed tables, which the typed getters
 * read without a cast.
 */
#include "Common/Controls/QPluginControlManager.h"

#include "Common/QPlugIn/QAssert.h"

#include <algorithm>

QPluginControlManager::QPluginControlManager() : m_placeholder(0, "dummy", 0, 1, 0, true) {}

QPluginControlManager::~QPluginControlManager()
{
    for (size_t i = 0; i < m_controls.size(); ++i) {
        QPluginControl* control = m_controls[i];
        // The placeholder is a member, not a heap object, so it must not reach delete.
        if (control != nullptr && control != &m_placeholder)
            delete control;
        m_controls[i] = nullptr;
        m_discreteTable[i] = nullptr;
        m_continuousTable[i] = nullptr;
    }
}

// The control must come from new, as the destructor deletes it.
bool QPluginControlManager::AddControl(uint32_t i_controlIndex, QPluginControl* i_control)
{
    if (i_control == nullptr || i_controlIndex >= c_maxControls || Holds(i_control))
        return false;
    // Adding at index 5 of an empty manager makes 6 entries, 0 to 4 being placeholders. Growing
    // comes first so that the free-slot test below can read the entry.
    if (i_controlIndex >= m_controls.size())
        m_controls.resize(size_t(i_controlIndex) + 1, &m_placeholder);
    if (m_controls[i_controlIndex] != &m_placeholder)
        return false;
    m_controls[i_controlIndex] = i_control;
    if (auto* continuous = dynamic_cast<QPluginControl_Continuous*>(i_control))
        m_continuousTable[i_controlIndex] = continuous;
    else if (auto* discrete = dynamic_cast<QPluginControl_Discrete*>(i_control))
        m_discreteTable[i_controlIndex] = discrete;
    return true;
}

bool QPluginControlManager::Holds(const QPluginControl* i_control) const
{
    // Each control is deleted once, so it may stand at one index only.
    return i_control != nullptr && i_control != &m_placeholder &&
           std::find(m_controls.begin(), m_controls.end(), i_control) != m_controls.end();
}

QPluginControl* QPluginControlManager::GetControl(uint32_t i_controlIndex) const
{
    QASSERT(IsValidControlIndex(i_controlIndex));
    return m_controls[i_controlIndex];
}

// Null for a gap too, although the placeholder is itself discrete, because AddControl fills the
// table for adopted controls only.
QPluginControl_Discrete* QPluginControlManager::GetDiscreteControl(uint32_t i_controlIndex) const
{
    QASSERT(IsValidControlIndex(i_controlIndex));
    return m_discreteTable[i_controlIndex];
}

QPluginControl_Continuous* QPluginControlManager::GetContinuousControl(uint32_t i_controlIndex) const
{
    QASSERT(IsValidControlIndex(i_controlIndex));
    return m_continuousTable[i_controlIndex];
}

void QPluginControlManager::SetBypassControl(QPluginControl* i_control)
{
    if (m_bypassControl == nullptr)
        m_bypassControl = i_control;
}
