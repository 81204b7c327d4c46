#pragma once
// The library's effect group: who makes the product, what it is called, its
// group gestalts, and the host's questions about its types. The manufacturer
// code is one field; a group that publishes types under several codes sets it
// before each per-type question.
#include <cstdint>
#include <string>
#include <vector>

#include "HostABI/GroupEntries.h"
#include "HostLibrary/CDSPProcessGroup.h"

class CEffectGroup : public virtual CDSPProcessGroup {
public:
    void DefineManufacturerName(const std::string& i_name, uint32_t i_code);
    void DefineProductName(const std::string& i_name, int32_t i_productValue);
    void AddGestalt(int32_t i_selector);

    const std::string& ManufacturerName() const { return m_manufacturerName; }
    uint32_t ManufacturerID() const { return m_manufacturerID; }
    void SetManufacturerID(uint32_t i_code) { m_manufacturerID = i_code; }
    const std::string& ProductName() const { return m_productName; }
    int32_t ProductValue() const { return m_productValue; }
    const std::vector<int32_t>& GroupGestalts() const { return m_gestalts; }

    // The index of the type matching the spec (manufacturer field, product and
    // type IDs), or -7055.
    virtual int32_t FindTypeIndexBySpec(const ZvTypeSpec& i_spec, int32_t* o_index);
    // The spec of the type at the index (manufacturer field, product, type), or
    // -7055 out of range.
    virtual int32_t GetTypeSpec(int32_t i_index, ZvTypeSpec* o_spec);
    // Names and identity of a type, reported under the manufacturer field;
    // -7055 for an unknown type.
    virtual int32_t FillProductInfo(uint32_t i_typeID, ZvProductInfo* o_info);
    // Value questions about a type (kind, category, formats, channels, values);
    // -7157 when the request's manufacturer is not the field, -7055 for an
    // unknown type, -7401 for an unknown selector.
    virtual int32_t ForwardTypeRequest(ZvTypeRequest* io_request);
    // Gestalt questions about a type, checked the same way.
    virtual int32_t ForwardTypeGestaltRequest(ZvTypeRequest* io_request);

    // The resource-number base of a type's resources; the library's group has
    // none (0).
    virtual int16_t GetResourceIDBase(uint32_t i_typeID);
    // Page tables (see GroupEntries.h for the count protocol). The library's
    // group has no tables: count 1, nothing written.
    virtual int32_t GetPageTableSize(uint32_t i_typeID, uint32_t* o_count);
    virtual int32_t GetPageTable(uint32_t i_typeID, void* o_buffer, uint32_t i_capacity, uint32_t* o_count);

private:
    int32_t CheckRequest(const ZvTypeRequest* i_request, const CEffectType** o_type) const;

    std::string m_manufacturerName;
    uint32_t m_manufacturerID = 0;
    std::string m_productName;
    int32_t m_productValue = 0;
    std::vector<int32_t> m_gestalts;
};
