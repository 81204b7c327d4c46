/*
 * Shows a control's value on child symbols and lets a drag or typed keys change it.
 * UpdateFromControl reads the control's text as a number, FormatNumber fits it to the digits and
 * ShowText spreads it over the children; the other way, EndEditing gathers the lit digits and
 * stores them in the control. m_lastValue suppresses repeated updates, m_hold cuts the display off
 * from its control, and m_selected is -1 while nothing is edited. SetPort has to come before any
 * selection, because it collects the digits from the child views.
 */
#include "Effects/Legacy/CLEDDisplay.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "Effects/Legacy/CLEDNumber.h"
#include "Effects/Legacy/ILEDDisplayClient.h"
#include "HostLibrary/PlugInUtilities.h"
#include "Platform/EditorEvents.h"

namespace {

constexpr int32_t c_valueTextLength = 15;
constexpr int32_t c_fineFactor = 5;
constexpr char c_backspace = 8;
constexpr int32_t c_farAway = 10000;

bool IsDigit(char i_c)
{
    return i_c >= '0' && i_c <= '9';
}

bool Contains(const zovud::QDRect& i_rect, int16_t i_h, int16_t i_v)
{
    return i_h >= i_rect.left && i_h < i_rect.right && i_v >= i_rect.top && i_v < i_rect.bottom;
}

// The value one above, wrapping as the 32-bit value does.
int32_t Different(int32_t i_value)
{
    // The unsigned addition keeps the step past 2147483647 defined, where a signed one would
    // overflow.
    return int32_t(uint32_t(i_value) + 1u);
}

} // namespace

CLEDDisplay::CLEDDisplay() = default;

CLEDDisplay::~CLEDDisplay() = default;

// Tries the most decimals first and keeps the first text that fits: 999.96 gives "1000.0" with one
// decimal, five digits, so "1000" is taken. 12345 has too many digits even without decimals, and
// the text stays empty.
void CLEDDisplay::FormatNumber(double i_number, char (&o_text)[c_textCapacity])
{
    o_text[0] = '\0';
    if (!std::isfinite(i_number) || i_number < 0.0)
        return;
    const double number = i_number == 0.0 ? 0.0 : i_number;  // no "-0.000"
    // Three decimals below 10, one from 10 on; fewer when the digits would
    // not fit (9.9996 rounds to "10.00", 1000 shows as "1000").
    for (int decimals = number < 10.0 ? 3 : 1; decimals >= 0; --decimals) {
        char text[64];
        const int length = std::snprintf(text, sizeof text, "%.*f", decimals, number);
        if (length <= 0 || size_t(length) >= c_textCapacity)
            continue;
        int digits = 0;
        for (int i = 0; i < length; ++i)
            digits += IsDigit(text[i]) ? 1 : 0;
        if (digits > c_maxDigits)
            continue;
        for (int i = 0; i <= length; ++i)
            o_text[i] = text[i];
        return;
    }
}

void CLEDDisplay::SetClient(ILEDDisplayClient* i_client)
{
    m_client = i_client;
}

void CLEDDisplay::HoldNumber(float i_number)
{
    EndEditing(false);
    m_hold = true;
    ShowNumber(i_number);
}

void CLEDDisplay::ReleaseNumber()
{
    // The flag has to fall first, because UpdateFromControl returns early while a number is held.
    m_hold = false;
    ShowControlValue();
}

void CLEDDisplay::SetDragMode(int32_t i_mode)
{
    m_dragMode = i_mode;
}

void CLEDDisplay::ShowNumber(float i_number)
{
    FormatNumber(double(i_number), m_text);
    ShowText();
}

// "60.0" has three digits, so the position starts at 4 - 1 - 4 = -1: the first digit stays dark,
// then come 6, 0, the point and 0. An empty text starts at -4 and leaves every symbol dark.
void CLEDDisplay::ShowText()
{
    const int32_t length = int32_t(std::char_traits<char>::length(m_text));
    bool hasPoint = false;
    for (int32_t i = 0; i < length; ++i)
        hasPoint = hasPoint || m_text[i] == '.';
    // The text ends on the last of four digit positions.
    int32_t at = length - (hasPoint ? 1 : 0) - c_maxDigits;
    // Counts every child, even one that is not a CLEDNumber, so an extra view among them would
    // swap the roles of digits and points after it.
    int32_t count = 0;
    for (CPlugInView* child = GetFirstChild(); child; child = child->GetNextSibling(), ++count) {
        auto* number = dynamic_cast<CLEDNumber*>(child);
        if (!number)
            continue;
        // Cleared and set without updating, so that the symbol is updated once, with its final
        // frame.
        number->Clear(false);
        if (count % 2 == 0) {
            if (at < 0) {
                ++at;  // a leading position stays dark
            } else if (at < length && m_text[at] != '.') {
                if (IsDigit(m_text[at]))
                    number->SetDigit(m_text[at] - '0', false);
                ++at;
            }
        } else if (at >= 0 && at < length && m_text[at] == '.') {
            number->SetDigit(0, false);
            ++at;
        }
        number->UpdateFromControl();
    }
}

