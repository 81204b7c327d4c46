#include "Effects/Compressor/CPK4RTAS.h"

#include <memory>

#include "Effects/Compressor/CPK4.h"
#include "Effects/Compressor/CPK4Algorithm.h"
#include "Effects/Compressor/CPK4UI.h"

// Made one after the other before the adapter takes them, so that a failure
// while making one frees the others.
struct SPK4RTASParts {
    std::unique_ptr<CPK4UI> ui = std::make_unique<CPK4UI>();
    std::unique_ptr<CPK4Algorithm> algorithm = std::make_unique<CPK4Algorithm>();
    std::unique_ptr<CPK4> plugIn = std::make_unique<CPK4>();
};

CPK4RTAS::CPK4RTAS() : CPK4RTAS(SPK4RTASParts{}) {}

CPK4RTAS::CPK4RTAS(SPK4RTASParts&& i_parts)
    : CQProcessAdapterRTAS(i_parts.plugIn.release(), i_parts.algorithm.release(), true, i_parts.ui.release())
{
}

CEffectProcess* CreatePK4RTASProcess()
{
    return new CPK4RTAS();
}
