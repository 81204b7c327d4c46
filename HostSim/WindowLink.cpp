/*
 * Stands in for a plug-in's window by registering a callback for the link's lifetime. Send passes
 * serialized messages to the plug-in, while Hear parses what comes back, stores it and then
 * notifies onHeard. The Instance must outlive the link, since the destructor still uses it.
 */
#include "HostSim/WindowLink.h"

#include "HostABI/MessageEntries.h"
#include "HostSim/HostError.h"
#include "HostSim/Instance.h"
#include "HostSim/LoadedBundle.h"

namespace hostsim {

WindowLink::WindowLink(Instance& io_instance) : m_instance(io_instance)
{
    const auto listen = m_instance.Bundle().Require<ZvListenToWindowFn>(ZV_ENTRY_LISTEN_TO_WINDOW);
    Check(listen(m_instance.Handle(), &Hear, this), "listening to the window's messages");
}

WindowLink::~WindowLink()
{
    if (const auto listen = m_instance.Bundle().Find<ZvListenToWindowFn>(ZV_ENTRY_LISTEN_TO_WINDOW))
        listen(m_instance.Handle(), nullptr, nullptr);
}

void WindowLink::Send(const WindowMessage& i_message)
{
    const std::vector<uint8_t> bytes = i_message.Bytes();
    const auto send = m_instance.Bundle().Require<ZvSendToPlugInFn>(ZV_ENTRY_SEND_TO_PLUGIN);
    Check(send(m_instance.Handle(), bytes.data(), uint32_t(bytes.size())), "sending \"" + i_message.Name() + "\"");
}

void WindowLink::Hear(void* i_context, const uint8_t* i_bytes, uint32_t i_size)
{
    auto* link = static_cast<WindowLink*>(i_context);
    link->heard.push_back(WindowMessage::Parse(i_bytes, i_size));
    // Stored first, so onHeard finds the message already in heard; its reference lasts until heard
    // next grows.
    if (link->onHeard)
        link->onHeard(link->heard.back());
}

} // namespace hostsim