CLEDNumber* CLEDDisplay::GetSelectedDigit()
{
    return m_selected >= 0 && m_selected < m_digitCount ? m_digits[m_selected] : nullptr;
}

void CLEDDisplay::AdvanceSelection()
{
    if (m_selected < 0)
        return;
    if (m_selected < m_digitCount) {
        ++m_selected;
        m_blinkCounter = 0;
        m_blinkTime = zovud::TickCount() - (c_blinkTicks - c_firstBlinkTicks);
    }
    if (m_selected >= m_digitCount)
        EndEditing(true);
}

void CLEDDisplay::SetPort(ZvWindowPort* i_port)
{
    CControlEditor::SetPort(i_port);
    CollectDigits();
    // Makes the remembered value differ from the current one, so the next UpdateFromControl shows
    // the value even if it has not changed.
    m_lastValue = Different(GetValue());
}

void CLEDDisplay::CollectDigits()
{
    m_digitCount = 0;
    for (CLEDNumber*& point : m_points)
        point = nullptr;
    int32_t count = 0;
    for (CPlugInView* child = GetFirstChild(); child; child = child->GetNextSibling(), ++count) {
        auto* number = dynamic_cast<CLEDNumber*>(child);
        if (!number || m_digitCount >= c_maxDigits)
            continue;
        // A point is filed under the number of digits found so far, so the one after the first
        // digit gets index 1. The limit tested above also drops a point after the fourth digit,
        // which would fall outside m_points.
        if (count % 2 == 0)
            m_digits[m_digitCount++] = number;
        else
            m_points[m_digitCount] = number;
    }
    if (m_selected >= m_digitCount)
        m_selected = -1;
}

void CLEDDisplay::UpdateFromControl()
{
    if (m_hold || !HasMaster())
        return;
    const int32_t value = GetValue();
    if (value == m_lastValue)
        return;
    std::string text;
    float number = std::numeric_limits<float>::quiet_NaN();
    // sscanf takes only the leading number, so a text such as "12.5 ms" shows 12.5. Without one,
    // NaN makes FormatNumber leave the text empty.
    if (!GetValueText(value, c_valueTextLength, text) || std::sscanf(text.c_str(), "%f", &number) != 1)
        number = std::numeric_limits<float>::quiet_NaN();  // nothing to show
    ShowNumber(number);
    m_lastValue = value;
}

void CLEDDisplay::ShowControlValue()
{
    m_lastValue = Different(GetValue());
    UpdateFromControl();
}

int32_t CLEDDisplay::Click(const ZvEventRecord& i_event)
{
    if (m_hold)
        return 0;
    int32_t steps = GetNumSteps();
    // With 100 steps the key makes 500, so a pixel moves the value a fifth as far. The key is read
    // once, at the press, and holds for the whole drag.
    if ((i_event.modifiers & ZV_MOD_COMMAND) != 0)
        steps *= c_fineFactor;
    const int32_t start = ControlLongToDiscrete(GetValue(), 0, steps);
    bool dragged = false;
    int32_t lastSet = GetValue();
    while (zovud::StillDown()) {
        zovud::QDPoint mouse;
        zovud::GetMouse(&mouse);
        int32_t delta = 0;
        if (m_dragMode == e_dragRightRaises)
            delta = mouse.h - i_event.h;
        else if (m_dragMode == e_dragLeftRaises)
            delta = i_event.h - mouse.h;
        if (delta != 0) {
            if (!dragged) {
                EndEditing(false);
                dragged = true;
                // The drag is a gesture of the control, as a knob's is.
                SetMasterHighlight(true);
            }
            // Each pass adds the full offset to the starting step rather than to the last value
            // set, so rounding does not pile up over the drag.
            const int32_t value = DiscreteToControlLong(int32_t(int64_t(start) + delta), 0, steps);
            if (value != lastSet) {
                SetValue(value);
                lastSet = value;
            }
        }
        // The loop does not return until the button is released, so idle work has to be called
        // from here.
        MasterIdle();
    }
    if (dragged) {
        SetMasterHighlight(false);
        return 0;
    }
    // The old digit may be in the dark phase of its blink. Left so, it would stay dark and
    // TextOfDigits would leave it out.
    if (CLEDNumber* previous = GetSelectedDigit()) {
        previous->SetBlank(false);
        previous->UpdateFromControl();
    }
    CLEDNumber* chosen = DigitAt(i_event.h, i_event.v);
    m_selected = IndexOfDigit(chosen);
    m_blinkCounter = 0;
    if (chosen)
        chosen->UpdateFromControl();
    return 0;
}

