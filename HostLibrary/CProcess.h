#pragma once
// The library's base of every plug-in process: the sample rate it was built
// at and the host's idle tick. The control list and editor parts grow here as
// instances need them.
#include <cstdint>

class CProcess {
public:
    virtual ~CProcess() = default;

    int32_t GetSampleRate() const { return m_sampleRate; }

    // The host's idle tick. The library's own work of the tick (delivering
    // the automation tokens that arrived) runs here; a process that idles
    // overrides it and calls this one after its own work.
    virtual void CallIdle(uint32_t i_tick);
    // Ticks the library has handled.
    uint32_t GetIdleCount() const { return m_idleCount; }
    uint32_t GetLastIdleTick() const { return m_lastIdleTick; }

protected:
    void SetSampleRate(int32_t i_rate) { m_sampleRate = i_rate; }

private:
    int32_t m_sampleRate = 0;
    uint32_t m_idleCount = 0;
    uint32_t m_lastIdleTick = 0;
};
