#pragma once
// The text editor's report to its owner. An emission with no slot connected
// answers 0, which keeps the typed character.
#include <sigc++/sigc++.h>

#include <cstdint>

class QGfxTextSignals
{
public:
    // Called with the typed character; answers 0 to keep it, 0xFFFFFFFF to
    // reject the key, any other value to use it instead.
    using FilterCharSignal = sigc::signal<uint32_t, int32_t>;

    static constexpr uint32_t c_keepChar = 0;
    static constexpr uint32_t c_rejectChar = 0xFFFFFFFFu;

    FilterCharSignal& SignalFilterChar() { return m_filterCharSignal; }

protected:
    FilterCharSignal m_filterCharSignal;
};
