#include "Quanbury/TestProduct/CTestProductProcess.h"

#include "Quanbury/TestProduct/CTestProductAlgorithm.h"
#include "Quanbury/TestProduct/CTestProductPlugIn.h"
#include "Quanbury/TestProduct/CTestProductUI.h"

#include <memory>

// The three parts are made one after the other before the adapter takes
// them, so that a failure while making one does not leak the others.
struct STestProductParts {
    std::unique_ptr<CTestProductPlugIn> plugIn = std::make_unique<CTestProductPlugIn>();
    std::unique_ptr<CTestProductUI> ui = std::make_unique<CTestProductUI>();
    std::unique_ptr<CTestProductAlgorithm> algorithm = std::make_unique<CTestProductAlgorithm>();
};

CTestProductRTAS::CTestProductRTAS() : CTestProductRTAS(STestProductParts{}) {}

CTestProductRTAS::CTestProductRTAS(STestProductParts&& i_parts)
    : CQProcessAdapterRTAS(i_parts.plugIn.release(), i_parts.algorithm.release(), true, i_parts.ui.release())
{
}

CEffectProcess* CTestProductRTAS::Create()
{
    return new CTestProductRTAS();
}

CTestProductAS::CTestProductAS() : CTestProductAS(STestProductParts{}) {}

CTestProductAS::CTestProductAS(STestProductParts&& i_parts)
    : CQProcessAdapterAS(i_parts.plugIn.release(), i_parts.algorithm.release(), true, i_parts.ui.release())
{
}

CEffectProcess* CTestProductAS::Create()
{
    return new CTestProductAS();
}
