#pragma once
// Registration of the test product's types. The registry adds them only
// when the host asks for test types (TestTypesOffered), so that every other
// host sees exactly the published types.
#include <cstdint>

#include "HostABI/FourCC.h"

class CQuanburyAvid;

namespace testproduct {

constexpr uint32_t c_productID = zovud::FourCC("zvts");
constexpr uint32_t c_monoTypeID = zovud::FourCC("zvM1");
constexpr uint32_t c_stereoTypeID = zovud::FourCC("zvS1");
constexpr uint32_t c_audioSuiteTypeID = zovud::FourCC("zvA1");

// True when the host's test-types query answers 1.
bool TestTypesOffered();
// Adds the mono and stereo host-CPU types and the stereo AudioSuite type.
int32_t AddTestProductTypes(CQuanburyAvid& io_group);

} // namespace testproduct
