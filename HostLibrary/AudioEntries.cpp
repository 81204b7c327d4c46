// Host entries for offline passes, bypass, latency and failure texts.
#include <algorithm>
#include <cstring>

#include "HostABI/AudioEntries.h"
#include "HostLibrary/BundleEntryTable.h"
#include "HostLibrary/CEffectProcessAS.h"
#include "HostLibrary/ProcessEntryCall.h"

namespace {

using namespace zovud;

int32_t RunAudioSuite(ZvProcess* i_process, int32_t i_pass, const float* const* i_inputs, int32_t i_numInputs,
                      float* const* o_outputs, int32_t i_numOutputs, int32_t i_frames, int32_t* o_frames)
{
    // Replaces the text that GetLastErrorText hands out before the pass starts, so a text read
    // after this call does not date from an earlier entry.
    SetLastEntryError("");
    return RunProcessEntry(i_process, [&](CEffectProcess& p) {
        // The cast gives null for a process that is not a CEffectProcessAS. That case is answered
        // before o_frames is touched, so such an instance gets kUnsupported whatever the out
        // pointer is.
        auto* offline = dynamic_cast<CEffectProcessAS*>(&p);
        if (!offline)
            return HostErr::kUnsupported;
        return offline->RunPass(i_pass, i_inputs, i_numInputs, o_outputs, i_numOutputs, i_frames,
                                &RequireOut(o_frames));
    });
}

int32_t SetProcessBypass(ZvProcess* i_process, int32_t i_flag)
{
    return RunProcessEntry(i_process, [&](CEffectProcess& p) { return p.SetBypass(i_flag); });
}

int32_t GetLatency(ZvProcess* i_process, int32_t* o_samples)
{
    return RunProcessEntry(i_process, [&](CEffectProcess& p) { return p.GetLatency(&RequireOut(o_samples)); });
}

int32_t ResetProcess(ZvProcess* i_process)
{
    return RunProcessEntry(i_process, [&](CEffectProcess& p) { return p.ResetSignal(); });
}

int32_t GetLastErrorText(char* o_buffer, int32_t i_capacity)
{
    // Must come before the length is worked out: with a capacity of 0, size_t(i_capacity) - 1
    // would wrap to a huge number and the cut would no longer limit the copy.
    if (!o_buffer || i_capacity <= 0)
        return HostErr::kBadParam;
    const char* text = GetLastEntryError();
    // One byte is kept back for the terminator. With a capacity of 8, a text of 12 characters is
    // cut to 7 and the NUL goes to index 7; the answer is 0 even when the text was cut.
    const size_t length = std::min(std::strlen(text), size_t(i_capacity) - 1);
    std::memcpy(o_buffer, text, length);
    o_buffer[length] = '\0';
    return 0;
}

} // namespace

namespace zovud {

BundleEntryTable AudioEntryTable()
{
    // The cast to void* drops the signature, so the compiler cannot notice when a function here
    // and the function type its caller casts back to drift apart. Change both together.
    static const BundleEntryRecord records[] = {
        {ZV_ENTRY_RUN_AUDIOSUITE, reinterpret_cast<void*>(&RunAudioSuite)},
        {ZV_ENTRY_SET_PROCESS_BYPASS, reinterpret_cast<void*>(&SetProcessBypass)},
        {ZV_ENTRY_GET_LATENCY, reinterpret_cast<void*>(&GetLatency)},
        {ZV_ENTRY_RESET_PROCESS, reinterpret_cast<void*>(&ResetProcess)},
        {ZV_ENTRY_GET_LAST_ERROR_TEXT, reinterpret_cast<void*>(&GetLastErrorText)},
    };
    return {records, sizeof records / sizeof records[0]};
}

} // namespace zovud
