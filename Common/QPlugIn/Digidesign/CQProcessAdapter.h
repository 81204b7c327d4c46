#pragma once
// The host library's effect process seen from the framework. It joins the
// library's process (through which every host call arrives) with the
// product's plug-in object inside a plug-in shell, the product's UI object
// inside a UI shell, and the product's DSP algorithm, and it is the
// interface through which the plug-in shell reaches the host.
//
// Host control numbers run from 1; framework control indices from 0
// (index = number + c_controlIndexOffset). When a master-bypass number is
// set, the shell's bypass control answers for it and the host sees one
// control more than the shell holds.
#include "Common/QPlugIn/IQPlugInAdapterInterface.h"
#include "HostLibrary/ChunkDataParser.h"
#include "HostLibrary/CEffectProcess.h"
#include "HostLibrary/CProcessEditor.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CPlugInAlgorithm;
class CQPlugInShell;
class CQPlugInUI;
class CQPlugInUIShell;
class IEpMessage;
class IQPlugIn;
class QPluginControl;

class CQProcessAdapter : public IQPlugInAdapterInterface, public virtual CEffectProcess, public CProcessEditor {
public:
    static constexpr int32_t c_maxHostMeters = 64;
    // The meter kind the host shows as gain reduction.
    static constexpr int32_t c_gainReductionKind = 2;
    static constexpr uint32_t c_persistentChunkID = 0x6D696469u;  // 'midi'
    bool IsPersistentChunkRegistered() const { return m_persistentChunkRegistered; }

    // Adopts the plug-in object and the UI object; adopts the algorithm too
    // when i_ownsAlgorithm (false when it is a base part of the process
    // itself). Should building a shell fail, the objects handed in are
    // deleted before the exception leaves.
    CQProcessAdapter(IQPlugIn* i_plugIn, CPlugInAlgorithm* i_algorithm, bool i_ownsAlgorithm, CQPlugInUI* i_ui);
    ~CQProcessAdapter() override;
    CQProcessAdapter(const CQProcessAdapter&) = delete;
    CQProcessAdapter& operator=(const CQProcessAdapter&) = delete;

    // IQPlugInAdapterInterface
    void PostControlValue(int32_t i_controlIndex, double i_value) override;
    void PostControlStep(int32_t i_controlIndex, int32_t i_step) override;
    void PushControl(int32_t i_controlIndex) override;
    void PushBypassControl() override;
    void RegisterPersistentLong(int32_t i_controlIndex, int32_t i_extra, const std::string& i_name) override;
    void RegisterPersistentDouble(int32_t i_controlIndex, int32_t i_extra, const std::string& i_name) override;
    void YieldToHost() override;
    void SendMessageToUI(const IEpMessage& i_message) override;

    // Messages from the editor to the plug-in object.
    virtual void DeliverMessageToPlugIn(const IEpMessage& i_message);
    // The same from a host standing in for the window, as bytes; and the
    // host's listener to what the plug-in object sends its window.
    int32_t DeliverWindowMessage(const uint8_t* i_bytes, uint32_t i_size) override;
    int32_t ListenToWindowMessages(WindowListener i_listener, void* i_context) override;

    // Library operations answered here.
    // Connects the shell (the product declares itself), announces the
    // visible controls, publishes at most 64 meters, initialises and resets
    // the algorithm, then pushes what the product queued.
    int32_t InitializeEffect() override;
    void CallIdle(uint32_t i_tick) override;
    void SideChainConnected() override;
    void SideChainDisconnected() override;
    int32_t GetNumControls(int16_t* o_count) override;
    int32_t GetControlID(int32_t i_number, uint32_t* o_id) override;
    bool SetMasterBypassControl(int32_t i_number) override;
    void GetMeters(int32_t* o_values) override;

    // The editor (CQProcessAdapterEditor.cpp): a view adapter over the UI
    // shell; the window's port, which connects the view adapter to this
    // process and, the first time, shows every control on the editor; the
    // control under a point.
    CPlugInView* CreateView() override;
    void SetViewPort(ZvWindowPort* i_port) override;
    int32_t GetControlAtPoint(int32_t i_point, int32_t* o_number) override;

    // The plug-in shell's idle, the meter push, then the library's idle.
    virtual void Idle(uint32_t i_tick);
    virtual int32_t GetEditorStatus();
    // Pushes the current value of host control i_number into the plug-in
    // object (the master bypass into the algorithm's flag first).
    virtual void ApplyControlValue(int32_t i_number);

    // Shows or hides a control from the host: its ID joins or leaves the
    // announced set and the hidden count follows. A null control is a
    // broken invariant.
    void SetControlVisible(QPluginControl* i_control, bool i_visible);
    // Reads the library's current meter values and hands them, in dB or
    // scaled by each meter's range, to the editor's meter views.
    void PushMeters();

    // The host's control count (the master bypass included once set).
    int32_t NumHostControls();
    // The control that answers for host number i_number, or null.
    QPluginControl* HostControl(int32_t i_number);

