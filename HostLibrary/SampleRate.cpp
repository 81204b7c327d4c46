#include "HostLibrary/SampleRate.h"

#include <stdexcept>

int32_t GetSampleRateIndex(double i_sampleRate)
{
    // A rate of zero or below is no rate at all; it would otherwise fall into
    // the lowest class.
    if (!(i_sampleRate > 0.0))
        throw std::invalid_argument("unrecognized sample rate");
    if (i_sampleRate < 51001.0)
        return 0;
    if (i_sampleRate < 102001.0)
        return 1;
    if (i_sampleRate < 204001.0)
        return 2;
    throw std::invalid_argument("unrecognized sample rate");
}

int32_t GetSampleRateMultiple(double i_sampleRate)
{
    return int32_t(1) << GetSampleRateIndex(i_sampleRate);
}
