#pragma once
// The drum tool's plug-in object, as far as its process needs it: it owns
// the trigger list, takes a finished run's records into it, removes the
// selection's triggers before a new analysis, hears the selection's bounds
// and takes the audio files dropped on a sample set.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/QPlugIn/CKelvoyPlugIn.h"
#include "PQM/Source/CKbxEventManager.h"
#include "PQM/Source/ZebDataBounds.h"

struct SKbxContext;

class CKBX : public CKelvoyPlugIn {
public:
    static constexpr uint32_t c_productCode = 0x716B6278u;  // 'qkbx'
    // The "MIDI Note" control's default note: C1.
    static constexpr int32_t c_defaultMidiNote = 36;

    explicit CKBX(std::shared_ptr<SKbxContext> i_context);
    ~CKBX() override;

    // Declares the product and publishes the model as the most recent one.
    void SetShell(IQPlugInShellInterface* i_shell) override;

    void EraseEventsInRange(int64_t i_start, int64_t i_end);
    void SendBounds(const ZebDataBounds& i_bounds);
    void OnAnalysisFinished();
    void OnLearnFinished();
    void ImportSampleFiles(const std::vector<std::string>& i_paths, int32_t i_set, bool i_quiet);

    CKbxEventManager& GetEventManager() { return m_events; }
    // The note the triggers are exported on.
    int32_t GetMidiNote() const { return m_midiNote; }

    // What the process told the object so far.
    ZebDataBounds GetSentBounds() const { return m_sentBounds; }
    int32_t GetAnalysesFinished() const { return m_analysesFinished; }
    int32_t GetLearnsFinished() const { return m_learnsFinished; }
    struct SImport {
        std::vector<std::string> paths;
        int32_t set = -1;
        bool quiet = false;
    };
    const std::vector<SImport>& GetImports() const { return m_imports; }

private:
    std::shared_ptr<SKbxContext> m_context;
    CKbxEventManager m_events;
    int32_t m_midiNote = c_defaultMidiNote;
    ZebDataBounds m_sentBounds;
    int32_t m_analysesFinished = 0;
    int32_t m_learnsFinished = 0;
    std::vector<SImport> m_imports;
};
