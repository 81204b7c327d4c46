// The drum tool process's MIDI export of the included triggers.
#include "HostLibrary/CDAEError.h"
#include "PQM/Source/CKBX.h"
#include "PQM/Source/Offline/CKBXAudioSuite.h"
#include "PQM/Source/Detector/CKbxEventManager.h"

namespace {
// Each note lasts 4 / 8 of a quarter note.
constexpr int32_t c_lengthDivisor = 8;
} // namespace

bool CKBXAudioSuite::ExportMidiFile(const std::string& i_path, bool i_emptyFile, uint32_t i_alignment)
{
    CKbxEventManager* events = Context().eventManager;
    CKBX* plugIn = Context().plugIn;
    if (!events || !plugIn)
        return false;
    // Having no triggers in the main list is a failure unless the caller asked for an empty file.
    if (events->GetCount(CKbxEventManager::e_mainList) == 0 && !i_emptyFile)
        return false;
    const int32_t rate = GetSampleRate();
    CMidiFile file(uint32_t(rate > 0 ? rate : 0), i_path, CXFile::e_write);
    // Only the tempo map base is copied from the process's holder; what the new file keeps outside
    // that base, as set by its constructor, stays.
    static_cast<CMidiTempoMap&>(file) = m_midiFile;
    const ZvDirectMidiInterface* midi = nullptr;
    int64_t resolution = 0;
    // Below this version the resolution stays 0 and notes are placed by sample. From it on, an
    // incomplete interface throws, even when an empty file is wanted.
    if (m_directMidi.GetCount() >= c_directMidiVersion) {
        midi = m_directMidi.GetInterface();
        if (!midi || !midi->tickResolution || !midi->sampleToTick)
            throw CDAEError(c_noDirectMidiInterface);
        resolution = midi->tickResolution(midi->context);
    }
    if (i_emptyFile)
        return file.WriteFile();
    const uint8_t note = uint8_t(plugIn->GetMidiNote() & 0x7F);
    // Alignment 1 exports the host's selection and 0 the event manager's changed range; other
    // values use default bounds.
    const ZebDataBounds range =
        i_alignment == 1 ? GetBounds() : (i_alignment == 0 ? events->GetChangedRange() : ZebDataBounds{});
    for (const SKbxEvent& trigger : events->GetEventsInRange(range)) {
        if (trigger.velocity == 0 || !trigger.IsIncluded())
            continue;
        // The high byte becomes the note's velocity: 0x6400 gives 100.
        const uint8_t velocity = uint8_t(trigger.velocity >> 8);
        // A host that gives no tick resolution leaves the sample positions.
        if (midi && resolution > 0) {
            const int64_t hostTick = midi->sampleToTick(midi->context, trigger.position);
            // Adding half the resolution rounds to the nearest tick: a product of 700 at
            // resolution 400 gives 900 / 400 = 2, not 1.
            const int64_t tick = (hostTick * CMidiFile::c_division + resolution / 2) / resolution;
            file.AddNoteOn(note, velocity, uint32_t(tick), c_lengthDivisor);
        } else {
            file.AddNoteOnAtSample(note, velocity, uint32_t(trigger.position), c_lengthDivisor);
        }
    }
    return file.WriteFile();
}
