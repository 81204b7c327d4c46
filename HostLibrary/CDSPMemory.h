#pragma once
// The DSP memory of one DSP-card instance as the library keeps it: one
// block per memory declaration of the type's genus, each with the
// instance's own words and the words the instances of the chip share, and
// an ordered record of every write the process made. Words hold 24-bit
// fractions as 32-bit integers; items of the 64-bit blocks hold whole
// 64-bit values. Each block's base lies on the declared alignment in one
// address space, in declaration order (shared words first).
#include <cstdint>
#include <vector>

class CGenusAdapter;

class CDSPMemory {
public:
    // One write, in the order the process made them.
    struct SWrite {
        int32_t request = 0;  // the request kind (128: 64-bit item, 132: word, 134: exchanged word)
        int32_t block = 0;
        int32_t index = 0;    // word or item index inside the addressed part
        bool instance = true; // false: the block's shared words
        int64_t value = 0;
    };

    // Sizes the blocks from the genus' declarations; every word starts at 0.
    // Declarations with negative sizes, or two with one block number, throw
    // CDAEError (-7401).
    CDSPMemory(const CGenusAdapter& i_genus, int32_t i_instanceIndex);

    int32_t InstanceIndex() const { return m_instanceIndex; }
    int32_t NumBlocks() const { return int32_t(m_blocks.size()); }
    bool HasBlock(int32_t i_block) const { return Find(i_block) != nullptr; }
    // Block facts; an undeclared block throws CDAEError (-7401).
    int32_t BlockKind(int32_t i_block) const;
    int32_t BlockSize(int32_t i_block, bool i_instance) const;
    // Address of the instance's first word (or of the shared words).
    int32_t BlockAddress(int32_t i_block, bool i_instance) const;

    // Reads and writes of i_count consecutive entries from i_index; an
    // undeclared block or a range outside it throws CDAEError (-7401) and
    // changes nothing. Writes by the process are recorded; Store is what the
    // program on the card writes (its peaks), which is not.
    void Write(int32_t i_request, int32_t i_block, int32_t i_index, const int64_t* i_values, int32_t i_count,
               bool i_instance);
    void Read(int32_t i_block, int32_t i_index, int64_t* o_values, int32_t i_count, bool i_instance) const;
    void Store(int32_t i_block, int32_t i_index, int64_t i_value, bool i_instance);

    const std::vector<SWrite>& Writes() const { return m_writes; }
    void ClearWrites() { m_writes.clear(); }

private:
    struct SBlock {
        int32_t number = 0;
        int32_t kind = 0;
        int32_t sharedAddress = 0;
        int32_t instanceAddress = 0;
        std::vector<int64_t> shared;
        std::vector<int64_t> instance;
    };

    const SBlock* Find(int32_t i_block) const;
    SBlock* Find(int32_t i_block);
    const SBlock& Require(int32_t i_block) const;
    static std::vector<int64_t>& Part(SBlock& io_block, bool i_instance);
    static void CheckRange(const std::vector<int64_t>& i_part, int32_t i_index, int32_t i_count);

    int32_t m_instanceIndex;
    std::vector<SBlock> m_blocks;
    std::vector<SWrite> m_writes;
};
