#pragma once
// One drum hit: where it is, what the detector measured, what the trigger list
// made of it. Records are copied by value between the detector, the trigger
// list, the render engine, the MIDI export and the window; nobody keeps a
// pointer into another's storage, and records are never stored in a file.
#include <cstdint>
#include <limits>

// The position of a record that stands for no record, and the value of its
// four float value fields.
inline constexpr int64_t c_kbxNoPosition = std::numeric_limits<int64_t>::min();
inline constexpr float c_kbxNoValue = std::numeric_limits<float>::quiet_NaN();
// A trigger value that stands for none where NaN cannot (the smallest
// positive normal float, which no stored value gives).
inline constexpr float c_kbxUnsetValue = std::numeric_limits<float>::min();

struct SKbxEvent {
    enum : uint32_t {
        e_belowLoudness = 0x1,     // loudness + user offset below the threshold
        e_belowOnset = 0x2,        // onset below the threshold
        e_belowSimilarity = 0x4,   // not similar enough (only while learned)
        e_tooClose = 0x8,          // a stronger neighbour lies too close
        e_reserved = 0x10,         // never set; cleared when a record is forced in
        e_referenceOnly = 0x20,    // widens the ranges only, never stored
        e_forcedIn = 0x10000,      // a trigger whatever the other bits say
        e_userEdited = 0x20000,    // added or changed by the user: kept when the
                                   // captured audio is analysed again
        e_decisionBits = 0xFFFF,   // the bits the included rule looks at
    };

    int64_t position;
    float loudness;        // log10 of the hit's peak short-term RMS
    float loudnessNorm;    // (loudness + userOffset - min) / (max - min)
    float onset;           // peak onset strength ^ 0.1; NaN for user triggers
    float onsetNorm;
    float similarity;      // log10 of the peak correlation with the pattern
    float similarityNorm;
    uint16_t velocity;     // 0 when excluded, else 256 .. 32767
    float userOffset;      // the user's loudness adjustment
    int32_t id;            // unique within the process
    uint32_t flags;

    // A record counts as a trigger when forced in or when no decision bit is
    // set. Reference-only records are dropped before the list stores them.
    bool IsIncluded() const { return (flags & e_forcedIn) != 0 || (flags & e_decisionBits) == 0; }
    bool HasPosition() const { return position != c_kbxNoPosition; }
};
static_assert(sizeof(SKbxEvent) == 48, "the trigger record is 48 bytes");

// A fresh id from the process-wide counter: 1 first, then upward. After the
// largest 32-bit value the counter starts again at 1, so an id is never 0 or
// negative.
int32_t NextTriggerId();

// The record lookups answer when they find nothing, and the pattern of a
// search probe: no position, zero loudness and similarity, NaN normalised
// values and onset, nothing set. Always takes a fresh id.
SKbxEvent MakeEmptyTrigger();

// Orderings and predicates for the standard sort, lower-bound and find.
bool TriggerPositionLess(const SKbxEvent& i_a, const SKbxEvent& i_b);
// Strictly greater; false both ways when either onset is NaN.
bool TriggerOnsetGreater(const SKbxEvent& i_a, const SKbxEvent& i_b);
// Compares the detector's loudness, without the user offset.
bool TriggerLoudnessGreater(const SKbxEvent& i_a, const SKbxEvent& i_b);
bool TriggerSimilarityGreater(const SKbxEvent& i_a, const SKbxEvent& i_b);
bool TriggerSameId(const SKbxEvent& i_a, const SKbxEvent& i_b);

// The same orderings made total for sorting: NaN values go after every
// number. The plain ones above treat NaN as equal to everything, which is no
// strict weak order and must not be handed to std::sort. A lower-bound search
// with the plain ordering still works on a list sorted this way.
bool TriggerOnsetGreaterNaNLast(const SKbxEvent& i_a, const SKbxEvent& i_b);
bool TriggerLoudnessGreaterNaNLast(const SKbxEvent& i_a, const SKbxEvent& i_b);
bool TriggerSimilarityGreaterNaNLast(const SKbxEvent& i_a, const SKbxEvent& i_b);
