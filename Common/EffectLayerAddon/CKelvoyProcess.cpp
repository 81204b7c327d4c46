/*
 * Ties an effect's published controls to a stored settings chunk and to the views of its editor.
 * DefineControls sets m_controlCount, which bounds the loops over the controls, so it has to run
 * before a chunk can save or restore control values. SetChunk gathers the new values first, then
 * replaces m_settings, then edits the controls. GetChunkSize and GetChunk each rebuild the entries
 * through FillSettings, which merges m_settings with the live control values. Value changes go on
 * to the open editor's views, and the library's idle call arrives at CallIdle and runs Idle.
 */
#include "Common/EffectLayerAddon/CKelvoyProcess.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Common/EffectLayerAddon/KelvoyVersionPage.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/CDAEError.h"
#include "HostLibrary/CPluginControl_Continuous.h"
#include "HostLibrary/CPluginControl_Discrete.h"
#include "HostLibrary/CPlugInView.h"
#include "HostLibrary/CProcessControlView.h"
#include "HostLibrary/CProcessEditor.h"
#include "HostLibrary/ChunkChecks.h"
#include "HostLibrary/ChunkDataParser.h"

namespace {

constexpr uint32_t c_headerSize = ChunkDataParser::c_HeaderSize;
// CompareChunk reads the four ID bytes at this offset in the header to tell a settings chunk from
// another type.
constexpr size_t c_chunkIDOffset = 20;

// The entry a control's value lives in: its ID as four characters and the
// entry type of its kind.
struct SControlKey {
    std::string name;
    ChunkDataParser::EntryType type;
};

// The control's class picks the entry type. A null control, or one of neither class, answers false
// and leaves o_key untouched, so callers must look at the result before they use the key.
bool KeyOf(const CPluginControl* i_control, SControlKey* o_key)
{
    if (!i_control)
        return false;
    if (dynamic_cast<const CPluginControl_Continuous*>(i_control))
        o_key->type = ChunkDataParser::e_Double;
    else if (dynamic_cast<const CPluginControl_Discrete*>(i_control))
        o_key->type = ChunkDataParser::e_Long;
    else
        return false;
    o_key->name = zovud::FourCCToString(i_control->GetID());
    return true;
}

// The first entry of that name and type, or null.
const ChunkDataParser::Entry* FindFirst(const ChunkDataParser& i_parser, const SControlKey& i_key)
{
    for (size_t i = 0; i < i_parser.GetNumEntries(); ++i) {
        const ChunkDataParser::Entry& entry = i_parser.GetEntry(i);
        if (entry.Type() == i_key.type && entry.Name() == i_key.name)
            return &entry;
    }
    return nullptr;
}

// Copies an entry under its own type, so that one naming no control is saved in the form in which
// it was restored. Long and short entries share intValue, narrowed here to the width of each.
void AddEntry(ChunkDataParser& o_parser, const ChunkDataParser::Entry& i_entry)
{
    switch (i_entry.Type()) {
    case ChunkDataParser::e_Double: o_parser.AddDouble(i_entry.Name(), i_entry.doubleValue); break;
    case ChunkDataParser::e_Float: o_parser.AddFloat(i_entry.Name(), i_entry.floatValue); break;
    case ChunkDataParser::e_Long: o_parser.AddLong(i_entry.Name(), int32_t(i_entry.intValue)); break;
    case ChunkDataParser::e_Short: o_parser.AddShort(i_entry.Name(), int16_t(i_entry.intValue)); break;
    }
}

// The control's current value as its entry holds it.
void AddCurrentValue(ChunkDataParser& o_parser, const CPluginControl* i_control, const SControlKey& i_key)
{
    // The static casts rest on KeyOf having tested the class: a double key means a continuous
    // control, a long key a discrete one.
    if (i_key.type == ChunkDataParser::e_Double)
        o_parser.AddDouble(i_key.name, static_cast<const CPluginControl_Continuous*>(i_control)->GetContinuousValue());
    else
        o_parser.AddLong(i_key.name, static_cast<const CPluginControl_Discrete*>(i_control)->GetDiscrete());
}

// The host value a stored entry stands for in its control.
int32_t HostValueOf(const CPluginControl* i_control, const ChunkDataParser::Entry& i_entry)
{
    // The entry must have the type KeyOf gave for this control, since that type alone decides the
    // cast.
    if (i_entry.Type() == ChunkDataParser::e_Double)
        return static_cast<const CPluginControl_Continuous*>(i_control)->ContinuousToLong(i_entry.doubleValue);
    return static_cast<const CPluginControl_Discrete*>(i_control)->DiscreteToLong(int32_t(i_entry.intValue));
}

// Notes a stored value outside its control's range, which the control clamps.
void NoteClamp(CEffectProcess& io_process, const CPluginControl* i_control, const ChunkDataParser::Entry& i_entry)
{
    if (const auto* continuous = dynamic_cast<const CPluginControl_Continuous*>(i_control))
        zovud::NoteIfClamped(io_process, i_control->GetID(), i_entry.doubleValue, continuous->GetMin(),
                             continuous->GetMax());
    else if (const auto* discrete = dynamic_cast<const CPluginControl_Discrete*>(i_control))
        zovud::NoteIfClamped(io_process, i_control->GetID(), double(i_entry.intValue), double(discrete->GetMin()),
                             double(discrete->GetMax()));
}

} // namespace

