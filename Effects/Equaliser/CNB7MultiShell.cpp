#include "Effects/Equaliser/CNB7MultiShell.h"

#include <memory>

#include "Effects/Equaliser/CNB7.h"
#include "Effects/Equaliser/CNB7UI.h"

// Made before the adapter takes them, so that a failure frees the other.
struct SNB7MultiShellParts {
    std::unique_ptr<CNB7UI> ui = std::make_unique<CNB7UI>();
    std::unique_ptr<CNB7> plugIn = std::make_unique<CNB7>();
};

CNB7MultiShell::CNB7MultiShell() : CNB7MultiShell(SNB7MultiShellParts{}) {}

// The adapter does not own the algorithm: it is a part of this object.
CNB7MultiShell::CNB7MultiShell(SNB7MultiShellParts&& i_parts)
    : CNB7Algorithm(), CQProcessAdapter(i_parts.plugIn.release(), this, false, i_parts.ui.release())
{
}

CNB7MultiShell::~CNB7MultiShell() = default;
