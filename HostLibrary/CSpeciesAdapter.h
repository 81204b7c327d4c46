#pragma once
// One species of a DSP-card genus: a DSP chip variant that can run the
// type's program, with what each instance and the chip as a whole cost in
// cycles and the kinds of RAM the program's memory needs. A chip running n
// instances is charged n x instance cycles + shared cycles.
#include <cstdint>
#include <string>
#include <vector>

class CSpeciesAdapter {
public:
    // The two numbers are kept for the host; no declaration here uses them.
    CSpeciesAdapter(std::string i_name, int32_t i_first, int32_t i_second);

    void SetChipSpec(int32_t i_family, uint32_t i_mask)
    {
        m_chipFamily = i_family;
        m_chipMask = i_mask;
    }
    void SetCycles(int32_t i_instanceCycles, int32_t i_sharedCycles)
    {
        m_instanceCycles = i_instanceCycles;
        m_sharedCycles = i_sharedCycles;
    }
    // RAM-type codes in the order the program's memory segments need them.
    void AddRAMType(int32_t i_code) { m_ramTypes.push_back(i_code); }
    void SetRAMTypes(std::vector<int32_t> i_codes) { m_ramTypes = std::move(i_codes); }

    const std::string& Name() const { return m_name; }
    int32_t FirstNumber() const { return m_first; }
    int32_t SecondNumber() const { return m_second; }
    int32_t ChipFamily() const { return m_chipFamily; }
    uint32_t ChipMask() const { return m_chipMask; }
    int32_t InstanceCycles() const { return m_instanceCycles; }
    int32_t SharedCycles() const { return m_sharedCycles; }
    const std::vector<int32_t>& RAMTypes() const { return m_ramTypes; }
    // Cycles a chip spends on i_instances instances of this species.
    int64_t CyclesFor(int32_t i_instances) const;

private:
    std::string m_name;
    int32_t m_first;
    int32_t m_second;
    int32_t m_chipFamily = 0;
    uint32_t m_chipMask = 0;
    int32_t m_instanceCycles = 0;
    int32_t m_sharedCycles = 0;
    std::vector<int32_t> m_ramTypes;
};
