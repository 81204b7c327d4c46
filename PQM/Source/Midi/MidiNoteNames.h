#pragma once
// Names of the 128 MIDI notes for the note control: "C", "C#", ... "B"
// followed by the octave, note / 12 - i_octaveOffset. With offset 2 note 0 is
// "C-2", note 36 "C1" and note 127 "G8".
#include <string>
#include <vector>

std::vector<std::string> MakeMidiNoteNames(int i_octaveOffset);
