// Host entries on the DSP memory of DSP-card instances.
#include <algorithm>
#include <vector>

#include "HostABI/DSPEntries.h"
#include "HostLibrary/BundleEntryTable.h"
#include "HostLibrary/CDSPMemory.h"
#include "HostLibrary/CEffectProcessMuSh.h"
#include "HostLibrary/CEffectTypeMuSh.h"
#include "HostLibrary/ProcessEntryCall.h"

namespace {

using namespace zovud;

// The body on a DSP-card process only.
template <typename Body>
int32_t RunDSPEntry(ZvProcess* i_process, Body&& i_body)
{
    // The cast picks out the processes that have DSP-card functions; others get kUnsupported and
    // the body does not run. Bodies can thus use the card's methods without a check of their own.
    return RunProcessEntry(i_process, [&](CEffectProcess& p) -> int32_t {
        auto* card = dynamic_cast<CEffectProcessMuSh*>(&p);
        if (!card)
            return HostErr::kUnsupported;
        return i_body(*card);
    });
}

// Gives the block and write-log entries the instance's memory as a reference. When there is none
// it throws, so those bodies need no null test and the failure carries its own error code.
CDSPMemory& MemoryOf(const CMultiShellProcess& i_process)
{
    CDSPMemory* memory = i_process.GetDSPMemory();
    if (!memory)
        throw CDAEError(CMultiShellProcess::c_noInstanceError);
    return *memory;
}

int32_t AttachDSPInstance(ZvProcess* i_process, int32_t i_instanceIndex)
{
    return RunDSPEntry(i_process, [&](CEffectProcessMuSh& p) {
        const auto* type = dynamic_cast<const CEffectTypeMuSh*>(p.GetEffectType());
        // The front of an empty list must not be read, so a type with no genera is refused first,
        // with a text that tells this case from other bad parameters.
        if (!type || type->Genera().empty()) {
            SetLastEntryError("the type declares no DSP genus");
            return HostErr::kBadParam;
        }
        // The first genus in the type's list is used, so the order of that list decides which one
        // gets attached.
        p.AttachDSPInstance(type->Genera().front(), i_instanceIndex);
        return 0;
    });
}

int32_t DetachDSPInstance(ZvProcess* i_process)
{
    return RunDSPEntry(i_process, [&](CEffectProcessMuSh& p) {
        p.DetachDSPInstance();
        return 0;
    });
}

int32_t GetDSPInstance(ZvProcess* i_process, int32_t* o_index)
{
    return RunDSPEntry(i_process, [&](CEffectProcessMuSh& p) {
        // Asks the process directly instead of going through MemoryOf, so a process without an
        // instance gets an answer here and not c_noInstanceError.
        RequireOut(o_index) = p.HasDSPInstance();
        return 0;
    });
}

// The three outputs are optional. The two sizes are asked separately, the instance's words with
// true and the shared words with false, and a null output skips its size query.
int32_t GetDSPBlockInfo(ZvProcess* i_process, int32_t i_block, int32_t* o_kind, int32_t* o_instanceWords,
                        int32_t* o_sharedWords)
{
    return RunDSPEntry(i_process, [&](CEffectProcessMuSh& p) {
        const CDSPMemory& memory = MemoryOf(p);
        const int32_t kind = memory.BlockKind(i_block);
        if (o_kind)
            *o_kind = kind;
        if (o_instanceWords)
            *o_instanceWords = memory.BlockSize(i_block, true);
        if (o_sharedWords)
            *o_sharedWords = memory.BlockSize(i_block, false);
        return 0;
    });
}

// Reports the block's full size and copies what fits. For a block of 64 words and a capacity of
// 16, the host gets 16 values and a count of 64, so it can tell that more remain. A null o_values
// asks for the size alone.
int32_t ReadDSPBlock(ZvProcess* i_process, int32_t i_block, int32_t i_instance, int64_t* o_values,
                     int32_t i_capacity, int32_t* o_count)
{
    return RunDSPEntry(i_process, [&](CEffectProcessMuSh& p) {
        int32_t& count = RequireOut(o_count);
        // Refused up front because a negative capacity would become a negative word count in the
        // min below.
        if (i_capacity < 0)
            return HostErr::kBadParam;
        const CDSPMemory& memory = MemoryOf(p);
        // The same instance flag selects the size here and the words read below. If the two
        // differed, the copy could be bounded by the wrong part of the block.
        const int32_t size = memory.BlockSize(i_block, i_instance != 0);
        if (o_values)
            memory.Read(i_block, 0, o_values, std::min(size, i_capacity), i_instance != 0);
        count = size;
        return 0;
    });
}

int32_t ReadDSPWrites(ZvProcess* i_process, ZvDSPWrite* o_writes, int32_t i_capacity, int32_t* o_count)
{
    return RunDSPEntry(i_process, [&](CEffectProcessMuSh& p) {
        int32_t& count = RequireOut(o_count);
        if (i_capacity < 0)
            return HostErr::kBadParam;
        // Held by reference, so the log is not copied. Reading leaves it in place; a host that
        // wants only later writes next time must call ClearDSPWrites.
        const std::vector<CDSPMemory::SWrite>& writes = MemoryOf(p).Writes();
        const size_t n = std::min(writes.size(), size_t(i_capacity));
        // A null output skips the loop, which makes the call a plain count. Otherwise the
        // oldest-positioned entries of the list are copied first, from index 0.
        for (size_t i = 0; o_writes && i < n; ++i)
            o_writes[i] = ZvDSPWrite{writes[i].request, writes[i].block, writes[i].index,
                                     writes[i].instance ? 1 : 0, writes[i].value};
        // The total number of writes is reported, not the number copied, and is capped so that the
        // conversion to int32 cannot turn negative.
        count = int32_t(std::min<size_t>(writes.size(), INT32_MAX));
        return 0;
    });
}

int32_t ClearDSPWrites(ZvProcess* i_process)
{
    return RunDSPEntry(i_process, [&](CEffectProcessMuSh& p) {
        MemoryOf(p).ClearWrites();
        return 0;
    });
}

int32_t StoreDSPWord(ZvProcess* i_process, int32_t i_block, int32_t i_word, int64_t i_value, int32_t i_instance)
{
    return RunDSPEntry(i_process, [&](CEffectProcessMuSh& p) {
        // The arguments are handed on unchecked, so block and word limits are up to the process.
        p.StoreDSPWordFromProgram(i_block, i_word, i_value, i_instance);
        return 0;
    });
}

int32_t ResetDSPMeters(ZvProcess* i_process)
{
    // Here the process's own status becomes the result, unlike the neighbouring entries that
    // return 0 once their call comes back.
    return RunDSPEntry(i_process, [&](CEffectProcessMuSh& p) { return p.ResetMeters(); });
}

int32_t ConnectDSPInstance(ZvProcess* i_process, const int32_t* i_hostRecord, int32_t i_words)
{
    return RunDSPEntry(i_process, [&](CEffectProcessMuSh& p) {
        // The record pointer and its word count are passed on as given, a null pointer included.
        p.ConnectDSPInstance(i_hostRecord, i_words);
        return 0;
    });
}

int32_t ReadDSPConnection(ZvProcess* i_process, uint8_t* o_bytes, int32_t i_capacity, int32_t* o_count)
{
    return RunDSPEntry(i_process, [&](CEffectProcessMuSh& p) {
        int32_t& count = RequireOut(o_count);
        if (i_capacity < 0)
            return HostErr::kBadParam;
        const std::vector<uint8_t>& record = p.GetDSPConnectionRecord();
        // The byte count follows the same pattern as the block reads: a 40-byte record with a
        // capacity of 24 copies 24 bytes and reports 40. An empty record copies nothing and
        // reports 0.
        if (o_bytes)
            std::copy_n(record.begin(), std::min(record.size(), size_t(i_capacity)), o_bytes);
        count = int32_t(record.size());
        return 0;
    });
}

} // namespace

