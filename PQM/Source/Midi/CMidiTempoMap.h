#pragma once
// Turns sample positions into MIDI ticks through a tempo and a list of tempo
// changes.
#include "PQM/Source/Midi/CMidiParser.h"

#include <cstdint>
#include <vector>

struct SMidiTempoEntry {
    uint32_t m_lengthTicks;              // how long the tempo before it lasts
    uint32_t m_microsecondsPerQuarter;   // the tempo it then sets
};

class CMidiTempoMap : public CMidiParser {
public:
    static constexpr double c_defaultTempo = 120.0;

    explicit CMidiTempoMap(uint32_t i_sampleRate = 0);
    CMidiTempoMap(const CMidiTempoMap&) = default;
    // Takes the other map's entries only; rate and tempo stay.
    CMidiTempoMap& operator=(const CMidiTempoMap& i_other);

    void AddTempoEntry(uint32_t i_lengthTicks, uint32_t i_microsecondsPerQuarter) override;
    virtual void Clear();
    virtual void SetRate(uint32_t i_rate);
    // Beats per minute; a tempo that is not a positive number is ignored.
    virtual void SetTempo(double i_bpm);
    // Ticks at i_division per quarter note from the start of the timeline to
    // the sample. 0 without a sample rate or a positive division.
    virtual int64_t SampleToTicks(uint32_t i_sample, int32_t i_division) const;
    // False, leaving o_entry alone, when the index names no entry.
    virtual bool GetEntry(int32_t i_index, SMidiTempoEntry& o_entry) const;

    uint32_t GetRate() const { return m_sampleRate; }
    double GetTempo() const { return m_tempo; }
    int32_t GetEntryCount() const { return int32_t(m_entries.size()); }
    // Microseconds per quarter note at the map's tempo, at least 1.
    uint32_t GetMicrosecondsPerQuarter() const;

protected:
    uint32_t m_sampleRate;
    double m_tempo;
    std::vector<SMidiTempoEntry> m_entries;
};
