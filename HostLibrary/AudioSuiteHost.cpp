/*
 * Wraps the host's optional services in plain functions for the rest of the library. Each call
 * finds its service by name and passes HostContext() as the first argument; no function pointer is
 * kept here between calls. When the lookup gives null, the caller gets a fixed fallback: a
 * no-answer or no-entry code, 0, false, null, or simply no effect.
 */
#include "HostLibrary/AudioSuiteHost.h"

#include "HostABI/AudioSuiteServices.h"
#include "HostABI/DSPCardQueries.h"
#include "HostLibrary/CDAEError.h"
#include "Platform/HostServices.h"

using zovud::FindHostService;
using zovud::HostContext;

int32_t FicGestalt(const void* i_process, uint32_t i_selector, int64_t* io_value)
{
    const auto gestalt = FindHostService<ZvAudioSuiteGestaltFn>(ZV_SERVICE_AUDIOSUITE_GESTALT);
    if (!gestalt || !io_value)
        return ZV_GESTALT_NO_ANSWER;
    // The host works on a copy, so whatever it writes while answering ZV_GESTALT_NO_ANSWER is
    // dropped. If the caller passes 5 and the host stores 9 but gives no answer, the caller still
    // holds 5. Every other status, an error included, copies the value back.
    int64_t value = *io_value;
    const int32_t status = gestalt(HostContext(), i_process, i_selector, &value);
    if (status != ZV_GESTALT_NO_ANSWER)
        *io_value = value;
    return status;
}

void FicSetStatusText(const void* i_process, int32_t i_kind, const char* i_text)
{
    if (const auto show = FindHostService<ZvSetStatusTextFn>(ZV_SERVICE_SET_STATUS_TEXT))
        show(HostContext(), i_process, i_kind, i_text ? i_text : "");
}

int32_t FicGetVersion()
{
    const auto version = FindHostService<ZvGetHostVersionFn>(ZV_SERVICE_GET_HOST_VERSION);
    return version ? version(HostContext()) : 0;
}

bool HostHasDSPCardType(int32_t i_cardType)
{
    const auto count = FindHostService<ZvCountDSPCardsOfTypeFn>(ZV_SERVICE_COUNT_DSP_CARDS_OF_TYPE);
    // Only a count above 0 means yes, so a negative answer from the host reads as no card.
    return count && count(HostContext(), i_cardType) > 0;
}

int32_t FicRegisterDirectMIDIClient(int32_t i_version, const void* i_process, void** o_handle)
{
    const auto registration = FindHostService<ZvRegisterDirectMidiFn>(ZV_SERVICE_REGISTER_DIRECT_MIDI);
    if (!registration)
        return HostErr::kNoEntry;
    return registration(HostContext(), i_version, i_process, o_handle);
}

int32_t FicUnRegisterDirectMIDIClient(void* i_handle)
{
    const auto unregister = FindHostService<ZvUnregisterDirectMidiFn>(ZV_SERVICE_UNREGISTER_DIRECT_MIDI);
    if (!unregister)
        return HostErr::kNoEntry;
    return unregister(HostContext(), i_handle);
}

const ZvDirectMidiInterface* FicGetDirectMIDIInterface(void* i_handle)
{
    const auto find = FindHostService<ZvGetDirectMidiInterfaceFn>(ZV_SERVICE_GET_DIRECT_MIDI_INTERFACE);
    return find ? find(HostContext(), i_handle) : nullptr;
}
