#pragma once
// A product's group as one cluster of the bundle's process group: the product
// defines its types exactly as in a bundle of its own, and every finished type
// lands in the bundle group's list, which the host reads. The shell keeps the
// group-wide value for itself and leaves type lists and token server to the
// bundle group.
#include <cstdint>

#include "HostLibrary/CEffectType.h"

class CQuanburyAvid;

// Hands a type to the bundle group (defined with CQuanburyAvid).
int32_t ForwardTypeToBundleGroup(CQuanburyAvid* i_bundleGroup, CEffectType* i_type);

template <class TGroup>
class CClusterShellT : public TGroup {
public:
    void SetBundleGroup(CQuanburyAvid* i_bundleGroup) { m_bundleGroup = i_bundleGroup; }
    CQuanburyAvid* BundleGroup() const { return m_bundleGroup; }

    // Without a bundle group the type stays in the shell's own list, never
    // published, and is freed with the shell.
    int32_t AddType(CEffectType* i_type) override
    {
        if (m_bundleGroup)
            return ForwardTypeToBundleGroup(m_bundleGroup, i_type);
        return TGroup::AddType(i_type);
    }

    int32_t SetGroupValue(int32_t i_value) override
    {
        this->StoreGroupValue(i_value);
        return 0;
    }

    int32_t CreateEffectTypes() override { return TGroup::CreateEffectTypes(); }

    void ReleaseTypeLists() override {}
    int32_t ReleaseTokenServer() override { return 0; }

private:
    CQuanburyAvid* m_bundleGroup = nullptr;
};
