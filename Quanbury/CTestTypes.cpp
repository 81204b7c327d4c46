/*
 * Holds the legacy probe's shell and ties it to the bundle group on construction, so the types it
 * defines land in that group's list.
 */
#include "Quanbury/CTestTypes.h"

#include <cstdlib>
#include <cstring>

#include "Quanbury/CLegacyProbeGroupCluster.h"

bool CTestTypes::Requested()
{
    const char* value = std::getenv(c_environmentVariable);
    return value && std::strcmp(value, "1") == 0;
}

CTestTypes::CTestTypes(CQuanburyAvid* i_bundleGroup) : m_legacyProbe(std::make_unique<CLegacyProbeGroupCluster>())
{
    m_legacyProbe->SetBundleGroup(i_bundleGroup);
}

// Defaulted here, where the shell's class is complete, as unique_ptr's deleter requires.
CTestTypes::~CTestTypes() = default;

void CTestTypes::CreateEffectTypes()
{
    m_legacyProbe->CreateEffectTypes();
}

void CTestTypes::SetGroupValue(int32_t i_value)
{
    m_legacyProbe->SetGroupValue(i_value);
}
