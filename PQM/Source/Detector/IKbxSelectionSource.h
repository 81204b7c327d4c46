#pragma once
// Where the detector asks for the host's selection: the reference position
// and the handles before and after it. Each output that is given starts at 0;
// the process answers only while the host runs a pass over the selection.
#include <cstdint>

class IKbxSelectionSource {
public:
    virtual ~IKbxSelectionSource() = default;
    virtual void GetSelection(const char* i_label, int64_t* o_a, int64_t* o_b, int64_t* o_c) = 0;
};
