#pragma once
// Who hears the clicks of a click area, with the tag it was given.
#include <cstdint>

class IClickAreaReceiver {
public:
    virtual ~IClickAreaReceiver() = default;
    virtual void ClickAreaClicked(int32_t i_tag) = 0;
};
