#pragma once
// A search key for the face list: matches the record with the same font index
// and exactly the same point size.
#include "Common/QGfx/SFreeTypeFace.h"

struct SFreeTypeFaceCompare : SFreeTypeFace {
    SFreeTypeFaceCompare(int32_t i_fontIndex, double i_size);
    ~SFreeTypeFaceCompare() override;

    bool Matches(const SFreeTypeFace& i_other) const override;
};
