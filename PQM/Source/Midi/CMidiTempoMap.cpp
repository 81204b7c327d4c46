/*
 * Keeps a starting tempo and a list of changes, and walks that list to turn a sample position into
 * ticks. Each entry's length is measured at the tempo before it, so the entries must be added in
 * time order, and the running sum of lengths gives a change's absolute tick.
 */
#include "PQM/Source/Midi/CMidiTempoMap.h"

#include <cmath>
#include <limits>

CMidiTempoMap::CMidiTempoMap(uint32_t i_sampleRate) : m_sampleRate(i_sampleRate), m_tempo(c_defaultTempo) {}

CMidiTempoMap& CMidiTempoMap::operator=(const CMidiTempoMap& i_other)
{
    if (this != &i_other)
        m_entries = i_other.m_entries;
    return *this;
}

void CMidiTempoMap::AddTempoEntry(uint32_t i_lengthTicks, uint32_t i_microsecondsPerQuarter)
{
    m_entries.push_back(SMidiTempoEntry{i_lengthTicks, i_microsecondsPerQuarter});
}

void CMidiTempoMap::Clear() { m_entries.clear(); }

void CMidiTempoMap::SetRate(uint32_t i_rate) { m_sampleRate = i_rate; }

void CMidiTempoMap::SetTempo(double i_bpm)
{
    if (std::isfinite(i_bpm) && i_bpm > 0.0)
        m_tempo = i_bpm;
}

uint32_t CMidiTempoMap::GetMicrosecondsPerQuarter() const
{
    // 120 bpm gives 500000. A very slow tempo is capped at the 32-bit limit and a very fast one is
    // raised to 1, which keeps the divisions in SampleToTicks away from zero.
    const double q = std::trunc(6e7 / m_tempo);
    if (!(q >= 1.0))
        return 1;
    return q > double(std::numeric_limits<uint32_t>::max()) ? std::numeric_limits<uint32_t>::max() : uint32_t(q);
}

bool CMidiTempoMap::GetEntry(int32_t i_index, SMidiTempoEntry& o_entry) const
{
    if (i_index < 0 || size_t(i_index) >= m_entries.size())
        return false;
    o_entry = m_entries[size_t(i_index)];
    return true;
}

// At 44100 Hz, 120 bpm and 480 ticks per quarter, sample 44100 is 1000000 microseconds. An entry
// of 480 ticks that sets 250000 uses up 500000 of them; the other 500000 at the new tempo add 960
// ticks, 1440 in all.
int64_t CMidiTempoMap::SampleToTicks(uint32_t i_sample, int32_t i_division) const
{
    if (m_sampleRate == 0 || i_division <= 0)
        return 0;
    double q = double(GetMicrosecondsPerQuarter());
    // Microseconds from the start, halves rounded up.
    int64_t r = int64_t(std::floor(double(i_sample) / double(m_sampleRate) * 1000000.0 + 0.5));
    if (r <= 0)
        return 0;
    int64_t ticks = 0;
    size_t index = 0;
    while (r > 0) {
        const bool hasEntry = index < m_entries.size();
        if (hasEntry) {
            const SMidiTempoEntry& entry = m_entries[index];
            const int64_t duration =
                int64_t(std::floor(double(entry.m_lengthTicks) * q / double(i_division) + 0.5));
            if (r < duration) {
                ticks = int64_t(std::trunc(double(r) / q * double(i_division) + 0.5 + double(ticks)));
                r = 0;
            } else {
                ticks += entry.m_lengthTicks;
                r -= duration;
            }
            // A change to no tempo at all would stop time; keep the one before.
            if (entry.m_microsecondsPerQuarter != 0)
                q = double(entry.m_microsecondsPerQuarter);
            ++index;
        } else {
            ticks = int64_t(std::trunc(double(r) / q * double(i_division) + 0.5 + double(ticks)));
            r = 0;
        }
    }
    return ticks;
}
