#pragma once
// Bundle entries of the drum tool's instances for a host that stands in for
// the tool's window: the trigger list as the window shows it. Instances of
// other types answer -7157.
#include <cstdint>

#include "HostABI/ProcessEntries.h"

extern "C" {

// One trigger. The features are the detector's (NaN where it measured
// none); velocity runs 0..1, 0 for an excluded trigger.
struct ZvDrumTrigger {
    int64_t position;  // sample position on the session's time axis
    double loudness;   // log10 of the hit's peak short-term RMS
    double onset;      // onset strength
    double similarity; // log10 of the correlation with the learnt drum
    double velocity;
    int32_t included;  // 1 when it is a trigger the render and the MIDI file use
    int32_t userEdited;
};

// Fills up to i_capacity triggers in position order and answers how many
// the list holds in *o_count (call with capacity 0 to size the buffer).
typedef int32_t (*ZvGetDrumTriggersFn)(ZvProcess* i_process, ZvDrumTrigger* o_triggers, int32_t i_capacity,
                                       int32_t* o_count);

}

#define ZV_ENTRY_GET_DRUM_TRIGGERS "DrumTool.GetTriggers"
