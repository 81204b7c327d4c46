#pragma once
// The detector on its own, without rendering: nobody listens for the
// analysed window.
#include "PQM/Source/Detector/CKBXCoreAlgorithm.h"

class CHpxAlgorithm : public CKBXCoreAlgorithm {
public:
    void NotifyRangeChanged(int64_t i_start, int64_t i_end) override;
};
