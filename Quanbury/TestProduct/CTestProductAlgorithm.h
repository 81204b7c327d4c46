#pragma once
// The test product's algorithm: the base algorithm's metered pass-through.
#include "Common/QPlugIn/CPlugInAlgorithm.h"

class CTestProductAlgorithm : public CPlugInAlgorithm {
public:
    // Clears the meters; the pass-through keeps no other signal state.
    void Reset() override;
    int32_t GetLatency() override { return 0; }
};
