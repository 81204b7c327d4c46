#pragma once
// A process's registration with the host's DirectMIDI service. The version
// the host accepted (0: not registered) gates the transport and tick
// features of the process.
#include <cstdint>

#include "HostABI/DirectMidiServices.h"

class CEffectProcess;

class CDirectMidiClient {
public:
    // The DSP-card type whose presence rules the service out.
    static constexpr int32_t c_excludingCardType = 30;

    explicit CDirectMidiClient(CEffectProcess* i_owner) : m_owner(i_owner) {}
    ~CDirectMidiClient() { Unregister(); }
    CDirectMidiClient(const CDirectMidiClient&) = delete;
    CDirectMidiClient& operator=(const CDirectMidiClient&) = delete;

    // Asks for i_version, then each lower version down to 1, and keeps the
    // first the host accepts. Answers the accepted version (0 for none or
    // with a DSP card of type 30). A registered client registers again only
    // after Unregister.
    int32_t Register(int32_t i_version);
    void Unregister();
    int32_t GetCount() const { return m_version; }
    // The interface of the registration, null when none.
    const ZvDirectMidiInterface* GetInterface() const;

private:
    CEffectProcess* m_owner;
    int32_t m_version = 0;
    void* m_handle = nullptr;
};
