#pragma once
// The host standing in for an instance's window: it sends the window's
// messages to the plug-in object and keeps every message the plug-in
// object sends its window, in order, from the link's making to its end.
#include <functional>
#include <vector>

#include "HostSim/WindowMessage.h"

namespace hostsim {

class Instance;

class WindowLink {
public:
    // Throws HostError when the instance has no plug-in object to talk to.
    explicit WindowLink(Instance& io_instance);
    ~WindowLink();
    WindowLink(const WindowLink&) = delete;
    WindowLink& operator=(const WindowLink&) = delete;

    // Delivered synchronously: the replies are heard before it returns.
    // Throws HostError when the bundle refuses it.
    void Send(const WindowMessage& i_message);

    std::vector<WindowMessage> heard;
    // Called with each message as it is heard, if set.
    std::function<void(const WindowMessage&)> onHeard;

private:
    static void Hear(void* i_context, const uint8_t* i_bytes, uint32_t i_size);

    Instance& m_instance;
};

} // namespace hostsim
