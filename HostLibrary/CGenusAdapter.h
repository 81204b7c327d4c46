#pragma once
// The DSP resources a DSP-card type's program needs: the species (chip
// variants that run it, with their cycle costs) and the memory blocks (with
// their sizes), under one genus identifier and name.
#include <cstdint>
#include <string>
#include <vector>

#include "HostLibrary/CMemAdapter.h"
#include "HostLibrary/CSpeciesAdapter.h"

class CGenusAdapter {
public:
    CGenusAdapter(int32_t i_id, std::string i_name, int32_t i_flag)
        : m_id(i_id), m_name(std::move(i_name)), m_flag(i_flag)
    {
    }

    void AddSpecies(const CSpeciesAdapter& i_species) { m_species.push_back(i_species); }
    void AddMemBlock(const CMemAdapter& i_block) { m_blocks.push_back(i_block); }

    int32_t ID() const { return m_id; }
    const std::string& Name() const { return m_name; }
    int32_t Flag() const { return m_flag; }
    const std::vector<CSpeciesAdapter>& Species() const { return m_species; }
    const std::vector<CMemAdapter>& MemBlocks() const { return m_blocks; }
    // The declaration of block i_blockNumber, or null.
    const CMemAdapter* FindMemBlock(int32_t i_blockNumber) const
    {
        for (const CMemAdapter& block : m_blocks)
            if (block.BlockNumber() == i_blockNumber)
                return &block;
        return nullptr;
    }

private:
    int32_t m_id;
    std::string m_name;
    int32_t m_flag;
    std::vector<CSpeciesAdapter> m_species;
    std::vector<CMemAdapter> m_blocks;
};
