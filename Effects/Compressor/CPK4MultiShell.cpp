#include "Effects/Compressor/CPK4MultiShell.h"

#include <memory>

#include "Effects/Compressor/CPK4.h"
#include "Effects/Compressor/CPK4UI.h"

// Made before the adapter takes them, so that a failure frees the other.
struct SPK4MultiShellParts {
    std::unique_ptr<CPK4UI> ui = std::make_unique<CPK4UI>();
    std::unique_ptr<CPK4> plugIn = std::make_unique<CPK4>();
};

CPK4MultiShell::CPK4MultiShell() : CPK4MultiShell(SPK4MultiShellParts{}) {}

// The adapter does not own the algorithm: it is a part of this object.
CPK4MultiShell::CPK4MultiShell(SPK4MultiShellParts&& i_parts)
    : CPK4Algorithm(), CQProcessAdapter(i_parts.plugIn.release(), this, false, i_parts.ui.release())
{
}

CPK4MultiShell::~CPK4MultiShell() = default;
