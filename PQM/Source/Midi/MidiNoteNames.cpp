/*
 * Builds each note's name from the remainder and the quotient of its number by 12: with offset 2,
 * note 61 takes name 1 and octave 5 - 2, "C#3".
 */
#include "PQM/Source/Midi/MidiNoteNames.h"

#include <cstdio>

std::vector<std::string> MakeMidiNoteNames(int i_octaveOffset)
{
    static const char* const c_names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    std::vector<std::string> names;
    names.reserve(128);
    for (int n = 0; n < 128; ++n) {
        char octave[16];
        std::snprintf(octave, sizeof octave, "%d", n / 12 - i_octaveOffset);
        names.push_back(std::string(c_names[n % 12]) + octave);
    }
    return names;
}
