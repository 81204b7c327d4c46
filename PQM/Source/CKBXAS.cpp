#include "PQM/Source/CKBXAS.h"

#include "PQM/Source/CKBX.h"
#include "PQM/Source/CKBXAlgorithm.h"
#include "PQM/Source/Window/CKBXUI.h"

// Made one after the other (window, algorithm, plug-in object) before the
// adapter takes them, so that a failure while making one frees the ones
// made before it.
struct SKbxParts {
    std::shared_ptr<SKbxContext> context = std::make_shared<SKbxContext>();
    std::unique_ptr<CKBXUI> ui = std::make_unique<CKBXUI>(context);
    std::unique_ptr<CKBXAlgorithm> algorithm = std::make_unique<CKBXAlgorithm>(context);
    std::unique_ptr<CKBX> plugIn = std::make_unique<CKBX>(context);
};

CKBXAS::CKBXAS() : CKBXAS(SKbxParts{}) {}

CKBXAS::CKBXAS(SKbxParts&& i_parts)
    : CQProcessAdapterAS(i_parts.plugIn.release(), i_parts.algorithm.release(), true, i_parts.ui.release()),
      m_context(std::move(i_parts.context))
{
}

CKBXAS::~CKBXAS() = default;
