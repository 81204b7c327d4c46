#pragma once
// The process base of the older effects (tape delay, distortion pedal, tape
// saturation, limiter, sibilance reducer): product information, control
// registration, the effect's 'elck' "Settings" chunk, the idle pass-through
// and the maker's version page. Its editor is a tree of the library's
// classic views that the effect builds in CreateView (usually from layout
// strings): when the window's port comes, the tree's views are attached to
// the controls they name; host changes of a control reach every view of
// it; the tree idles with the process; closing the editor clears the view
// pointers the effect holds (HoldEditorView).
//
// Settings chunk: the host's 56-byte header and a body in the library's
// chunk format (ChunkDataParser) holding one entry per published control,
// named by the control's four-character ID: continuous controls as 'd'
// entries with their value, discrete controls as 'l' entries with their step.
// Saving writes the controls' current values; restoring sets every control,
// as a user edit, to the value the chunk holds for it, so the restore reaches
// the effect's ApplyControlValue (through the host's automation when its
// token service is present). Entries the chunk holds for no control are kept
// and written again with the next save, as is the restored chunk's header.
// Chunks come from session files and are checked whole before anything
// changes (HostLibrary/ChunkChecks.h): a chunk whose header or sizes do not
// fit, whose body does not parse, whose values are not finite numbers or that
// lacks a control's value is refused with -7401 and changes nothing.
#include <cstdint>
#include <vector>

#include "Common/EffectLayerAddon/CEffectProcessAddOn.h"
#include "HostLibrary/CPictBackgroundTextEditor_Delegate.h"
#include "HostLibrary/CProcessEditor.h"

class ChunkDataParser;

class CKelvoyProcess : public virtual CEffectProcessAddOn,
                       public CPictBackgroundTextEditor_Delegate,
                       public CProcessEditor {
public:
    static constexpr uint32_t c_settingsChunkID = 0x656C636Bu;  // 'elck'
    static constexpr const char* c_settingsChunkName = "Settings";
    static constexpr int32_t c_versionTextSize = 128;

    CKelvoyProcess();
    ~CKelvoyProcess() override;

    // Keeps the name pointer (a constant string that outlives the process)
    // and a copy of the version text, at most 127 characters, cut at its
    // first ','.
    void SetProductInfo(const char* i_productName, const char* i_versionText);
    const char* GetProductName() const { return m_productName; }
    const char* GetVersionText() const { return m_versionText; }

    // Publishes the controls added so far: the control count becomes the
    // host's count and every control's ID is announced, controls 1 to n.
    void DefineControls();
    // -1 until DefineControls.
    int32_t GetDefinedControlCount() const { return m_controlCount; }

    // Empty; the older effects call it first in their own initialisation.
    int32_t InitializeEffect() override;

    // 'elck' as described above; other chunk types go to the library.
    int32_t SetChunk(uint32_t i_id, const void* i_chunk, uint32_t i_available) override;
    int32_t GetChunkSize(uint32_t i_id, uint32_t* o_size) override;
    int32_t GetChunk(uint32_t i_id, void* o_chunk, uint32_t i_capacity) override;
    // A stored settings chunk matches when every control it holds shows the
    // same text as the control's current value (continuous) or stands at the
    // same step (discrete).
    int32_t CompareChunk(const void* i_chunk, uint32_t i_available, bool* o_matches) override;

    // The library's idle work of the tick, then the editor's idle when the
    // editor is open. The effects override it, call this first and then
    // update their own displays.
    virtual void Idle(uint32_t i_tick);
    // The library's idle call reaches Idle.
    void CallIdle(uint32_t i_tick) override;

    // The library's port hand-over, then every control's first view of the
    // tree is attached to its control (detached without a port).
    void SetViewPort(ZvWindowPort* i_port) override;
    // The control of the view under the point (0 when there is none).
    int32_t GetControlAtPoint(int32_t i_point, int32_t* o_number) override;
    // The library's handling, then every view of the control updates.
    int32_t ControlValueChanged(int32_t i_number, int32_t i_value) override;

    // The first call after the bundle is loaded, from any instance, opens the
    // maker's version-check page with the name and the version text (see
    // KelvoyVersionPage.h); every later call does nothing.
    virtual void OpenVersionPage(const char* i_productName, const char* i_versionText);

protected:
    // An effect that keeps a control's state in a chunk of its own names it
    // here: a settings restore then neither sets nor reports its entry.
    void RestoreOutsideSettings(int32_t i_number) { m_restoredElsewhere.push_back(i_number); }

private:
    // The chunk the next save writes: the restored chunk's entries that name
    // no control, in their order, with each control's entry holding its
    // current value (in the restored chunk's place when it had one).
    void FillSettings(ChunkDataParser& o_settings) const;
    // The settings chunk's size: the header alone when nothing is to be
    // written, else header and body.
    static uint32_t SettingsChunkSize(const ChunkDataParser& i_settings);

    std::vector<uint8_t> m_settings;  // the last restored 'elck' chunk, header included
    std::vector<int32_t> m_restoredElsewhere;  // control numbers
    int32_t m_controlCount = -1;
    char m_versionText[c_versionTextSize] = {};
    const char* m_productName = nullptr;
};
