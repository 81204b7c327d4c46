#pragma once
// The text field's and the state button's reports to their owner.
#include <sigc++/sigc++.h>

#include <cstdint>
#include <string>

class QGfxTextFieldSignals
{
public:
    // The field's text and whether the user accepted the edit.
    using TextEnteredSignal = sigc::signal<void, const std::string&, bool>;
    // A string to fill and the maximum length in characters; answers whether
    // it was filled (false when no slot is connected, the string untouched).
    using TextRequestSignal = sigc::signal<bool, std::string&, int32_t>;

    TextEnteredSignal& SignalTextEntered() { return m_textEnteredSignal; }
    TextRequestSignal& SignalTextRequest() { return m_textRequestSignal; }

protected:
    TextEnteredSignal m_textEnteredSignal;
    TextRequestSignal m_textRequestSignal;
};
