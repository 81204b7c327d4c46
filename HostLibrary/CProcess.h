#pragma once
// The library's base of every plug-in process: the sample rate it was built
// at, the host's idle tick, and the process's controls: the list of library
// control objects (host numbers from 1), the host's per-control questions,
// the set, user-edit, touch and release calls, and the tokens the host hands
// back on idle. The editor parts grow here as instances need them.
#include <cstdint>
#include <memory>
#include <vector>

class CPluginControl;

class CProcess {
public:
    CProcess();
    virtual ~CProcess();
    CProcess(const CProcess&) = delete;
    CProcess& operator=(const CProcess&) = delete;

    int32_t GetSampleRate() const { return m_sampleRate; }

    // The host's idle tick. The library's own work of the tick (delivering
    // the automation tokens that arrived) runs here; a process that idles
    // overrides it and calls this one after its own work.
    virtual void CallIdle(uint32_t i_tick);
    // Ticks the library has handled.
    uint32_t GetIdleCount() const { return m_idleCount; }
    uint32_t GetLastIdleTick() const { return m_lastIdleTick; }

    // ---- The library's control list ----
    // Takes ownership and answers the control's host number (1, 2, ... in the
    // order added); a null control answers 0 and adds nothing.
    int32_t AddControl(CPluginControl* i_control);
    // The control of host number i_number, or null.
    CPluginControl* GetControl(int32_t i_number) const;
    int32_t GetControlCount() const { return int32_t(m_controls.size()); }

    // ---- The host's questions about host control i_number ----
    // Each answers 0 (or a host error) and writes its output; a number
    // without a control gets the neutral answer noted. Processes that keep
    // their controls elsewhere (the framework's adapter) answer them all.
    virtual int32_t GetControlValue(int32_t i_number, int32_t* o_value);          // 0
    virtual int32_t GetControlDefault(int32_t i_number, int32_t* o_value);        // 0
    virtual int32_t SetControlDefault(int32_t i_number, int32_t i_value);         // nothing
    virtual int32_t GetControlNumSteps(int32_t i_number, int32_t* o_steps);       // 2
    virtual int32_t GetControlOptionByte(int32_t i_number, int16_t* o_option);    // 0
    // Text that does not parse answers -7401 with the output not written.
    virtual int32_t GetControlValueFromString(int32_t i_number, int32_t* o_value, const char* i_text);
    virtual int32_t IsValidControlChar(int32_t i_number, uint16_t i_char, uint8_t* o_valid);  // 0
    // The value's text as a length-prefixed string (first byte the length) in
    // io_buffer, which holds i_length + 1 bytes; not written without a control.
    virtual int32_t GetControlValueString(int32_t i_number, int32_t i_value, char* io_buffer, int32_t i_length);
    // The value's text, NUL-terminated, in o_buffer (i_length + 1 bytes); a
    // length of 100 or more asks for length - 100 characters.
    virtual int32_t GetControlValueStringOfLength(int32_t i_number, int32_t i_value, char* o_buffer,
                                                  int32_t i_length);
    // Name fitted to 31 characters (o_buffer holds 32); "" without a control.
    virtual int32_t GetControlShortName(int32_t i_number, char* o_buffer);
    // Name fitted to i_length (o_buffer holds i_length + 1); o_extra is 0.
    virtual int32_t GetControlNameOfLength(int32_t i_number, char* o_buffer, int32_t i_length, uint32_t i_tag,
                                           int16_t* o_extra);
    virtual int32_t GetControlHostFlag(int32_t i_number, int32_t* o_flag);        // 0
    virtual int32_t IsControlContinuous(int32_t i_number, int32_t* o_continuous); // 1
    virtual int32_t QueryControlFlag(int32_t i_number, int32_t* o_flag);          // 0
    // 1 when the control was declared automatable (0 without a control).
    virtual int32_t IsControlAutomatable(int32_t i_number, int32_t* o_automatable);

    // ---- Values ----
    // The host (or its automation) sets a value: stored in the control, the
    // apply hook runs, and with the token server present a 'CURV' token
    // tells the host the current value (its status is the answer). Counts
    // one control change in every case.
    virtual int32_t SetControlValue(int32_t i_number, int32_t i_value);
    // The apply-value hook: pushes the control's current value into the DSP.
    // The library's own does nothing.
    virtual void ApplyControlValue(int32_t i_number);
    // The control-value-changed hook, after a set by the library and for
    // every 'CURV' token the host hands back on idle (editors follow here).
    virtual int32_t ControlValueChanged(int32_t i_number, int32_t i_value);
    // A value the user chose (in the editor, or restored from state). With
    // the token server present: touch, a 'SETV'/'CAVL' token, release; the
    // host then sets the value through SetControlValue. Without it the value
    // is set here, then ControlValueChanged runs.
    int32_t UserEditControl(int32_t i_number, int32_t i_value);
    // Touches and releases (balanced); with the token server present each is
    // posted to the host's automation too.
    virtual void TouchControl(int32_t i_number);
    virtual void ReleaseControl(int32_t i_number);
    int32_t GetTouchCount(int32_t i_number) const;

    // Posts the 'CURV' token of a value just set (when the token server is
    // present; 0 otherwise) and counts the change.
    int32_t ReportControlValueSet(int32_t i_number, int32_t i_value);
    uint32_t GetControlChangeCount() const { return m_controlChanges; }

    // Host number of the control with this ID, 0 when there is none.
    virtual int32_t FindControlNumber(uint32_t i_id);
    // The four-character ID of host number i_number as the tokens carry it.
    virtual uint32_t TokenControlID(int32_t i_number);

    // How the host names this process in tokens (its instance handle).
    virtual const void* GetHostHandle() const { return this; }

    // The host's bypass notification (real-time) or enable notification
    // (offline). The library's own keeps the flag.
    virtual int32_t SetBypass(int32_t i_flag);
    int32_t GetBypassFlag() const { return m_bypassFlag; }

    // Takes every token the host holds for this process and delivers the
    // 'CURV'/'CAVL' ones to ControlValueChanged. Runs on every idle tick.
    void DeliverHostTokens();

protected:
    void SetSampleRate(int32_t i_rate) { m_sampleRate = i_rate; }

private:
    int32_t PostControlToken(uint32_t i_kind, uint32_t i_selector, int32_t i_number, int32_t i_value);

    int32_t m_sampleRate = 0;
    uint32_t m_idleCount = 0;
    uint32_t m_lastIdleTick = 0;
    uint32_t m_controlChanges = 0;
    int32_t m_bypassFlag = 0;
    std::vector<std::unique_ptr<CPluginControl>> m_controls;
    std::vector<int32_t> m_untrackedTouches;  // touches of numbers without a library control
};
