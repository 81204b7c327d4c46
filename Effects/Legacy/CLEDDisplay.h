#pragma once
// A seven-segment display (view kind "LEDDisplay") bound to a control: it
// shows the control's value as a decimal number on up to four digit views
// and the decimal points between them, all of them CLEDNumber children of
// the display, laid out in child order digit, point, digit, point, ... (point
// k lies before digit k; there is none before the first digit).
//
// The number is the control's own text read as a number, formatted with
// three decimals below 10 and one decimal from 10 on, and aligned so that it
// ends on the last digit ("120.0", " 60.0", "1.500"). When it needs more
// digits than there are, decimals are dropped ("1000"); a value with more
// whole digits than the display has, a negative value or one that is not a
// number leaves every digit dark.
//
// A horizontal drag changes the value one step per pixel (five times finer
// with the command key; rightward raises it in drag mode 0, leftward in
// mode 2, no drag in other modes). A click without a drag selects the digit
// under the point (or the nearest): it blinks and takes keys: a digit shows
// it and moves on, '.' lights the point before the selected digit (after
// putting 0 into the first digit when that one is selected), backspace
// darkens it and moves on. Running past the last digit, Return, Enter, Tab
// or a click elsewhere store the digits shown, through the control's own
// text conversion; Escape or a drag drop them. Either way the display then
// shows the control's value again.
//
// The effect can hold a number of its own on the display (HoldNumber), which
// then ignores its control and takes no clicks or keys until released.
#include <cstdint>

#include "HostLibrary/CControlEditor.h"

class CLEDNumber;
class ILEDDisplayClient;

class CLEDDisplay : public CControlEditor {
public:
    static constexpr int32_t c_maxDigits = 4;
    static constexpr size_t c_textCapacity = 8;  // seven characters and the terminating zero
    enum EDragMode : int32_t { e_dragRightRaises = 0, e_dragLeftRaises = 2 };
    // Blinking of the selected digit: a step every half second, and the
    // first step soon after the selection moves on.
    static constexpr uint32_t c_blinkTicks = 30;
    static constexpr uint32_t c_firstBlinkTicks = 2;
    // A display further right than this is parked off-screen and idles not.
    static constexpr int16_t c_parkedLeft = 8191;

    CLEDDisplay();
    ~CLEDDisplay() override;

    virtual void SetClient(ILEDDisplayClient* i_client);
    // Ends keyboard editing without storing, then shows i_number until
    // ReleaseNumber.
    virtual void HoldNumber(float i_number);
    // Shows the control's value again.
    virtual void ReleaseNumber();
    virtual void SetDragMode(int32_t i_mode);
    // Formats the number into the display's text and shows it.
    virtual void ShowNumber(float i_number);
    // Lays the text onto the digit and point views.
    virtual void ShowText();
    // The selected digit view, or null.
    virtual CLEDNumber* GetSelectedDigit();
    // Moves the selection one digit right; past the last digit, the edit is
    // stored.
    virtual void AdvanceSelection();

    void SetPort(ZvWindowPort* i_port) override;
    int32_t Click(const ZvEventRecord& i_event) override;
    void Idle(const ZvEventRecord& i_event) override;
    void UpdateFromControl() override;
    int32_t KeyDown(const ZvEventRecord& i_event, bool* o_handled) override;
    void EndEditing(bool i_store) override;
    bool AcceptsKeyFocus() override { return !m_hold; }
    // Tells the client that editing has ended.
    virtual void EditingEnded();

    bool IsHolding() const { return m_hold; }
    const char* GetText() const { return m_text; }
    int32_t GetDigitCount() const { return m_digitCount; }
    int32_t GetSelection() const { return m_selected; }

    // The text a number shows as on c_maxDigits digits: at most seven
    // characters, empty when the number cannot be shown.
    static void FormatNumber(double i_number, char (&o_text)[c_textCapacity]);

private:
    void CollectDigits();
    // The digit at the click, or the nearest one; null for a point.
    CLEDNumber* DigitAt(int16_t i_h, int16_t i_v);
    int32_t IndexOfDigit(const CLEDNumber* i_view) const;
    std::string TextOfDigits() const;
    void ShowControlValue();

    bool m_hold = false;
    int32_t m_lastValue = 0;
    char m_text[c_textCapacity] = {};
    int32_t m_digitCount = 0;
    CLEDNumber* m_digits[c_maxDigits] = {};  // children, not owned
    CLEDNumber* m_points[c_maxDigits] = {};  // children, not owned; [0] stays null
    int32_t m_selected = -1;
    uint32_t m_blinkTime = 0;
    uint32_t m_blinkCounter = 0;
    ILEDDisplayClient* m_client = nullptr;  // not owned
    int32_t m_dragMode = e_dragRightRaises;
};
