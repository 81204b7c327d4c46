/*
 * Each class's factory and public constructor start from a fresh set of parts; the private
 * constructor releases them to the adapter base, which receives plain pointers.
 */
#pragma once
// The test product's processes: host-CPU and AudioSuite.
#include "Common/QPlugIn/Digidesign/CQProcessAdapterAS.h"
#include "Common/QPlugIn/Digidesign/CQProcessAdapterRTAS.h"

struct STestProductParts;

class CTestProductRTAS : public CQProcessAdapterRTAS {
public:
    CTestProductRTAS();
    static CEffectProcess* Create();

private:
    explicit CTestProductRTAS(STestProductParts&& i_parts);
};

class CTestProductAS : public CQProcessAdapterAS {
public:
    CTestProductAS();
    static CEffectProcess* Create();

private:
    explicit CTestProductAS(STestProductParts&& i_parts);
};
