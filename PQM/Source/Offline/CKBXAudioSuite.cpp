// The drum tool process: construction, the host library's calls, the
// process states over the host's passes and the analysis runs.
#include "PQM/Source/Offline/CKBXAudioSuite.h"

#include <cstdio>

#include "HostABI/FourCC.h"
#include "HostLibrary/FicSDSDispatchToken.h"
#include "PQM/Source/CKBX.h"
#include "PQM/Source/CKBXAlgorithm.h"

using zovud::FourCC;

namespace {

constexpr uint32_t c_setValue = FourCC("SETV");
constexpr uint32_t c_maker = FourCC("DGDN");
constexpr uint32_t c_processClass = FourCC("Proc");
constexpr uint32_t c_analyse = FourCC("ANAL");
constexpr int32_t c_shortToken = 38;
constexpr int32_t c_valueToken = 42;

// Low byte first whatever the machine's own order: 0x11223344 is stored as 44 33 22 11.
void PutWord(uint8_t* o_at, uint32_t i_word)
{
    for (int i = 0; i < 4; ++i)
        o_at[i] = uint8_t(i_word >> (8 * i));
}

// Pass 0 and numbers past c_analysisPasses lie outside an analysis run.
bool InAnalysis(int32_t i_pass)
{
    return i_pass >= 1 && i_pass <= CKBXAudioSuite::c_analysisPasses;
}

} // namespace

CKBXAudioSuite::CKBXAudioSuite() : m_directMidi(this)
{
    Context().connector = this;
    g_connector = this;
    // The detector reads the host's handles, and the render asks about
    // previews, through this instance's connector, never through the most
    // recent one.
    if (CKBXAlgorithm* algorithm = Algorithm()) {
        algorithm->SetSelectionSource(this);
        algorithm->SetPreviewControl(this);
    }
}

CKBXAudioSuite::~CKBXAudioSuite()
{
    // The window, the plug-in object and the algorithm outlive this part
    // (the adapter deletes them): from now on they reach no process, and no
    // process-wide pointer names this instance.
    if (CKBXAlgorithm* algorithm = Algorithm()) {
        algorithm->SetSelectionSource(nullptr);
        algorithm->SetPreviewControl(nullptr);
    }
    WithdrawKbxContext(Context());
    Context().connector = nullptr;
}

CKBXAlgorithm* CKBXAudioSuite::Algorithm() const
{
    return Context().algorithm;
}

int32_t CKBXAudioSuite::InitializeEffect()
{
    if (const int32_t status = CKBXAS::InitializeEffect())
        return status;
    m_directMidi.Register(c_directMidiVersion);
    const int32_t rate = GetSampleRate();
    // A negative rate would turn into a huge unsigned number, so it is passed as 0.
    m_midiFile.SetRate(uint32_t(rate > 0 ? rate : 0));
    // Scales 512 samples at 44100 Hz to the current rate: 48000 gives 557.
    m_recheckInterval = int32_t(int64_t(rate) * 512 / 44100);
    return 0;
}

int32_t CKBXAudioSuite::ReleaseResources()
{
    m_directMidi.Unregister();
    return 0;
}

void CKBXAudioSuite::SetViewPort(ZvWindowPort* i_port)
{
    CKBXAS::SetViewPort(i_port);
    m_window = i_port;
    m_windowOffsetX = 0.0f;
    m_windowOffsetY = 0.0f;
}