CKelvoyProcess::CKelvoyProcess()
{
    AddChunkType(c_settingsChunkID, c_settingsChunkName, 0);
}

CKelvoyProcess::~CKelvoyProcess() = default;

void CKelvoyProcess::SetProductInfo(const char* i_productName, const char* i_versionText)
{
    m_productName = i_productName;
    // Clearing the whole buffer puts a zero after the text wherever the loop below stops, and
    // leaves an empty text when i_versionText is null.
    std::memset(m_versionText, 0, sizeof m_versionText);
    if (!i_versionText)
        return;
    // "1.2,beta" keeps "1.2", and a text of 200 characters without a comma keeps 127, leaving the
    // last byte as the closing zero.
    for (int32_t i = 0; i < c_versionTextSize - 1 && i_versionText[i] && i_versionText[i] != ','; ++i)
        m_versionText[i] = i_versionText[i];
}

void CKelvoyProcess::DefineControls()
{
    int16_t count = 0;
    GetNumControls(&count);
    // A control added after this call stays out of the settings chunk until DefineControls runs
    // again, because saving, restoring and comparing all stop at this count.
    m_controlCount = count;
    for (int32_t number = 1; number <= m_controlCount; ++number) {
        uint32_t id = c_noControlID;
        GetControlID(number, &id);
        RegisterControlID(id);
    }
}

int32_t CKelvoyProcess::InitializeEffect()
{
    return 0;
}

void CKelvoyProcess::FillSettings(ChunkDataParser& o_settings) const
{
    o_settings.Clear();
    // The count is -1 before DefineControls; the guard turns that into no keys instead of a huge
    // vector size. Key i belongs to control i + 1, since control numbers start at 1.
    std::vector<SControlKey> keys(size_t(m_controlCount > 0 ? m_controlCount : 0));
    std::vector<bool> hasKey(keys.size(), false), written(keys.size(), false);
    for (size_t i = 0; i < keys.size(); ++i)
        hasKey[i] = KeyOf(GetControl(int32_t(i + 1)), &keys[i]);

    ChunkDataParser restored;
    if (!m_settings.empty())
        restored.ReadChunk(m_settings.data(), m_settings.size());  // checked when it was restored
    // The restored chunk sets the order. If it held A, X, B and the controls are A, B and C, the
    // result is A, X, B, C: A and B in their old places with current values, X copied as it was,
    // and C added by the last loop.
    for (size_t e = 0; e < restored.GetNumEntries(); ++e) {
        const ChunkDataParser::Entry& entry = restored.GetEntry(e);
        bool namesControl = false;
        for (size_t i = 0; i < keys.size() && !namesControl; ++i) {
            if (!hasKey[i] || keys[i].name != entry.Name())
                continue;
            namesControl = true;
            // The control's value takes the first entry of its kind; a later
            // one, or one of the other kind, is not written again.
            if (entry.Type() == keys[i].type && !written[i]) {
                AddCurrentValue(o_settings, GetControl(int32_t(i + 1)), keys[i]);
                written[i] = true;
            }
        }
        if (!namesControl)
            AddEntry(o_settings, entry);
    }
    for (size_t i = 0; i < keys.size(); ++i)
        if (hasKey[i] && !written[i])
            AddCurrentValue(o_settings, GetControl(int32_t(i + 1)), keys[i]);
}

