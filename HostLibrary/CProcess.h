#pragma once
// The library's base of every plug-in process: the sample rate it was built
// at. The control list, editor and idle parts grow here as instances need them.
#include <cstdint>

class CProcess {
public:
    virtual ~CProcess() = default;

    int32_t GetSampleRate() const { return m_sampleRate; }

protected:
    void SetSampleRate(int32_t i_rate) { m_sampleRate = i_rate; }

private:
    int32_t m_sampleRate = 0;
};