namespace zovud {

BundleEntryTable DSPEntryTable()
{
    // Static, since the returned table refers to these records after the function has ended. A
    // function's parameters must match what the host passes for its code, because the cast to
    // void* hides any difference from the compiler.
    static const BundleEntryRecord records[] = {
        {ZV_ENTRY_ATTACH_DSP_INSTANCE, reinterpret_cast<void*>(&AttachDSPInstance)},
        {ZV_ENTRY_DETACH_DSP_INSTANCE, reinterpret_cast<void*>(&DetachDSPInstance)},
        {ZV_ENTRY_GET_DSP_INSTANCE, reinterpret_cast<void*>(&GetDSPInstance)},
        {ZV_ENTRY_GET_DSP_BLOCK_INFO, reinterpret_cast<void*>(&GetDSPBlockInfo)},
        {ZV_ENTRY_READ_DSP_BLOCK, reinterpret_cast<void*>(&ReadDSPBlock)},
        {ZV_ENTRY_READ_DSP_WRITES, reinterpret_cast<void*>(&ReadDSPWrites)},
        {ZV_ENTRY_CLEAR_DSP_WRITES, reinterpret_cast<void*>(&ClearDSPWrites)},
        {ZV_ENTRY_STORE_DSP_WORD, reinterpret_cast<void*>(&StoreDSPWord)},
        {ZV_ENTRY_RESET_DSP_METERS, reinterpret_cast<void*>(&ResetDSPMeters)},
        {ZV_ENTRY_CONNECT_DSP_INSTANCE, reinterpret_cast<void*>(&ConnectDSPInstance)},
        {ZV_ENTRY_READ_DSP_CONNECTION, reinterpret_cast<void*>(&ReadDSPConnection)},
    };
    return {records, sizeof records / sizeof records[0]};
}

} // namespace zovud