uint32_t CKelvoyProcess::SettingsChunkSize(const ChunkDataParser& i_settings)
{
    return i_settings.HasEntries() ? i_settings.GetChunkSize() : c_headerSize;
}

int32_t CKelvoyProcess::SetChunk(uint32_t i_id, const void* i_chunk, uint32_t i_available)
{
    if (i_id != c_settingsChunkID)
        return CEffectProcess::SetChunk(i_id, i_chunk, i_available);
    if (!i_chunk)
        return HostErr::kBadParam;

    // Everything is checked before anything changes (HostLibrary/ChunkChecks.h).
    ChunkDataParser stored;
    if (stored.ReadStoredChunk(i_chunk, i_available) != 0)
        return RefuseChunk(stored.GetReadProblem());
    // Controls without an entry keep their values (no number in the list).
    std::vector<std::pair<int32_t, int32_t>> values;
    for (int32_t number = 1; number <= m_controlCount; ++number) {
        const CPluginControl* control = GetControl(number);
        SControlKey key;
        int32_t value = 0;
        // Tested before the lookup, so this loop neither refuses the chunk over such a control nor
        // notes its value as clamped. A save still writes its entry, as FillSettings does not look
        // at this list.
        if (std::find(m_restoredElsewhere.begin(), m_restoredElsewhere.end(), number) != m_restoredElsewhere.end())
            continue;
        if (KeyOf(control, &key)) {
            const ChunkDataParser::Entry* entry = nullptr;
            if (const int32_t status = zovud::FindStoredEntry(*this, stored, control->GetID(), key.type, &entry))
                return status;
            if (!entry)
                continue;
            // The note needs the stored value, because the host value made from it below no longer
            // shows that it was out of range.
            NoteClamp(*this, control, *entry);
            value = HostValueOf(control, *entry);
        } else {
            // A control that KeyOf cannot name has no entry to read, so a restore sets its default
            // instead of keeping its present value.
            GetControlDefault(number, &value);
        }
        values.emplace_back(number, value);
    }
    uint32_t size = 0;
    std::memcpy(&size, i_chunk, sizeof size);  // ReadChunk saw 56 <= size <= available
    const auto* bytes = static_cast<const uint8_t*>(i_chunk);
    // Keeps the chunk's own bytes only: a size of 120 in a buffer of 200 leaves out the last 80.
    // Storing it before the edits means that FillSettings, if an edit leads to a save, already
    // merges with the new chunk.
    m_settings.assign(bytes, bytes + size);

    for (const auto& [number, value] : values)
        UserEditControl(number, value);
    return 0;
}

int32_t CKelvoyProcess::GetChunkSize(uint32_t i_id, uint32_t* o_size)
{
    if (i_id != c_settingsChunkID)
        return CEffectProcess::GetChunkSize(i_id, o_size);
    if (!o_size)
        return HostErr::kBadParam;
    ChunkDataParser settings;
    FillSettings(settings);
    *o_size = SettingsChunkSize(settings);
    return 0;
}

int32_t CKelvoyProcess::GetChunk(uint32_t i_id, void* o_chunk, uint32_t i_capacity)
{
    if (i_id != c_settingsChunkID)
        return CEffectProcess::GetChunk(i_id, o_chunk, i_capacity);
    ChunkDataParser settings;
    FillSettings(settings);
    // Worked out by the same steps as in GetChunkSize, so a buffer of the size given there is
    // large enough as long as the set of entries has not changed in between.
    const uint32_t size = SettingsChunkSize(settings);
    if (!o_chunk || i_capacity < size)
        return HostErr::kBadParam;
    // The restored header has to go in before the entries or the size are written, otherwise it
    // would cover the new size with the old one.
    if (!m_settings.empty())
        std::memcpy(o_chunk, m_settings.data(), c_headerSize);
    if (settings.HasEntries())
        return settings.WriteChunk(o_chunk, i_capacity);
    // WriteChunk is not called without entries, so the size field is set here, to the 56 bytes of
    // the header alone.
    std::memcpy(o_chunk, &size, sizeof size);
    return 0;
}