// A nonzero flag sets the state, with a preview taking precedence over an analysis pass. A zero
// flag closes the pass: the run then either advances or ends by telling the plug-in object which
// kind of run is over. The pass number is read at the top, before AdvancePass can change it.
int32_t CKBXAudioSuite::SetBypass(int32_t i_flag)
{
    CKBXAlgorithm* algorithm = Algorithm();
    const int32_t pass = algorithm ? algorithm->GetAnalysisPass() : 0;
    if (i_flag) {
        if (IsPreviewing())
            m_state = e_preview;
        else
            m_state = InAnalysis(pass) ? e_analysis : e_render;
        return CKBXAS::SetBypass(i_flag);
    }
    if (pass == 0 || pass > c_analysisPasses)
        m_state = e_selection;
    CKBXAS::SetBypass(i_flag);
    // Only the end of an analysis pass moves the run on: a preview the user
    // started between two analysis passes must not skip one.
    if (!InAnalysis(pass) || IsPreviewing() || !algorithm)
        return 0;
    // True means that another pass is to come, whose number the progress text then shows.
    if (algorithm->AdvancePass()) {
        ShowAnalysisProgress();
        return 0;
    }
    m_state = e_selection;
    if (CKBX* plugIn = Context().plugIn) {
        if (m_analysisMode == e_analyse)
            plugIn->OnAnalysisFinished();
        else
            plugIn->OnLearnFinished();
    }
    return 0;
}

// Starts a run at pass 1, or returns 0 with nothing changed if the mode is unknown, the selection
// is empty or there is no algorithm. Only an analysis run erases the old events in the selection;
// a learn run leaves them. The pass is set before ShowAnalysisProgress, which reads it back for
// the text and posts the token.
int32_t CKBXAudioSuite::StartAnalysis(uint32_t i_mode)
{
    CKBXAlgorithm* algorithm = Algorithm();
    if ((i_mode != e_learn && i_mode != e_analyse) || m_selectionLength == 0 || !algorithm)
        return 0;
    m_analysisMode = i_mode;
    m_state = e_analysis;
    if (CKBX* plugIn = Context().plugIn) {
        plugIn->OnAnalysisStarted();
        if (i_mode == e_analyse)
            plugIn->EraseEventsInRange(m_selectionStart, m_selectionEnd);
    }
    algorithm->SetLearning(i_mode == e_learn);
    algorithm->SetAnalysisPass(1);
    return ShowAnalysisProgress();
}

int32_t CKBXAudioSuite::ShowAnalysisProgress()
{
    const int32_t pass = Algorithm() ? Algorithm()->GetAnalysisPass() : 0;
    char text[64];
    std::snprintf(text, sizeof text, "Analysis Pass %d of %d", pass, c_analysisPasses);
    SetStatusText(c_statusTextKind, text);
    return PostToken(c_analyse, nullptr);
}

// Lays the token out byte by byte, with the low 32 bits of the host handle at offsets 0 and 20 and
// the attribute at 8. Without a value it is 38 bytes long; with one, the value takes bytes 38 to
// 41 and the length is 42. The length also goes into byte 36, and bytes not set here stay zero.
int32_t CKBXAudioSuite::PostToken(uint32_t i_attribute, const int32_t* i_value)
{
    uint8_t record[c_valueToken] = {};
    const uint32_t id = uint32_t(reinterpret_cast<uintptr_t>(GetHostHandle()));
    PutWord(record + 0, id);
    PutWord(record + 4, c_setValue);
    PutWord(record + 8, i_attribute);
    PutWord(record + 12, c_maker);
    PutWord(record + 16, c_processClass);
    PutWord(record + 20, id);
    const int32_t length = i_value ? c_valueToken : c_shortToken;
    record[36] = uint8_t(length);
    if (i_value)
        PutWord(record + 38, uint32_t(*i_value));
    return FicSDSDispatchToken(GetHostHandle(), record, length);
}

// A null control changes nothing, but the number of control IDs is still the answer.
int32_t CKBXAudioSuite::SetControlPublished(QPluginControl* i_control, bool i_published)
{
    if (i_control)
        SetControlVisible(i_control, i_published);
    return int32_t(GetControlIDs().size());
}

void CKBXAudioSuite::GetWindowOffset(int* o_x, int* o_y)
{
    // If either pointer is missing, both outputs stay untouched.
    if (!o_x || !o_y)
        return;
    *o_x = int(m_windowOffsetX);
    *o_y = int(m_windowOffsetY);
}

int32_t CKBXAudioSuite::SetSessionFolder(const char* i_path)
{
    // Null becomes an empty string, since a std::string must not be assigned from a null pointer.
    m_sessionFolder = i_path ? i_path : "";
    return 0;
}
