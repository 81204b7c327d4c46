#pragma once
// A plug-in type as the library keeps it: identifiers, name, gestalts, small
// values (default and per DSP chip family), channel formats and the factory
// that makes its processes. The kind classes CEffectTypeRTAS, CEffectTypeMuSh
// and CEffectTypeAS only fix the process kind.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CEffectProcess;
using ProcessFactoryFn = CEffectProcess* (*)();

class CEffectType {
public:
    // Process kinds, as the host numbers them.
    enum EKind : int32_t { e_kindDSPCard = 0, e_kindAudioSuite = 1, e_kindHostCPU = 3 };
    // The DSP chip families that carry a value of their own.
    static constexpr int32_t c_chipFamilies[4] = {29, 26, 21, 18};

    CEffectType(int32_t i_kind, uint32_t i_typeID, uint32_t i_productID, uint32_t i_category);
    virtual ~CEffectType();
    CEffectType(const CEffectType&) = delete;
    CEffectType& operator=(const CEffectType&) = delete;

    int32_t Kind() const { return m_kind; }
    void GetIDs(uint32_t* o_typeID, uint32_t* o_productID, uint32_t* o_category = nullptr) const;
    uint32_t TypeID() const { return m_typeID; }
    uint32_t ProductID() const { return m_productID; }
    uint32_t Category() const { return m_category; }

    void DefineTypeName(const std::string& i_name) { m_typeName = i_name; }
    const std::string& TypeName() const { return m_typeName; }

    void DefineSecondaryID(uint32_t i_id) { m_secondaryID = i_id; }
    uint32_t SecondaryID() const { return m_secondaryID; }

    // Gestalts keep the order in which they were added; adding one twice keeps
    // the first place.
    virtual void AddGestalt(int32_t i_selector);
    void RemoveGestalt(int32_t i_selector);
    bool HasGestalt(int32_t i_selector) const;
    const std::vector<int32_t>& Gestalts() const { return m_gestalts; }

    void SetTypeValue(int32_t i_value) { m_typeValue = i_value; }
    int32_t GetTypeValue() const { return m_typeValue; }
    // Families 29 and 26 keep the value's low three bits, 21 and 18 its low
    // bit; any other family is rejected with -7401.
    void SetTypeValueForChipFamily(int32_t i_value, int32_t i_family);
    int32_t GetTypeValueForChipFamily(int32_t i_family) const;

    // Host channel-format codes; each must be one the library knows (-7401
    // otherwise). The side-chain value 0 means none.
    void DefineStemFormats(int32_t i_inputFormat, int32_t i_outputFormat, int32_t i_sideChain);
    // Channel counts without formats (the AudioSuite types).
    void DefineStemChannels(int32_t i_inputs, int32_t i_outputs);
    bool HasStemFormats() const { return m_inputFormat >= 0; }
    int32_t InputFormat() const { return m_inputFormat; }    // -1 without stem formats
    int32_t OutputFormat() const { return m_outputFormat; }  // -1 without stem formats
    int32_t SideChainFormat() const { return m_sideChain; }
    int32_t InputChannels() const { return m_inputChannels; }
    int32_t OutputChannels() const { return m_outputChannels; }

    // Channels of a host channel-format code; -7401 for an unknown code.
    static int32_t ChannelsOfFormat(int32_t i_format);

    void DefineProcessFactory(ProcessFactoryFn i_factory) { m_factory = i_factory; }
    ProcessFactoryFn GetProcessFactory() const { return m_factory; }

    // Copies product ID, category, secondary ID, name, gestalts, stems, values
    // and factory; the type ID and kind stay this type's own.
    void CopySettingsFrom(const CEffectType& i_source);

    // The group hands its group-wide value (the sample rate) to every type.
    virtual int32_t SetGroupValue(int32_t i_value);
    int32_t GroupValue() const { return m_groupValue; }

private:
    int32_t m_kind;
    uint32_t m_typeID;
    uint32_t m_productID;
    uint32_t m_category;
    uint32_t m_secondaryID = 0;
    std::string m_typeName;
    std::vector<int32_t> m_gestalts;
    int32_t m_typeValue = 1;
    std::map<int32_t, int32_t> m_familyValues;
    int32_t m_inputFormat = -1;
    int32_t m_outputFormat = -1;
    int32_t m_sideChain = 0;
    int32_t m_inputChannels = 0;
    int32_t m_outputChannels = 0;
    ProcessFactoryFn m_factory = nullptr;
    int32_t m_groupValue = 0;
};
