/*
 * Sorts a rate into a class by upper limits and, separately, checks it against the exact list of
 * accepted rates. The two answers can differ: 50000 Hz has class 0 and multiple 1, yet
 * RequireAcceptedSampleRate throws for it.
 */
#include "HostLibrary/SampleRate.h"

#include <algorithm>
#include <stdexcept>
#include <string>

int32_t GetSampleRateIndex(double i_sampleRate)
{
    // A rate of zero or below is no rate at all; it would otherwise fall into
    // the lowest class.
    if (!(i_sampleRate > 0.0))
        throw std::invalid_argument("unrecognized sample rate");
    // Tested in rising order, so each class needs only its upper limit. NaN never gets here, as
    // the negated comparison above throws for it.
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
    // Class 2 gives 1 << 2 = 4.
    return int32_t(1) << GetSampleRateIndex(i_sampleRate);
}

bool IsAcceptedSampleRate(int32_t i_sampleRate)
{
    return std::find(std::begin(c_acceptedSampleRates), std::end(c_acceptedSampleRates), i_sampleRate) !=
           std::end(c_acceptedSampleRates);
}

void RequireAcceptedSampleRate(int32_t i_sampleRate)
{
    if (IsAcceptedSampleRate(i_sampleRate))
        return;
    std::string text = "unsupported sample rate " + std::to_string(i_sampleRate) + " Hz (accepted:";
    for (const int32_t rate : c_acceptedSampleRates)
        text += " " + std::to_string(rate);
    throw std::invalid_argument(text + ")");
}
