/*
 * Keeps a plug-in type's identity, ordered gestalts, family values and channel layout, and refuses
 * bad input by throwing CDAEError with kBadParam. The constructor seeds a value for each chip
 * family, which the family getter relies on later. Channel counts come either from format codes or
 * directly, and whichever definition ran last replaces the other. CopySettingsFrom then transfers
 * such settings between types in one call.
 */
#include "HostLibrary/CEffectType.h"

#include <algorithm>

#include "HostLibrary/CDAEError.h"

namespace {

// Doubles as the check for a known family: callers that only need the check discard the mask.
int32_t FamilyMask(int32_t i_family)
{
    switch (i_family) {
    case 29:
    case 26:
        return 0x7;
    case 21:
    case 18:
        return 0x1;
    default:
        throw CDAEError(HostErr::kBadParam);
    }
}

} // namespace

CEffectType::CEffectType(int32_t i_kind, uint32_t i_typeID, uint32_t i_productID, uint32_t i_category)
    : m_kind(i_kind), m_typeID(i_typeID), m_productID(i_productID), m_category(i_category)
{
    // Each known family starts at 1, so a lookup finds an entry even if no value was ever set.
    for (int32_t family : c_chipFamilies)
        m_familyValues[family] = 1;
}

CEffectType::~CEffectType() = default;

void CEffectType::GetIDs(uint32_t* o_typeID, uint32_t* o_productID, uint32_t* o_category) const
{
    if (o_typeID)
        *o_typeID = m_typeID;
    if (o_productID)
        *o_productID = m_productID;
    if (o_category)
        *o_category = m_category;
}

void CEffectType::AddGestalt(int32_t i_selector)
{
    // The search keeps entries unique, at the cost of a walk through the list.
    if (!HasGestalt(i_selector))
        m_gestalts.push_back(i_selector);
}

void CEffectType::RemoveGestalt(int32_t i_selector)
{
    m_gestalts.erase(std::remove(m_gestalts.begin(), m_gestalts.end(), i_selector), m_gestalts.end());
}

bool CEffectType::HasGestalt(int32_t i_selector) const
{
    return std::find(m_gestalts.begin(), m_gestalts.end(), i_selector) != m_gestalts.end();
}

void CEffectType::SetTypeValueForChipFamily(int32_t i_value, int32_t i_family)
{
    // Extra bits are dropped without an error: 13 is stored as 5 for family 29 (13 & 7) but as 1
    // for family 21 (13 & 1).
    m_familyValues[i_family] = i_value & FamilyMask(i_family);
}

int32_t CEffectType::GetTypeValueForChipFamily(int32_t i_family) const
{
    // Called only for its throw, so an unknown family gives the library's error instead of the
    // std::out_of_range that at() would raise.
    FamilyMask(i_family);
    return m_familyValues.at(i_family);
}

int32_t CEffectType::ChannelsOfFormat(int32_t i_format)
{
    switch (i_format) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    case 3:
    case 4: return 4;
    case 5: return 5;
    case 6:
    case 7: return 6;
    case 8:
    case 9: return 7;
    case 10: return 8;
    default: throw CDAEError(HostErr::kBadParam);
    }
}

void CEffectType::DefineStemFormats(int32_t i_inputFormat, int32_t i_outputFormat, int32_t i_sideChain)
{
    // Validate everything before changing anything.
    const int32_t inputs = ChannelsOfFormat(i_inputFormat);
    const int32_t outputs = ChannelsOfFormat(i_outputFormat);
    // The side chain is checked for its sign only, not against the format codes, and adds nothing
    // to the counts: formats 1 and 5 give 2 inputs and 5 outputs with or without it.
    if (i_sideChain < 0)
        throw CDAEError(HostErr::kBadParam);
    m_inputFormat = i_inputFormat;
    m_outputFormat = i_outputFormat;
    m_sideChain = i_sideChain;
    m_inputChannels = inputs;
    m_outputChannels = outputs;
}

void CEffectType::DefineStemChannels(int32_t i_inputs, int32_t i_outputs)
{
    // Zero channels and exactly 48 are both accepted.
    if (i_inputs < 0 || i_outputs < 0 || i_inputs > 48 || i_outputs > 48)
        throw CDAEError(HostErr::kBadParam);
    // Negative formats make HasStemFormats answer false, and any earlier side chain is dropped
    // with them.
    m_inputFormat = -1;
    m_outputFormat = -1;
    m_sideChain = 0;
    m_inputChannels = i_inputs;
    m_outputChannels = i_outputs;
}

void CEffectType::CopySettingsFrom(const CEffectType& i_source)
{
    if (&i_source == this)
        return;
    // The group value is not copied either; it stays as this type last received it.
    m_productID = i_source.m_productID;
    m_category = i_source.m_category;
    m_secondaryID = i_source.m_secondaryID;
    m_typeName = i_source.m_typeName;
    m_gestalts = i_source.m_gestalts;
    m_typeValue = i_source.m_typeValue;
    m_familyValues = i_source.m_familyValues;
    m_inputFormat = i_source.m_inputFormat;
    m_outputFormat = i_source.m_outputFormat;
    m_sideChain = i_source.m_sideChain;
    m_inputChannels = i_source.m_inputChannels;
    m_outputChannels = i_source.m_outputChannels;
    m_factory = i_source.m_factory;
}

int32_t CEffectType::SetGroupValue(int32_t i_value)
{
    m_groupValue = i_value;
    return 0;
}
