#pragma once
// How a sample view asks its owner to edit what it shows: the views change
// no sample themselves. Offsets are in frames; "all" applies an edit to
// every layer instead of the current one.
#include <cstdint>

class IConnectorHack;

class IKBXSampleViewClient {
public:
    virtual ~IKBXSampleViewClient() = default;

    // i_unused is always 0.
    virtual int32_t NudgeOffset(int32_t i_delta, int32_t i_unused, bool i_all) = 0;
    // On for the length of an offset drag.
    virtual int32_t SetZoomToHit(bool i_on) = 0;
    virtual int32_t ResetOffset(bool i_all) = 0;
    // Frames shown before the hit.
    virtual int32_t GetPreRoll() = 0;
    // Length of the longest layer.
    virtual int32_t GetMaxLength() = 0;
    // The process of the window's own instance, which auditions play
    // through (null: none).
    virtual IConnectorHack* Connector() const { return nullptr; }
};
