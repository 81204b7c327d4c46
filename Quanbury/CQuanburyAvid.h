#pragma once
// The bundle's one process group: one cluster shell per product, every type of
// every product in one list, and the host's per-type questions that depend on
// the product (manufacturer code, page tables, DSP genera).
#include <cstdint>
#include <memory>

#include "HostLibrary/CEffectGroupMuSh.h"

class CDumDumCluster;
class CNB7GroupCluster;
class CPK4GroupCluster;
class CTapeDelayGroupCluster;
class CIxOrnelGroupCluster;
class CDistortionPedalGroupCluster;
class CMaximizerGroupCluster;
class CTapeToneGroupCluster;
class CKBXAvidCluster;

class CQuanburyAvid : public CEffectGroupMuSh {
public:
    static constexpr uint32_t c_pageTableType = 0x70677462u;  // 'pgtb'

    CQuanburyAvid();
    ~CQuanburyAvid() override;

    void DefineTDMGenera(CEffectType* i_type, int32_t i_argument) override;
    // Every shell's types come here and join the list the host enumerates.
    virtual int32_t AddTypeToCluster(CEffectType* i_type);
    int32_t CreateEffectTypes() override;
    int32_t Initialize() override;
    int32_t SetGroupValue(int32_t i_value) override;

    int32_t FindTypeIndexBySpec(const ZvTypeSpec& i_spec, int32_t* o_index) override;
    int32_t GetTypeSpec(int32_t i_index, ZvTypeSpec* o_spec) override;
    int32_t FillProductInfo(uint32_t i_typeID, ZvProductInfo* o_info) override;
    int32_t ForwardTypeRequest(ZvTypeRequest* io_request) override;
    int32_t ForwardTypeGestaltRequest(ZvTypeRequest* io_request) override;

    int16_t GetResourceIDBase(uint32_t i_typeID) override;
    // The drum tool's own entries.
    void* LookupProductEntry(const char* i_name) const override;
    int32_t GetPageTableSize(uint32_t i_typeID, uint32_t* o_count) override;
    int32_t GetPageTable(uint32_t i_typeID, void* o_buffer, uint32_t i_capacity, uint32_t* o_count) override;

    // The manufacturer code a product's types are published under.
    static uint32_t ManufacturerOfProduct(uint32_t i_productID);
    static uint32_t ManufacturerOfType(uint32_t i_typeID);

private:
    std::unique_ptr<CDumDumCluster> m_dumDum;
    std::unique_ptr<CNB7GroupCluster> m_nb7;
    std::unique_ptr<CPK4GroupCluster> m_pk4;
    std::unique_ptr<CTapeDelayGroupCluster> m_tapeDelay;
    std::unique_ptr<CIxOrnelGroupCluster> m_ixOrnel;
    std::unique_ptr<CDistortionPedalGroupCluster> m_distortion;
    std::unique_ptr<CMaximizerGroupCluster> m_maximizer;
    std::unique_ptr<CTapeToneGroupCluster> m_tapeTone;
    std::unique_ptr<CKBXAvidCluster> m_kbx;
};

// The product groups' DSP-genus set-up takes the library's extended
// DSP-connection declaration when this answers true.
bool UseExtendedDSPConnections();
