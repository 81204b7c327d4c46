#pragma once
// The workstation's DSP card as far as the bundle's DSP-card types need it:
// placing an instance on a chip (its type's genera declared first), reading
// its DSP memory and the ordered writes the instance made, and playing the
// part of the program on the card by writing the peak words it reads back
// for its meters. Failures throw HostError with the bundle's code.
#include <cstdint>
#include <vector>

#include "HostABI/DSPEntries.h"

namespace hostsim {

class Instance;

class DSPCard {
public:
    static constexpr int32_t c_hostConnectionWords = 24;

    explicit DSPCard(Instance& i_instance) : m_instance(i_instance) {}

    // Asks the group for the type's genera, places the instance at
    // i_instanceIndex on a chip, then connects it with the card's connection
    // record for that place.
    void Place(int32_t i_instanceIndex = 0) const;
    void Remove() const;
    // The instance's index on its chip, -1 when it has none.
    int32_t InstanceIndex() const;

    struct BlockInfo {
        int32_t kind = 0;
        int32_t instanceWords = 0;
        int32_t sharedWords = 0;
    };
    BlockInfo Block(int32_t i_block) const;
    // The instance's words of a block (or its shared words).
    std::vector<int64_t> ReadBlock(int32_t i_block, bool i_instance = true) const;
    int64_t Word(int32_t i_block, int32_t i_index) const;
    // The instance's writes in order since it was placed or last cleared.
    std::vector<ZvDSPWrite> Writes() const;
    void ClearWrites() const;
    // What the program writes: a word of the instance's memory.
    void StoreWord(int32_t i_block, int32_t i_word, int64_t i_value, bool i_instance = true) const;
    // The host's meter reset.
    void ResetMeters() const;

    // The card's connection record for an instance at i_instanceIndex: its
    // routing words, each distinct, (index + 1) x 1000 + word number.
    static std::vector<int32_t> HostConnectionRecord(int32_t i_instanceIndex);
    // Connects the placed instance again with a record of the card's.
    void Connect(const std::vector<int32_t>& i_hostRecord) const;
    // The connection record the instance posted (kind 133), as words; empty
    // before it connected.
    std::vector<int32_t> ConnectionRecord() const;

private:
    Instance& m_instance;
};

} // namespace hostsim
