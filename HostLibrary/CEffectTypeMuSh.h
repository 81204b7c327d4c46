#pragma once
// A DSP-card multi-shell plug-in type, with the genera that describe the DSP
// resources its program needs.
#include <vector>

#include "HostLibrary/CEffectType.h"
#include "HostLibrary/CGenusAdapter.h"

class CEffectTypeMuSh : public CEffectType {
public:
    CEffectTypeMuSh(uint32_t i_typeID, uint32_t i_productID, uint32_t i_category)
        : CEffectType(e_kindDSPCard, i_typeID, i_productID, i_category)
    {
    }

    void ClearGenera() { m_genera.clear(); }
    void AddGenus(const CGenusAdapter& i_genus) { m_genera.push_back(i_genus); }
    const std::vector<CGenusAdapter>& Genera() const { return m_genera; }

private:
    std::vector<CGenusAdapter> m_genera;
};