int32_t CKelvoyProcess::CompareChunk(const void* i_chunk, uint32_t i_available, bool* o_matches)
{
    if (!o_matches || !i_chunk)
        return HostErr::kBadParam;
    *o_matches = true;
    // The whole header must be there before the ID inside it can be read.
    if (i_available < c_headerSize)
        return HostErr::kBadParam;
    uint32_t id = 0;
    std::memcpy(&id, static_cast<const uint8_t*>(i_chunk) + c_chunkIDOffset, sizeof id);
    // A chunk of another type does not count as a difference: the answer stays true.
    if (id != c_settingsChunkID)
        return 0;
    ChunkDataParser stored;
    // The answer is still true after a failed read, so a caller has to look at the status first.
    if (const int32_t status = stored.ReadChunk(i_chunk, i_available))
        return status;
    for (int32_t number = 1; number <= m_controlCount; ++number) {
        const CPluginControl* control = GetControl(number);
        SControlKey key;
        const ChunkDataParser::Entry* entry = KeyOf(control, &key) ? FindFirst(stored, key) : nullptr;
        // A control the chunk does not hold, or holds only under the other type, cannot make a
        // difference.
        if (!entry)
            continue;
        // For a continuous control the finite test comes first and keeps other values out of the
        // conversion; they count as different. If the control shows one decimal, 3.12 and 3.14
        // both read 3.1 and match.
        bool same = false;
        if (key.type == ChunkDataParser::e_Double) {
            // Equal when shown alike, at the control's display precision.
            same = std::isfinite(entry->doubleValue) &&
                   control->ValueText(HostValueOf(control, *entry)) == control->ValueText(control->GetValue());
        } else {
            const auto* discrete = static_cast<const CPluginControl_Discrete*>(control);
            // Both steps go through the same conversion, so a stored step beyond the range
            // compares as the step it is clamped to: with steps 0 to 3, a stored 9 matches a
            // current 3.
            same = discrete->DiscreteToLong(int32_t(entry->intValue)) == discrete->DiscreteToLong(discrete->GetDiscrete());
        }
        if (!same) {
            *o_matches = false;
            return 0;
        }
    }
    return 0;
}

void CKelvoyProcess::Idle(uint32_t i_tick)
{
    // The library's idle first, so that what it delivers in this tick (the
    // host's tokens) reaches the editor's views in the same idle; then the
    // editor's animations and hover.
    CEffectProcess::CallIdle(i_tick);
    IdleEditorView(i_tick);
}

void CKelvoyProcess::SetViewPort(ZvWindowPort* i_port)
{
    CProcessEditor::SetViewPort(i_port);
    AttachControlViews(*this, i_port != nullptr);
}

int32_t CKelvoyProcess::GetControlAtPoint(int32_t i_point, int32_t* o_number)
{
    if (!o_number)
        return 0;
    *o_number = 0;
    CPlugInView* root = GetEditorView();
    if (!root)
        return 0;
    // The point packs the horizontal position in its high 16 bits and the vertical in its low 16,
    // both signed: 0x0064FFFB is 100 across and -5 down.
    const auto horizontal = int16_t(uint32_t(i_point) >> 16);
    const auto vertical = int16_t(uint32_t(i_point) & 0xFFFFu);
    // The number is taken from the master view, so views sharing one master report the same
    // control. A view of another class, or one without a master, leaves the number at 0.
    if (auto* view = dynamic_cast<CProcessControlView*>(root->FindViewAt(horizontal, vertical)))
        if (CProcessControlView* master = view->GetMasterView())
            *o_number = master->GetControlNumber();
    return 0;
}

int32_t CKelvoyProcess::ControlValueChanged(int32_t i_number, int32_t i_value)
{
    // The library's status is answered whatever the views do; without an open editor its handling
    // is all that happens.
    const int32_t status = CEffectProcess::ControlValueChanged(i_number, i_value);
    if (CPlugInView* root = GetEditorView())
        CProcessControlView::ControlValueChanged(*root, this, i_number, i_value);
    return status;
}

// Calls the virtual Idle, so an effect's override runs. Idle names CEffectProcess::CallIdle with
// its class for a reason: an unqualified call would come back here and recurse without end.
void CKelvoyProcess::CallIdle(uint32_t i_tick)
{
    Idle(i_tick);
}

void CKelvoyProcess::OpenVersionPage(const char* i_productName, const char* i_versionText)
{
    OpenKelvoyVersionPageOnce(i_productName, i_versionText);
}
