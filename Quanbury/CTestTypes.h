#pragma once
// Products that exist only for the tests, so that the bases they stand on run
// through the loaded bundle before the real products do. They join the
// bundle's types only when the environment asks for them (ZOVUD_TEST_TYPES=1
// when the bundle is opened); otherwise the host sees exactly the bundle's own
// types. A further test product adds its cluster shell here.
#include <cstdint>
#include <memory>

class CQuanburyAvid;
class CLegacyProbeGroupCluster;

class CTestTypes {
public:
    static constexpr const char* c_environmentVariable = "ZOVUD_TEST_TYPES";

    // True when the environment asks for the test types.
    static bool Requested();

    explicit CTestTypes(CQuanburyAvid* i_bundleGroup);
    ~CTestTypes();
    CTestTypes(const CTestTypes&) = delete;
    CTestTypes& operator=(const CTestTypes&) = delete;

    // Defines every test product's types into the bundle group's list.
    void CreateEffectTypes();
    void SetGroupValue(int32_t i_value);

private:
    std::unique_ptr<CLegacyProbeGroupCluster> m_legacyProbe;
};
