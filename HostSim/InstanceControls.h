#pragma once
// The workstation's view of one instance's controls, by 1-based host number:
// counts, IDs, names, values, defaults, steps and texts, the host's set
// (automation playback and the host's own control surfaces), and lookup of a
// control by its long name or four-character ID. Each call goes through the
// bundle's entries; failures throw HostError unless the call answers a
// status.
#include <cstdint>
#include <string>

namespace hostsim {

class Instance;

class InstanceControls {
public:
    explicit InstanceControls(Instance& i_instance) : m_instance(i_instance) {}

    int32_t Count() const;
    uint32_t ID(int32_t i_number) const;
    // Name fitted to i_length characters (the long form by default).
    std::string Name(int32_t i_number, int32_t i_length = 255) const;
    int32_t Value(int32_t i_number) const;
    int32_t Default(int32_t i_number) const;
    int32_t NumSteps(int32_t i_number) const;
    bool IsContinuous(int32_t i_number) const;
    // Whether the instance declares the control automatable.
    bool IsAutomatable(int32_t i_number) const;
    std::string ValueText(int32_t i_number, int32_t i_value, int32_t i_length = 31) const;
    // The value a text stands for; answers the bundle's status (-7401 for a
    // text the control cannot read), *o_value written only on success.
    int32_t ValueFromText(int32_t i_number, const std::string& i_text, int32_t* o_value) const;

    // The host sets a value; answers the bundle's status.
    int32_t SetValue(int32_t i_number, int32_t i_value) const;

    // The number of the control whose ID is i_id, 0 when none.
    int32_t FindByID(uint32_t i_id) const;
    // The control named by its long name (its first name form, any case) or
    // by its four-character ID; 0 when none.
    int32_t FindByName(const std::string& i_name) const;

private:
    Instance& m_instance;
};

} // namespace hostsim