    // ---- Controls and meters with the host ----
    // The host's questions about host number i_number; numbers without a
    // control get the neutral answers (2 steps, ID 'NONE', empty names,
    // value 0, continuous).
    int32_t GetControlValue(int32_t i_number, int32_t* o_value) override;
    int32_t GetControlDefault(int32_t i_number, int32_t* o_value) override;
    int32_t SetControlDefault(int32_t i_number, int32_t i_value) override;
    int32_t GetControlNumSteps(int32_t i_number, int32_t* o_steps) override;
    int32_t GetControlOptionByte(int32_t i_number, int16_t* o_option) override;
    int32_t GetControlValueFromString(int32_t i_number, int32_t* o_value, const char* i_text) override;
    int32_t IsValidControlChar(int32_t i_number, uint16_t i_char, uint8_t* o_valid) override;
    int32_t GetControlValueString(int32_t i_number, int32_t i_value, char* io_buffer, int32_t i_length) override;
    int32_t GetControlValueStringOfLength(int32_t i_number, int32_t i_value, char* o_buffer,
                                          int32_t i_length) override;
    int32_t GetControlShortName(int32_t i_number, char* o_buffer) override;
    int32_t GetControlNameOfLength(int32_t i_number, char* o_buffer, int32_t i_length, uint32_t i_tag,
                                   int16_t* o_extra) override;
    int32_t GetControlHostFlag(int32_t i_number, int32_t* o_flag) override;
    int32_t IsControlContinuous(int32_t i_number, int32_t* o_continuous) override;
    int32_t IsControlAutomatable(int32_t i_number, int32_t* o_automatable) override;
    int32_t QueryControlFlag(int32_t i_number, int32_t* o_flag) override;

    // The host or its automation sets a value: stored in the framework
    // control, pushed into the plug-in object, then the 'CURV' token.
    int32_t SetControlValue(int32_t i_number, int32_t i_value) override;
    // The library's control-value-changed operation: the editor follows.
    int32_t ControlValueChanged(int32_t i_number, int32_t i_value) override;
    virtual int32_t UpdateAlgorithmControl(int32_t i_number, int32_t i_value);
    // Pushes every control's current value into the plug-in object.
    void PushAllControls();
    // Values from the plug-in object or its editor, to the host as user edits.
    void PostPlugInValue(int32_t i_number, double i_value);
    void PostPlugInStep(int32_t i_number, int32_t i_step);

    // ---- Audio ----
    // Tells the plug-in object, then the library.
    int32_t SetBypass(int32_t i_flag) override;
    int32_t GetLatency(int32_t* o_samples) override;
    // The host's playback start: the algorithm's own Reset (not its meter
    // cache's), when there is an algorithm.
    int32_t ResetSignal() override;

    // ---- State chunks ----
    int32_t GetChunkSize(uint32_t i_id, uint32_t* o_size) override;
    int32_t GetChunk(uint32_t i_id, void* o_chunk, uint32_t i_capacity) override;
    int32_t SetChunk(uint32_t i_id, const void* i_chunk, uint32_t i_available) override;
    int32_t CompareChunk(const void* i_chunk, uint32_t i_available, bool* o_matches) override;
    void FillChunkParser() override;
    int32_t ApplyChunkValues(int32_t i_number, bool i_direct) override;
    // Every framework control but the master bypass must be in the parser.
    int32_t CheckStoredValues() override;
    const std::vector<uint8_t>& GetKeptChunk() const { return m_keptChunk; }

    CQPlugInShell* GetPlugInShell() const { return m_plugInShell.get(); }
    CQPlugInUIShell* GetUIShell() const { return m_uiShell.get(); }
    CPlugInAlgorithm* GetAlgorithm() const { return m_algorithm; }
    bool OwnsAlgorithm() const { return m_ownsAlgorithm; }
    // |range| in dB of host meter i, as published.
    double GetMeterRange(int32_t i_meter) const;
    const std::map<uint32_t, std::string>& GetPersistentLongs() const { return m_persistentLongs; }
    const std::map<uint32_t, std::string>& GetPersistentDoubles() const { return m_persistentDoubles; }

protected:
    static constexpr int32_t c_controlIndexOffset = -1;

    int32_t IndexOfNumber(int32_t i_number) const { return i_number + c_controlIndexOffset; }
    int32_t NumberOfIndex(int32_t i_index) const { return i_index - c_controlIndexOffset; }
    bool IsMasterBypassNumber(int32_t i_number) const
    {
        return GetMasterBypassNumber() != 0 && i_number == GetMasterBypassNumber();
    }

private:
    void FillPersistentParser();
    // The stored host value of control i_number in the library's parser.
    bool StoredValue(int32_t i_number, int32_t* o_value);
    // The host value stored for every control but the master bypass, in
    // host-number order, the clamped ones noted; or the refusal.
    int32_t StoredValues(std::vector<std::pair<int32_t, int32_t>>* o_values);

private:
    std::unique_ptr<CQPlugInShell> m_plugInShell;
    std::unique_ptr<CQPlugInUIShell> m_uiShell;
    CPlugInAlgorithm* m_algorithm;
    bool m_ownsAlgorithm;
    bool m_editorAttachedOnce = false;
    double m_meterRanges[c_maxHostMeters] = {};
    // Meters the product declared as gain reduction (kind 2): with no
    // reading they show no reduction, never the deepest.
    bool m_reductionMeters[c_maxHostMeters] = {};
    std::vector<uint8_t> m_keptChunk;
    std::map<uint32_t, std::string> m_persistentLongs;
    std::map<uint32_t, std::string> m_persistentDoubles;
    bool m_persistentChunkRegistered = false;
    std::unique_ptr<ChunkDataParser> m_chunkParser;
    WindowListener m_windowListener = nullptr;
    void* m_windowListenerContext = nullptr;
};
