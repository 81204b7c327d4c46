/*
 * Answers the host's questions about the group's types by looking each type up and combining its
 * own IDs, formats and values with the names and manufacturer code held by the group. The code is
 * read at the time of each call, so changing it between calls changes both which specs and
 * requests match and what is reported. Results come back through the caller's records, with 0 or a
 * negative host code as the return value.
 */
#include "HostLibrary/CEffectGroup.h"

#include <algorithm>
#include <cstring>

#include "HostLibrary/CDAEError.h"
#include "HostLibrary/CEffectType.h"

namespace {

void CopyName(char (&o_text)[ZV_NAME_CAPACITY], const std::string& i_name)
{
    // Leaves room for the terminator: a name of ZV_NAME_CAPACITY bytes or more loses its tail, and
    // a shorter one is copied whole.
    const size_t n = std::min(i_name.size(), size_t(ZV_NAME_CAPACITY - 1));
    std::memcpy(o_text, i_name.data(), n);
    o_text[n] = '\0';
}

} // namespace

void CEffectGroup::DefineManufacturerName(const std::string& i_name, uint32_t i_code)
{
    m_manufacturerName = i_name;
    m_manufacturerID = i_code;
}

void CEffectGroup::DefineProductName(const std::string& i_name, int32_t i_productValue)
{
    m_productName = i_name;
    m_productValue = i_productValue;
}

void CEffectGroup::AddGestalt(int32_t i_selector)
{
    m_gestalts.push_back(i_selector);
}

int32_t CEffectGroup::FindTypeIndexBySpec(const ZvTypeSpec& i_spec, int32_t* o_index)
{
    if (!o_index)
        return HostErr::kBadParam;
    // A spec under another manufacturer code gets the same answer as an unknown type. The index is
    // written only on a match, and the first matching type wins.
    if (i_spec.manufacturerID == m_manufacturerID) {
        for (int32_t i = 0; i < NumTypes(); ++i) {
            const CEffectType* type = GetType(i);
            if (type->TypeID() == i_spec.typeID && type->ProductID() == i_spec.productID) {
                *o_index = i;
                return 0;
            }
        }
    }
    return HostErr::kSpecNotFound;
}

int32_t CEffectGroup::GetTypeSpec(int32_t i_index, ZvTypeSpec* o_spec)
{
    const CEffectType* type = GetType(i_index);
    if (!type)
        return HostErr::kSpecNotFound;
    if (!o_spec)
        return HostErr::kBadParam;
    o_spec->manufacturerID = m_manufacturerID;
    o_spec->productID = type->ProductID();
    o_spec->typeID = type->TypeID();
    return 0;
}

int32_t CEffectGroup::FillProductInfo(uint32_t i_typeID, ZvProductInfo* o_info)
{
    const CEffectType* type = FindTypeByID(i_typeID);
    if (!type)
        return HostErr::kSpecNotFound;
    if (!o_info)
        return HostErr::kBadParam;
    *o_info = ZvProductInfo{};
    o_info->manufacturerID = m_manufacturerID;
    o_info->productID = type->ProductID();
    o_info->typeID = type->TypeID();
    o_info->productValue = m_productValue;
    CopyName(o_info->manufacturerName, m_manufacturerName);
    CopyName(o_info->productName, m_productName);
    CopyName(o_info->typeName, type->TypeName());
    return 0;
}

// Shared gate of the two request methods. The type is looked up before the manufacturer is
// compared, so an unknown type under a foreign code answers -7055, not -7157. The type pointer is
// already set when the manufacturer is refused, so callers must go by the status.
int32_t CEffectGroup::CheckRequest(const ZvTypeRequest* i_request, const CEffectType** o_type) const
{
    if (!i_request)
        return HostErr::kBadParam;
    *o_type = FindTypeByID(i_request->typeID);
    if (!*o_type)
        return HostErr::kSpecNotFound;
    if (i_request->manufacturerID != m_manufacturerID)
        return HostErr::kUnsupported;
    return 0;
}

int32_t CEffectGroup::ForwardTypeRequest(ZvTypeRequest* io_request)
{
    const CEffectType* type = nullptr;
    if (const int32_t status = CheckRequest(io_request, &type))
        return status;
    int32_t answer = 0;
    switch (io_request->selector) {
    case ZV_TYPE_KIND: answer = type->Kind(); break;
    case ZV_TYPE_CATEGORY: answer = int32_t(type->Category()); break;
    case ZV_TYPE_SECONDARY_ID: answer = int32_t(type->SecondaryID()); break;
    case ZV_TYPE_INPUT_FORMAT: answer = type->InputFormat(); break;
    case ZV_TYPE_OUTPUT_FORMAT: answer = type->OutputFormat(); break;
    case ZV_TYPE_SIDECHAIN_FORMAT: answer = type->SideChainFormat(); break;
    case ZV_TYPE_INPUT_CHANNELS: answer = type->InputChannels(); break;
    case ZV_TYPE_OUTPUT_CHANNELS: answer = type->OutputChannels(); break;
    case ZV_TYPE_HAS_FACTORY: answer = type->GetProcessFactory() ? 1 : 0; break;
    case ZV_TYPE_VALUE:
        // Argument 0 asks for the type's general value; any other argument is taken as a chip
        // family. The other selectors ignore the argument.
        answer = io_request->argument == 0 ? type->GetTypeValue()
                                           : type->GetTypeValueForChipFamily(io_request->argument);
        break;
    default: return HostErr::kBadParam;
    }
    // Reached only for a known selector, so a refused request keeps its previous answer field.
    io_request->answer = answer;
    return 0;
}

int32_t CEffectGroup::ForwardTypeGestaltRequest(ZvTypeRequest* io_request)
{
    const CEffectType* type = nullptr;
    if (const int32_t status = CheckRequest(io_request, &type))
        return status;
    // This entry takes a single selector, and the argument carries the gestalt being asked about.
    if (io_request->selector != ZV_TYPE_GESTALT)
        return HostErr::kBadParam;
    io_request->answer = type->HasGestalt(io_request->argument) ? 1 : 0;
    return 0;
}

int16_t CEffectGroup::GetResourceIDBase(uint32_t)
{
    return 0;
}

int32_t CEffectGroup::GetPageTableSize(uint32_t, uint32_t* o_count)
{
    if (!o_count)
        return HostErr::kBadParam;
    *o_count = 1;
    return 0;
}

// The buffer and its capacity are ignored, and the count comes from the virtual size query, so a
// group that overrides only GetPageTableSize changes this answer too while still writing no table.
int32_t CEffectGroup::GetPageTable(uint32_t i_typeID, void*, uint32_t, uint32_t* o_count)
{
    return GetPageTableSize(i_typeID, o_count);
}
