#include "Effects/Equaliser/CNB7RTAS.h"

#include <memory>

#include "Effects/Equaliser/CNB7.h"
#include "Effects/Equaliser/CNB7Algorithm.h"
#include "Effects/Equaliser/CNB7UI.h"

// Made one after the other before the adapter takes them, so that a failure
// while making one frees the others.
struct SNB7RTASParts {
    std::unique_ptr<CNB7UI> ui = std::make_unique<CNB7UI>();
    std::unique_ptr<CNB7Algorithm> algorithm = std::make_unique<CNB7Algorithm>();
    std::unique_ptr<CNB7> plugIn = std::make_unique<CNB7>();
};

CNB7RTAS::CNB7RTAS() : CNB7RTAS(SNB7RTASParts{}) {}

CNB7RTAS::CNB7RTAS(SNB7RTASParts&& i_parts)
    : CQProcessAdapterRTAS(i_parts.plugIn.release(), i_parts.algorithm.release(), true, i_parts.ui.release())
{
}

CEffectProcess* CreateNB7RTASProcess()
{
    return new CNB7RTAS();
}
