/*
 * Models a card instance's memory as blocks laid out once, in the constructor, and then addressed
 * by block number. Accesses find the block, pick its shared or instance words and check the range
 * before touching anything. Write also appends to the ordered record, while Store changes a word
 * without leaving a trace there.
 */
#include "HostLibrary/CDSPMemory.h"

#include <algorithm>

#include "HostLibrary/CDAEError.h"
#include "HostLibrary/CGenusAdapter.h"

namespace {

// Keeps the simulated address space within 32 bits.
constexpr int64_t c_maxAddress = int64_t(1) << 30;

// Rounds up to a multiple of 2 to the exponent: address 5 with exponent 3 gives (5 + 7) / 8 * 8 =
// 8. An exponent of 0 or less leaves the address as it is, and the cap of 29 bounds the unit.
int64_t Align(int64_t i_address, int32_t i_exponent)
{
    if (i_exponent <= 0)
        return i_address;
    const int64_t unit = int64_t(1) << std::min(i_exponent, 29);
    return (i_address + unit - 1) / unit * unit;
}

} // namespace

CDSPMemory::CDSPMemory(const CGenusAdapter& i_genus, int32_t i_instanceIndex) : m_instanceIndex(i_instanceIndex)
{
    int64_t address = 0;
    for (const CMemAdapter& declaration : i_genus.MemBlocks()) {
        // Find sees only the blocks added so far, so the second declaration of a repeated number
        // is the one that throws.
        if (declaration.WordsPerInstance() < 0 || declaration.SharedWords() < 0 || declaration.Alignment() < 0 ||
            Find(declaration.BlockNumber()))
            throw CDAEError(HostErr::kBadParam);
        SBlock block;
        block.number = declaration.BlockNumber();
        block.kind = declaration.Kind();
        // Shared and instance words are aligned separately. With exponent 4, 5 shared and 10
        // instance words starting at 0, the shared part is at 0, the instance part at 16, and the
        // next block starts from 26 before its own alignment.
        address = Align(address, declaration.Alignment());
        block.sharedAddress = int32_t(address);
        address += declaration.SharedWords();
        address = Align(address, declaration.Alignment());
        block.instanceAddress = int32_t(address);
        address += declaration.WordsPerInstance();
        // Checked before the words are allocated, so an oversized declaration does not get its
        // storage first.
        if (address > c_maxAddress)
            throw CDAEError(HostErr::kBadParam);
        block.shared.assign(size_t(declaration.SharedWords()), 0);
        block.instance.assign(size_t(declaration.WordsPerInstance()), 0);
        m_blocks.push_back(std::move(block));
    }
}

const CDSPMemory::SBlock* CDSPMemory::Find(int32_t i_block) const
{
    for (const SBlock& block : m_blocks)
        if (block.number == i_block)
            return &block;
    return nullptr;
}

CDSPMemory::SBlock* CDSPMemory::Find(int32_t i_block)
{
    return const_cast<SBlock*>(static_cast<const CDSPMemory*>(this)->Find(i_block));
}

const CDSPMemory::SBlock& CDSPMemory::Require(int32_t i_block) const
{
    const SBlock* block = Find(i_block);
    if (!block)
        throw CDAEError(HostErr::kBadParam);
    return *block;
}

std::vector<int64_t>& CDSPMemory::Part(SBlock& io_block, bool i_instance)
{
    return i_instance ? io_block.instance : io_block.shared;
}

void CDSPMemory::CheckRange(const std::vector<int64_t>& i_part, int32_t i_index, int32_t i_count)
{
    // The sum is taken in 64 bits so a large index plus count cannot wrap. In a part of 8 words,
    // index 6 with count 2 passes and count 3 throws; count 0 at index 8 is allowed.
    if (i_index < 0 || i_count < 0 || int64_t(i_index) + i_count > int64_t(i_part.size()))
        throw CDAEError(HostErr::kBadParam);
}

int32_t CDSPMemory::BlockKind(int32_t i_block) const
{
    return Require(i_block).kind;
}

int32_t CDSPMemory::BlockSize(int32_t i_block, bool i_instance) const
{
    const SBlock& block = Require(i_block);
    return int32_t(i_instance ? block.instance.size() : block.shared.size());
}

int32_t CDSPMemory::BlockAddress(int32_t i_block, bool i_instance) const
{
    const SBlock& block = Require(i_block);
    return i_instance ? block.instanceAddress : block.sharedAddress;
}

void CDSPMemory::Write(int32_t i_request, int32_t i_block, int32_t i_index, const int64_t* i_values, int32_t i_count,
                       bool i_instance)
{
    SBlock* block = Find(i_block);
    if (!block || (i_count > 0 && !i_values))
        throw CDAEError(HostErr::kBadParam);
    std::vector<int64_t>& part = Part(*block, i_instance);
    CheckRange(part, i_index, i_count);
    // Reserving before the loop means running out of memory throws while no word has changed, so
    // the words and the record stay in step. The range check above has already ruled out a
    // negative count.
    m_writes.reserve(m_writes.size() + size_t(i_count));
    for (int32_t i = 0; i < i_count; ++i) {
        part[size_t(i_index + i)] = i_values[i];
        m_writes.push_back(SWrite{i_request, i_block, i_index + i, i_instance, i_values[i]});
    }
}

void CDSPMemory::Read(int32_t i_block, int32_t i_index, int64_t* o_values, int32_t i_count, bool i_instance) const
{
    const SBlock& block = Require(i_block);
    const std::vector<int64_t>& part = i_instance ? block.instance : block.shared;
    CheckRange(part, i_index, i_count);
    if (i_count > 0 && !o_values)
        throw CDAEError(HostErr::kBadParam);
    std::copy_n(part.begin() + i_index, i_count, o_values);
}

void CDSPMemory::Store(int32_t i_block, int32_t i_index, int64_t i_value, bool i_instance)
{
    SBlock* block = Find(i_block);
    if (!block)
        throw CDAEError(HostErr::kBadParam);
    std::vector<int64_t>& part = Part(*block, i_instance);
    // The same check as for a run of words, with a count of one.
    CheckRange(part, i_index, 1);
    part[size_t(i_index)] = i_value;
}
