/*
 * Works the bundle's DSP entries on behalf of one instance. Place goes through declaring,
 * attaching and connecting, and the other operations look up their entry at each call and pass the
 * instance's handle. Every status goes through Check together with a phrase saying what was being
 * done. Reads of unknown length call their entry twice, first with a null buffer and size 0 to
 * learn the count, then with a buffer of that size. The object holds just a reference, so its
 * methods can be const while they change state in the bundle, and the instance must outlive it.
 */
#include "HostSim/DSPCard.h"

#include <cstring>

#include "HostABI/GroupEntries.h"
#include "HostSim/HostError.h"
#include "HostSim/Instance.h"
#include "HostSim/LoadedBundle.h"

namespace hostsim {

void DSPCard::Place(int32_t i_instanceIndex) const
{
    const LoadedBundle& bundle = m_instance.Bundle();
    const auto define = bundle.Require<ZvDefineGeneraFn>(ZV_ENTRY_DEFINE_GENERA);
    // The order matters: the type's resources are declared to the group before an instance of it
    // is attached, and only an attached instance is connected. A failing step throws, so the later
    // ones do not run.
    Check(define(bundle.Group(), m_instance.Type().typeID, 0), "declaring the type's DSP resources");
    const auto attach = bundle.Require<ZvAttachDSPInstanceFn>(ZV_ENTRY_ATTACH_DSP_INSTANCE);
    Check(attach(m_instance.Handle(), i_instanceIndex), "placing the instance on a DSP chip");
    Connect(HostConnectionRecord(i_instanceIndex));
}

std::vector<int32_t> DSPCard::HostConnectionRecord(int32_t i_instanceIndex)
{
    std::vector<int32_t> record(c_hostConnectionWords);
    // Index 2 gives 3000 to 3023. Steps of 1000 are wider than the 24 words, so records for
    // different places share no value.
    for (size_t i = 0; i < record.size(); ++i)
        record[i] = (i_instanceIndex + 1) * 1000 + int32_t(i);
    return record;
}

void DSPCard::Connect(const std::vector<int32_t>& i_hostRecord) const
{
    const auto connect = m_instance.Bundle().Require<ZvConnectDSPInstanceFn>(ZV_ENTRY_CONNECT_DSP_INSTANCE);
    // The length is passed in words, whereas ConnectionRecord gets its count in bytes.
    Check(connect(m_instance.Handle(), i_hostRecord.data(), int32_t(i_hostRecord.size())),
          "connecting the DSP instance");
}

std::vector<int32_t> DSPCard::ConnectionRecord() const
{
    const auto read = m_instance.Bundle().Require<ZvReadDSPConnectionFn>(ZV_ENTRY_READ_DSP_CONNECTION);
    int32_t count = 0;
    Check(read(m_instance.Handle(), nullptr, 0, &count), "reading the DSP connection record");
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    Check(read(m_instance.Handle(), bytes.data(), count, &count), "reading the DSP connection record");
    // The count was in bytes: 96 of them make 24 words. Bytes short of a full word at the end are
    // dropped.
    std::vector<int32_t> words(bytes.size() / sizeof(int32_t));
    // An empty vector may have a null data pointer, which memcpy must not be given even for a size
    // of 0.
    if (!words.empty())
        std::memcpy(words.data(), bytes.data(), words.size() * sizeof(int32_t));
    return words;
}

void DSPCard::Remove() const
{
    const auto detach = m_instance.Bundle().Require<ZvDetachDSPInstanceFn>(ZV_ENTRY_DETACH_DSP_INSTANCE);
    Check(detach(m_instance.Handle()), "removing the instance from its DSP chip");
}

int32_t DSPCard::InstanceIndex() const
{
    const auto get = m_instance.Bundle().Require<ZvGetDSPInstanceFn>(ZV_ENTRY_GET_DSP_INSTANCE);
    // Stays -1, meaning no place on a chip, if the entry succeeds without writing an index.
    int32_t index = -1;
    Check(get(m_instance.Handle(), &index), "asking for the DSP instance");
    return index;
}

DSPCard::BlockInfo DSPCard::Block(int32_t i_block) const
{
    const auto info = m_instance.Bundle().Require<ZvGetDSPBlockInfoFn>(ZV_ENTRY_GET_DSP_BLOCK_INFO);
    BlockInfo block;
    Check(info(m_instance.Handle(), i_block, &block.kind, &block.instanceWords, &block.sharedWords),
          "asking for DSP block " + std::to_string(i_block));
    return block;
}

std::vector<int64_t> DSPCard::ReadBlock(int32_t i_block, bool i_instance) const
{
    const auto read = m_instance.Bundle().Require<ZvReadDSPBlockFn>(ZV_ENTRY_READ_DSP_BLOCK);
    const std::string what = "reading DSP block " + std::to_string(i_block);
    int32_t count = 0;
    // The flag picks the instance's own words (1) or the block's shared ones (0); both calls must
    // pass the same one, or the count would not fit the data.
    Check(read(m_instance.Handle(), i_block, i_instance ? 1 : 0, nullptr, 0, &count), what);
    std::vector<int64_t> values(static_cast<size_t>(count));
    Check(read(m_instance.Handle(), i_block, i_instance ? 1 : 0, values.data(), count, &count), what);
    return values;
}

int64_t DSPCard::Word(int32_t i_block, int32_t i_index) const
{
    // Fetches the whole block for one value, and always from the instance's words; for several
    // values, a single ReadBlock is cheaper.
    const std::vector<int64_t> values = ReadBlock(i_block);
    // The negative test comes first because the cast would turn -1 into a huge index. A block of 8
    // words accepts 0 to 7.
    if (i_index < 0 || size_t(i_index) >= values.size())
        throw HostError("DSP block " + std::to_string(i_block) + " has no entry " + std::to_string(i_index));
    return values[size_t(i_index)];
}

std::vector<ZvDSPWrite> DSPCard::Writes() const
{
    const auto read = m_instance.Bundle().Require<ZvReadDSPWritesFn>(ZV_ENTRY_READ_DSP_WRITES);
    int32_t count = 0;
    Check(read(m_instance.Handle(), nullptr, 0, &count), "reading the DSP writes");
    std::vector<ZvDSPWrite> writes(static_cast<size_t>(count));
    Check(read(m_instance.Handle(), writes.data(), count, &count), "reading the DSP writes");
    // The second call reports its count anew, so if it returned fewer records the unfilled ones
    // are cut off.
    writes.resize(static_cast<size_t>(count));
    return writes;
}

void DSPCard::ClearWrites() const
{
    const auto clear = m_instance.Bundle().Require<ZvClearDSPWritesFn>(ZV_ENTRY_CLEAR_DSP_WRITES);
    Check(clear(m_instance.Handle()), "clearing the DSP writes");
}

void DSPCard::StoreWord(int32_t i_block, int32_t i_word, int64_t i_value, bool i_instance) const
{
    const auto store = m_instance.Bundle().Require<ZvStoreDSPWordFn>(ZV_ENTRY_STORE_DSP_WORD);
    Check(store(m_instance.Handle(), i_block, i_word, i_value, i_instance ? 1 : 0), "storing a DSP word");
}

void DSPCard::ResetMeters() const
{
    const auto reset = m_instance.Bundle().Require<ZvResetDSPMetersFn>(ZV_ENTRY_RESET_DSP_METERS);
    Check(reset(m_instance.Handle()), "resetting the DSP meters");
}

} // namespace hostsim
