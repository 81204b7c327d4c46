/*
 * Wraps one process of the bundle, with methods that look up an entry by name and pass it the
 * process handle. The queries go through Check and throw, while Render, Idle and SetSideChain hand
 * the status back for the caller to judge. The shared bundle pointer keeps the entries callable
 * until the destructor has given the process back.
 */
#include "HostSim/Instance.h"

#include "HostABI/LibraryEntries.h"

#include <algorithm>

#include "HostSim/HostError.h"
#include "HostSim/LoadedBundle.h"

namespace hostsim {

Instance::Instance(std::shared_ptr<LoadedBundle> i_bundle, ZvProcess* i_process, TypeInfo i_type)
    : m_bundle(std::move(i_bundle)), m_process(i_process), m_type(std::move(i_type))
{
    const auto channels = m_bundle->Require<ZvGetProcessChannelsFn>(ZV_ENTRY_GET_PROCESS_CHANNELS);
    // The channel counts are read once and kept for the instance's life. If this throws, the
    // destructor does not run and the process still belongs to the caller.
    Check(channels(m_process, &m_inputs, &m_outputs), "instance channels");
}

Instance::~Instance()
{
    // Find instead of Require, since an exception must not leave a destructor. The members are
    // released only after this body, so the bundle is still loaded during the call.
    if (const auto destroy = m_bundle->Find<ZvDestroyProcessFn>(ZV_ENTRY_DESTROY_PROCESS))
        destroy(m_process);
}

int32_t Instance::Render(const std::vector<const float*>& i_inputs, const std::vector<float*>& o_outputs,
                         int32_t i_frames)
{
    // Keeping the pointer spares later blocks the lookup by name. It stays valid because m_bundle
    // is held as long as this object. The sizes of the two vectors become the channel counts, so
    // they need not equal NumInputs and NumOutputs for the call to be made.
    if (!m_render)
        m_render = m_bundle->Require<ZvRenderProcessFn>(ZV_ENTRY_RENDER_PROCESS);
    return m_render(m_process, i_inputs.data(), int32_t(i_inputs.size()), o_outputs.data(),
                  int32_t(o_outputs.size()), i_frames);
}

int32_t Instance::Idle(uint32_t i_tick)
{
    return m_bundle->Require<ZvIdleProcessFn>(ZV_ENTRY_IDLE_PROCESS)(m_process, i_tick);
}

int32_t Instance::SampleRate() const
{
    int32_t rate = 0;
    Check(m_bundle->Require<ZvGetProcessSampleRateFn>(ZV_ENTRY_GET_PROCESS_SAMPLE_RATE)(m_process, &rate),
          "instance sample rate");
    return rate;
}

int32_t Instance::CountControls() const
{
    int32_t count = 0;
    Check(m_bundle->Require<ZvCountControlsFn>(ZV_ENTRY_COUNT_CONTROLS)(m_process, &count), "control count");
    return count;
}

uint32_t Instance::ControlID(int32_t i_number) const
{
    uint32_t id = 0;
    Check(m_bundle->Require<ZvGetControlIDFn>(ZV_ENTRY_GET_CONTROL_ID)(m_process, i_number, &id),
          "control " + std::to_string(i_number) + " ID");
    return id;
}

std::vector<uint32_t> Instance::AnnouncedControlIDs() const
{
    const auto entry = m_bundle->Require<ZvGetAnnouncedControlIDsFn>(ZV_ENTRY_GET_ANNOUNCED_CONTROL_IDS);
    int32_t count = 0;
    // The first call has no buffer and a capacity of 0, and serves only to learn the count.
    Check(entry(m_process, nullptr, 0, &count), "announced controls");
    std::vector<uint32_t> ids(size_t(count > 0 ? count : 0));
    Check(entry(m_process, ids.data(), int32_t(ids.size()), &count), "announced controls");
    // The count may differ the second time. After a first answer of 10, a second of 8 keeps 8 IDs,
    // and one of 12 keeps the 10 there was room for. A negative count is taken as 0.
    ids.resize(std::min(ids.size(), size_t(count > 0 ? count : 0)));
    return ids;
}

bool Instance::SetMasterBypass(int32_t i_number)
{
    int32_t accepted = 0;
    Check(m_bundle->Require<ZvSetMasterBypassFn>(ZV_ENTRY_SET_MASTER_BYPASS)(m_process, i_number, &accepted),
          "master bypass");
    // A failed call throws above; false means only that the call worked and the number was not
    // accepted.
    return accepted != 0;
}

int32_t Instance::CountMeters() const
{
    int32_t count = 0;
    Check(m_bundle->Require<ZvCountMetersFn>(ZV_ENTRY_COUNT_METERS)(m_process, &count), "meter count");
    return count;
}

Instance::MeterInfo Instance::Meter(int32_t i_index) const
{
    // The buffer starts zeroed, so the name reads as empty if the bundle writes nothing into it.
    char name[256] = {};
    MeterInfo info;
    Check(m_bundle->Require<ZvGetMeterInfoFn>(ZV_ENTRY_GET_METER_INFO)(m_process, i_index, name, int32_t(sizeof name),
                                                                      &info.kind, &info.flag),
          "meter " + std::to_string(i_index));
    info.name = name;
    return info;
}

std::vector<int32_t> Instance::ReadMeters() const
{
    // A negative count is raised to 0 first, because cast to size_t it would ask for an enormous
    // vector.
    std::vector<int32_t> values(size_t(std::max(CountMeters(), 0)));
    Check(m_bundle->Require<ZvReadMetersFn>(ZV_ENTRY_READ_METERS)(m_process, values.data(), nullptr,
                                                                  int32_t(values.size())),
          "meter values");
    return values;
}

Instance::MeterClips Instance::ReadMeterClips() const
{
    MeterClips read;
    // The bundle is told this size as its capacity, so the vector must be sized before the call.
    read.clips.resize(size_t(std::max(CountMeters(), 0)));
    int32_t flag = 0;
    Check(m_bundle->Require<ZvReadMeterClipsFn>(ZV_ENTRY_READ_METER_CLIPS)(m_process, read.clips.data(),
                                                                           int32_t(read.clips.size()), &flag),
          "meter clips");
    read.clipFlag = flag != 0;
    return read;
}

void Instance::ClearClip()
{
    Check(m_bundle->Require<ZvClearClipFn>(ZV_ENTRY_CLEAR_CLIP)(m_process), "clip clear");
}

int32_t Instance::SetSideChain(bool i_connected)
{
    return m_bundle->Require<ZvSetSideChainFn>(ZV_ENTRY_SET_SIDE_CHAIN)(m_process, i_connected ? 1 : 0);
}

} // namespace hostsim
