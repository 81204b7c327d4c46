// The drum tool window's answers to its trigger views: queries and edits of
// the trigger list, and the mouse pointer the views steer.
#include "PQM/Source/Window/CKBXUI.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "PQM/Source/CKBXAlgorithm.h"
#include "PQM/Source/Detector/CKbxEventManager.h"
#include "PQM/Source/IConnectorHack.h"
#include "PQM/Source/SKbxContext.h"

namespace {

constexpr float c_velocityScale = 1.0f / 32767.0f;

// The kind before the first change of any window of the process; shared as
// the pointer itself is.
int32_t s_previousKind = 0;
bool s_previousKindSet = false;

// A point of the view, offset into the host window, as the desktop takes it.
int16_t WindowCoordinate(int i_offset, float i_value)
{
    const double at = std::trunc(double(i_offset) + double(i_value));
    return int16_t(std::clamp(at, -32768.0, 32767.0));
}

} // namespace

bool CKBXUI::HasEvents()
{
    CKbxEventManager* events = m_context->eventManager;
    return events && events->GetCount(CKbxEventManager::e_mainList) > 0;
}

int32_t CKBXUI::GetNearestEventId(int64_t i_position)
{
    CKbxEventManager* events = m_context->eventManager;
    if (!events)
        return 0;
    const SKbxEvent nearest = events->GetNearestIncludedEvent(i_position);
    return nearest.HasPosition() ? nearest.id : 0;
}

int64_t CKBXUI::GetEventPosition(int32_t i_id)
{
    CKbxEventManager* events = m_context->eventManager;
    return events ? events->GetEventById(i_id).position : c_kbxNoPosition;
}

int32_t CKBXUI::MoveEvent(int32_t i_id, int64_t i_position)
{
    CKbxEventManager* events = m_context->eventManager;
    if (!events)
        return 0;
    SKbxEvent trigger = events->GetEventById(i_id);
    if (!trigger.HasPosition())
        return 0;
    trigger.position = i_position;
    if (!events->ModifyEvent(trigger))
        return 0;
    UpdateButtonStates();
    return 1;
}

float CKBXUI::GetEventVelocity(int32_t i_id)
{
    CKbxEventManager* events = m_context->eventManager;
    if (!events)
        return c_kbxUnsetValue;
    const SKbxEvent trigger = events->GetEventById(i_id);
    return trigger.HasPosition() ? float(trigger.velocity) * c_velocityScale : c_kbxUnsetValue;
}

void CKBXUI::AdjustEventVelocity(int32_t i_id, float i_delta)
{
    CKbxEventManager* events = m_context->eventManager;
    if (!events)
        return;
    events->AdjustEventVelocity(i_id, i_delta);
    RefreshSnapshots(true);
    UpdateHistograms();
    UpdateButtonStates();  // the trigger is forced in
}

bool CKBXUI::AddEventAt(int64_t i_position)
{
    CKbxEventManager* events = m_context->eventManager;
    if (!events)
        return false;
    // The engine has no estimate of its own (NaN): the list takes the new
    // trigger's values from its neighbours.
    CKBXAlgorithm* engine = m_context->algorithm;
    const float loudness = engine ? engine->GetLoudnessAt(i_position) : std::numeric_limits<float>::quiet_NaN();
    if (!events->AddEvent(i_position, loudness))
        return false;
    UpdateHistograms();
    RefreshSnapshots(false);
    if (m_timeline)
        m_timeline->Invalidate();
    // ERASE VISIBLE and the MIDI drag follow the included triggers of the
    // range after every edit, not only after an analysis or an erase.
    UpdateButtonStates();
    return true;
}

bool CKBXUI::DeleteEvent(int32_t i_id)
{
    CKbxEventManager* events = m_context->eventManager;
    if (!events || !events->DeleteEventById(i_id))
        return false;
    UpdateHistograms();
    RefreshSnapshots(true);
    if (m_timeline)
        m_timeline->Invalidate();
    UpdateButtonStates();
    return true;
}

int32_t CKBXUI::SetCursor(int32_t i_kind, float i_x, float i_y)
{
    if (i_kind < 1 || i_kind > 16)
        return int32_t(m_cursor.GetCursor());
    m_requestedCursorKind = i_kind;
    if (!s_previousKindSet) {
        s_previousKind = i_kind;
        s_previousKindSet = true;
    }
    if (int32_t(m_cursor.GetCursor()) != i_kind) {
        s_previousKind = int32_t(m_cursor.GetCursor());
        m_cursor.SetCursor(uint32_t(i_kind));
    }
    IConnectorHack* connector = m_context->connector;
    if (!std::isnan(i_x) && !std::isnan(i_y) && connector) {
        int x = 0;
        int y = 0;
        connector->GetWindowOffset(&x, &y);
        // The desktop warps within the editor's own window.
        m_cursor.WarpTo(WindowCoordinate(x, i_x), WindowCoordinate(y, i_y));
    }
    return s_previousKind;
}

void CKBXUI::HideCursor()
{
    m_cursor.Hide();
}

void CKBXUI::ShowCursor()
{
    m_cursor.Show();
}
