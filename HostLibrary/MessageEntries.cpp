// Host entries for a host standing in for an instance's window: its
// messages to the plug-in object, and a listener for the plug-in object's
// messages to the window.
#include "HostABI/MessageEntries.h"
#include "HostLibrary/BundleEntryTable.h"
#include "HostLibrary/ProcessEntryCall.h"

namespace {

using namespace zovud;

int32_t SendToPlugIn(ZvProcess* i_process, const uint8_t* i_bytes, uint32_t i_size)
{
    return RunProcessEntry(i_process, [&](CEffectProcess& p) {
        if (i_size > ZV_MAX_MESSAGE_BYTES || (!i_bytes && i_size != 0))
            return HostErr::kBadParam;
        return p.DeliverWindowMessage(i_bytes, i_size);
    });
}

int32_t ListenToWindow(ZvProcess* i_process, ZvWindowMessageFn i_listener, void* i_context)
{
    return RunProcessEntry(i_process,
                           [&](CEffectProcess& p) { return p.ListenToWindowMessages(i_listener, i_context); });
}

} // namespace

namespace zovud {

BundleEntryTable MessageEntryTable()
{
    static const BundleEntryRecord records[] = {
        {ZV_ENTRY_SEND_TO_PLUGIN, reinterpret_cast<void*>(&SendToPlugIn)},
        {ZV_ENTRY_LISTEN_TO_WINDOW, reinterpret_cast<void*>(&ListenToWindow)},
    };
    return {records, sizeof records / sizeof records[0]};
}

} // namespace zovud
