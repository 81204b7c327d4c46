/*
 * Carries a control view's value between the screen and the process behind its master view. Steps
 * and texts are worked out by asking that process through the master's control number, and every
 * step change ends in SetValue, which caches the value, hands it on as a user edit and refreshes
 * the editors. Each method copes with a missing master by falling back to the view alone, to one
 * step, or to doing nothing.
 */
#include "HostLibrary/CControlEditor.h"

#include <algorithm>
#include <vector>

#include "HostLibrary/CDAEError.h"
#include "HostLibrary/CEffectProcess.h"
#include "HostLibrary/CItemParse.h"
#include "HostLibrary/PlugInUtilities.h"
#include "Platform/EditorEvents.h"

namespace {
// Lengths of 100 and more ask the library for length - 100 characters.
constexpr int32_t c_maxTextLength = 99;
} // namespace

CControlEditor::~CControlEditor() = default;

bool CControlEditor::InitFromItemParse(const CItemParse& i_parse, std::string& o_why)
{
    if (!CCustomView::InitFromItemParse(i_parse, o_why))
        return false;
    // Only the presence of the second group is tested here; the base call has already stored both
    // identifiers, so they stay set even when this refuses the string.
    if (!i_parse.CodeOfGroup(1, nullptr)) {
        o_why = "missing control identifier group";
        return false;
    }
    return true;
}

int32_t CControlEditor::GetValue()
{
    return CachedValue();
}

void CControlEditor::SetValue(int32_t i_value)
{
    // The cache is written first, so a view without a master still keeps the value and the refresh
    // below comes after both the cache and the edit.
    SetCachedValue(i_value);
    if (CProcessControlView* master = GetMasterView())
        master->GetProcess()->UserEditControl(master->GetControlNumber(), i_value);
    UpdateAllEditors();
}

int32_t CControlEditor::GetNumSteps()
{
    CProcessControlView* master = GetMasterView();
    if (!master)
        return 1;
    int32_t steps = 1;
    if (master->GetProcess()->GetControlNumSteps(master->GetControlNumber(), &steps) != 0)
        return 1;
    // At least 1 keeps steps - 1 from going negative, which the clamps in GetStep and SetStep need
    // as a valid upper bound.
    return std::max(steps, 1);
}

int32_t CControlEditor::GetStep()
{
    const int32_t steps = GetNumSteps();
    return std::clamp(ControlLongToDiscrete(GetValue(), 0, steps - 1), 0, steps - 1);
}

void CControlEditor::SetStep(int32_t i_step)
{
    const int32_t steps = GetNumSteps();
    SetValue(DiscreteToControlLong(std::clamp(i_step, 0, steps - 1), 0, steps - 1));
}

void CControlEditor::AdvanceStep()
{
    const int32_t next = GetStep() + 1;
    // With 4 steps, step 3 gives next = 4 and wraps to 0; a control with one step stays at 0.
    SetStep(next >= GetNumSteps() ? 0 : next);
}

void CControlEditor::SetMasterHighlight(bool i_on)
{
    CProcessControlView* master = GetMasterView();
    // Views are gathered during the walk and highlighted only after the touch or release has gone
    // to the process.
    std::vector<CPlugInView*> views;
    if (master) {
        GetRoot()->ForEachView([&](CPlugInView& i_view) {
            auto* view = dynamic_cast<CProcessControlView*>(&i_view);
            if (view && view->GetMasterView() == master)
                views.push_back(view);
        });
        if (i_on)
            master->GetProcess()->TouchControl(master->GetControlNumber());
        else
            master->GetProcess()->ReleaseControl(master->GetControlNumber());
    } else {
        views.push_back(this);
    }
    for (CPlugInView* view : views)
        view->SetHighlighted(i_on);
}

void CControlEditor::MasterIdle()
{
    CProcessControlView* master = GetMasterView();
    if (!master)
        return;
    CProcess* process = master->GetProcess();
    if (auto* effect = dynamic_cast<CEffectProcess*>(process))
        effect->YieldToGroup();
    process->CallIdle(zovud::TickCount());
}

bool CControlEditor::GetValueText(int32_t i_value, int32_t i_maxLength, std::string& o_text)
{
    CProcessControlView* master = GetMasterView();
    if (!master)
        return false;
    const int32_t length = std::clamp(i_maxLength, 0, c_maxTextLength);
    // One byte more than the text for the terminator: a request for 120 is cut to 99 and gets 100
    // bytes, a negative one gets a single byte.
    std::vector<char> buffer(size_t(length) + 1, '\0');
    if (master->GetProcess()->GetControlValueStringOfLength(master->GetControlNumber(), i_value, buffer.data(),
                                                            length) != 0)
        return false;
    buffer.back() = '\0';
    o_text = buffer.data();
    return true;
}

bool CControlEditor::GetValueFromText(const std::string& i_text, int32_t& o_value)
{
    CProcessControlView* master = GetMasterView();
    if (!master)
        return false;
    try {
        int32_t value = 0;
        if (master->GetProcess()->GetControlValueFromString(master->GetControlNumber(), &value, i_text.c_str()) != 0)
            return false;
        // Written only on success, so a text that fails to parse leaves the caller's value alone.
        o_value = value;
        return true;
    } catch (const CDAEError&) {
        return false;
    }
}