CLEDNumber* CLEDDisplay::DigitAt(int16_t i_h, int16_t i_v)
{
    // A hit on a symbol settles the search: a point gives null and is not replaced by a digit near
    // it.
    for (CPlugInView* child = GetFirstChild(); child; child = child->GetNextSibling())
        if (auto* number = dynamic_cast<CLEDNumber*>(child); number && Contains(number->GetViewRect(), i_h, i_v))
            return IndexOfDigit(number) >= 0 ? number : nullptr;
    // Not on a symbol: the digit whose nearer edge lies closest.
    CLEDNumber* nearest = nullptr;
    // Only horizontal distance counts from here on, and without collected digits the result is
    // null.
    int32_t best = c_farAway;
    for (int32_t k = 0; k < m_digitCount; ++k) {
        const zovud::QDRect& rect = m_digits[k]->GetViewRect();
        if (std::abs(i_h - rect.left) < best || std::abs(i_h - rect.right) < best) {
            nearest = m_digits[k];
            best = std::abs(i_h - rect.right);
        }
    }
    return nearest;
}

int32_t CLEDDisplay::IndexOfDigit(const CLEDNumber* i_view) const
{
    for (int32_t k = 0; k < m_digitCount; ++k)
        if (i_view && m_digits[k] == i_view)
            return k;
    return -1;
}

void CLEDDisplay::Idle(const ZvEventRecord& i_event)
{
    CControlEditor::Idle(i_event);
    if (GetViewRect().left > c_parkedLeft)
        return;
    CLEDNumber* selected = GetSelectedDigit();
    if (!selected)
        return;
    const uint32_t now = zovud::TickCount();
    // The unsigned difference stays right when the tick count wraps.
    if (now - m_blinkTime <= c_blinkTicks)
        return;
    // Even counts darken and odd ones light, so a fresh selection, whose count is 0, goes dark at
    // its first step.
    selected->SetBlank(m_blinkCounter % 2 == 0);
    ++m_blinkCounter;
    m_blinkTime = now;
    selected->UpdateFromControl();
}

int32_t CLEDDisplay::KeyDown(const ZvEventRecord& i_event, bool* o_handled)
{
    CLEDNumber* selected = GetSelectedDigit();
    const auto key = char(i_event.message & 0xFF);
    bool handled = selected != nullptr;
    if (!selected) {
    } else if (IsDigit(key)) {
        selected->SetDigit(key - '0', false);
        AdvanceSelection();
    } else if (key == '.') {
        // Leaves at most one point lit, so a second '.' moves the point instead of adding one.
        // Typed on the first digit, it puts 0 there and selects the next, so ".5" reads as "0.5".
        if (m_selected == 0) {
            m_digits[0]->SetDigit(0, true);
            AdvanceSelection();
        }
        for (int32_t k = 1; k < m_digitCount && m_selected >= 0; ++k) {
            if (!m_points[k])
                continue;
            if (k == m_selected)
                m_points[k]->SetDigit(0, true);
            else
                m_points[k]->Clear(true);
        }
    } else if (key == c_backspace) {
        selected->Clear(false);
        AdvanceSelection();
    } else {
        handled = false;
    }
    if (handled) {
        // This is the digit the key changed, fetched before AdvanceSelection moved on.
        selected->UpdateFromControl();
        m_blinkTime = zovud::TickCount();
    }
    if (o_handled)
        *o_handled = handled;
    return 0;
}

// Dark digits are skipped, not read as zeros, so a dark first position followed by 6, 0, point, 0
// gives "60.0".
std::string CLEDDisplay::TextOfDigits() const
{
    std::string text;
    for (int32_t k = 0; k < m_digitCount; ++k) {
        if (m_points[k] && m_points[k]->GetDigit() >= 0)
            text += '.';
        if (const int32_t digit = m_digits[k]->GetDigit(); digit >= 0)
            text += std::to_string(digit);
    }
    return text;
}

void CLEDDisplay::EndEditing(bool i_store)
{
    if (m_selected < 0)
        return;  // nothing is being edited: nothing to store or drop
    // Relit before the text is gathered: with the 5 of "1500" blinked off, TextOfDigits would
    // return "100".
    if (CLEDNumber* selected = GetSelectedDigit()) {
        selected->SetBlank(false);
        selected->UpdateFromControl();
    }
    // Reset before SetValue, so that an EndEditing reached from there would return at once.
    m_selected = -1;
    int32_t value = 0;
    if (i_store && GetValueFromText(TextOfDigits(), value))
        SetValue(value);
    // Whatever was typed, the display shows the control's value again (a
    // dropped edit, text the control refuses, a value it rounds).
    if (!m_hold)
        ShowControlValue();
    // Comes last, when the value is stored and the display is up to date.
    EditingEnded();
}

void CLEDDisplay::EditingEnded()
{
    if (m_client)
        m_client->LEDEditingEnded();
}
