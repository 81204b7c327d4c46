#pragma once
// The drum tool's window object. It builds the window once, when the UI
// shell is attached (the layout, the Timeline page's detection strip, the
// Learn, Samples and Config pages), hears every message of the plug-in
// object and hands each on to its page panels, turns buttons and keys into
// requests or trigger edits, resizes the window for the Samples page, keeps
// the play cursor and the buttons' enabled state current on every idle
// tick, and answers the trigger views' queries and edits. It reaches its
// instance's model through the instance's context; each model object may be
// missing, and what needs it then does nothing.
//
// The process asks it for the pointer kind it wants (1, the plain arrow,
// means not busy), the sample set under the pointer for a file drop, and
// to switch the drop highlighting.
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sigc++/connection.h>

#include "Common/QGfx/EpMessage.h"
#include "Common/QGfx/QGfxRectF.h"
#include "Common/QGfx/QGfxSizeF.h"
#include "Common/QPlugIn/CKelvoyPlugInUI.h"
#include "Common/XPlatform/CXCursor.h"
#include "Common/XPlatform/CXHostTickClock.h"
#include "Common/XPlatform/XTime.h"
#include "PQM/Source/Window/CKbxLearnPanel.h"
#include "PQM/Source/Midi/CKbxMidiDrag.h"
#include "PQM/Source/Window/CKbxSamplePanel.h"
#include "PQM/Source/Waveform/IQGfxEventWaveformClient.h"
#include "PQM/Source/Waveform/IZebDataSource.h"
#include "PQM/Source/Window/KbxWindowBuild.h"
#include "PQM/Source/Window/KbxWindowViews.h"
#include "PQM/Source/Waveform/ZebDataBounds.h"

class CQPlugInUIShell;
class IKbxPanel;
class QGfxButton;
class QGfxPanel;
class QGfxText;
class QGfxView;
struct SKbxContext;

class CKBXUI : public CKelvoyPlugInUI, public IQGfxEventWaveformClient {
public:
    static constexpr int32_t c_arrowCursor = 1;
    // Pages, as control 0 steps them.
    enum : int32_t { e_timelinePage = 0, e_configPage = 1, e_learnPage = 2, e_samplesPage = 3, e_pageCount = 4 };
    // Button ids (a_id) the window's own buttons report.
    enum : int32_t {
        e_analyzeButton = 2,
        e_resetButton = 3,
        e_eraseVisibleButton = 7,
        e_midiDragButton = 8,
        e_tutorialsButton = 221,
    };
    // Layout table elements of the detection strip.
    enum : int32_t {
        e_timelineElement = 2,
        e_eraseElement = 6,
        e_loudnessElement = 7,
        e_sensitivityElement = 10,
        e_analyzeElement = 11,
        e_resetElement = 12,
    };
    // Window modes: 1 compact, anything else full.
    static constexpr int32_t c_compactMode = 1;
    // The page of the maker's tutorials; "/all" is appended when opened.
    static constexpr const char* c_tutorialsAddress = "https://www.kelvoy.example/tutorials";
    using Layout = KbxLayoutTable;

    // Joins the instance's context and becomes the most recent window.
    explicit CKBXUI(std::shared_ptr<SKbxContext> i_context);
    ~CKBXUI() override;

    // The clock of the deferred Samples page update (the host's ticks
    // unless set); the start time is taken again on it. It must outlive
    // the window.
    void SetClock(const IXClock& i_clock);

    // ---- The UI base's operations.
    void Idle(QGfxCanvasEvent& i_event) override;
    // Builds the whole window (once; later calls only store the shell).
    void SetUIShell(IQPlugInUIShellInterface* i_shell) override;
    // '-' steps the MIDI note down, '=' and '+' up; any other key goes back
    // unhandled.
    void OnUnhandledKey(QGfxCanvasEvent& io_event) override;
    void HandleMessage(const IEpMessage& i_message) override;
    void OnControlUpdated(int32_t i_controlIndex, float i_value, int32_t i_step) override;

    // ---- Buttons.
    void ButtonClicked(int32_t i_id);
    // The MIDI drag button's press (export and drag) and release (a click
    // shows the file).
    void BeginMidiDrag(int32_t i_id, const QGfxCanvasEvent& i_event);
    void EndMidiDrag(int32_t i_id, const QGfxCanvasEvent& i_event);
    void OpenHelpPage(int32_t i_id);

    // ---- The process's queries.
    int32_t GetCursorKind() const { return m_requestedCursorKind; }
    // On the Samples page, the set under the pointer; otherwise -1.
    int32_t GetActiveLayer();
    // The Samples page's drop highlighting; other pages answer i_enabled.
    bool SetLayersEnabled(bool i_enabled);

    // ---- Refreshes.
    void RefreshSnapshots(bool i_all);
    void UpdateHistograms();
    void FeedSensitivity(double i_value);
    void FeedLoudness(double i_value);
    void RefreshLearnPage();
    // The analysed range: the timeline and the Learn page show it widened,
    // the Samples page gets it about 100 ms later.
    void SetBounds(const ZebDataBounds& i_range);
    void RefreshTimeline();
    void NormalizeZoom();
    void SetSimilarityCount(float i_count);
    void ShowExpertStrip(bool i_show);
    void UpdateButtonStates();
    void SetInteractive(bool i_enabled);
    void ResizeForPage(bool i_compact);

    // ---- IQGfxEventWaveformClient.
    bool HasEvents() override;
    int32_t GetNearestEventId(int64_t i_position) override;
    int64_t GetEventPosition(int32_t i_id) override;
    int32_t MoveEvent(int32_t i_id, int64_t i_position) override;
    float GetEventVelocity(int32_t i_id) override;
    void AdjustEventVelocity(int32_t i_id, float i_delta) override;
    bool AddEventAt(int64_t i_position) override;
    bool DeleteEvent(int32_t i_id) override;
    int32_t SetCursor(int32_t i_kind, float i_x, float i_y) override;
    void HideCursor() override;
    void ShowCursor() override;

    // ---- What the window holds, for its panels and for inspection.
    // A range widened as the window uses it: an empty or inverted range
    // grows by the widening before and after.
    ZebDataBounds Widened(const ZebDataBounds& i_range) const;
    // The view stored under the name, or null.
    QGfxView* FindView(const std::string& i_name) const;
    const Layout& GetLayout() const { return m_layout; }
    CKbxLearnPanel& GetLearnPanel() { return m_learnPanel; }
    CKbxSamplePanel& GetSamplesPanel() { return m_samplesPanel; }
    const CKbxMidiDrag& GetMidiDrag() const { return m_midiDrag; }
    KbxTimelineView* GetTimeline() const { return m_timeline; }
    KbxHistogramView* GetLoudnessSlider() const { return m_loudnessSlider; }
    KbxHistogramView* GetSensitivitySlider() const { return m_sensitivitySlider; }
    QGfxButton* GetEraseVisibleButton() const { return m_eraseVisibleButton; }
    QGfxButton* GetMidiDragButton() const { return m_midiDragButton; }
    QGfxPanel* GetPagePanel() const { return m_pagePanel; }
    QGfxView* GetFullBackground() const { return m_fullBackground; }
    QGfxView* GetCompactBackground() const { return m_compactBackground; }
    QGfxView* GetModalOverlay() const { return m_modalOverlay; }
    QGfxView* GetModalBox() const { return m_modalBox; }
    QGfxText* GetModalMessage() const { return m_modalMessage; }
    int32_t GetPageIndex() const { return m_pageIndex; }
    int32_t GetWindowMode() const { return m_windowMode; }
    bool IsBusy() const { return m_busy; }
    bool HasResults() const { return m_results; }
    bool IsExpertStripShown() const { return m_expertShown; }
    const ZebDataBounds& GetPendingRange() const { return m_pendingRange; }
    const std::string& GetMidiFilePath() const { return m_midiFilePath; }
    bool WasExported() const { return m_exported; }
    const CXCursor& GetCursorObject() const { return m_cursor; }

    // The Samples page's side, as its panel keeps it (the range it last got,
    // the set under the pointer, the drop highlighting).
    const ZebDataBounds& GetSamplesRange() const { return m_samplesPanel.GetRange(); }
    void SetActiveLayer(int32_t i_layer) { m_samplesPanel.SetPointerSet(i_layer); }
    bool AreLayersEnabled() const { return m_samplesPanel.AreDropTargetsEnabled(); }

    // The latest messages heard, oldest first, at most c_keptMessages.
    static constexpr size_t c_keptMessages = 64;
    std::deque<EpMessage<4096>>& GetHeardMessages() { return m_heard; }

private:
    // Layout (the window's own views) and the pages it builds.
    void BuildBackgrounds(QGfxView* i_root, float i_width);
    void BuildNoteSelector(QGfxView* i_root);
    void BuildTabs(QGfxView* i_root);
    void BuildMessageBox(QGfxView* i_root, float i_width, float i_height);
    void CreateSliderStrip();
    void CreateConfigSection();
    void ConnectTriggerList();
    void StoreLayout(int32_t i_element, const QGfxRectF& i_full);
    QGfxRectF LayoutRect(int32_t i_mode, int32_t i_element) const;
    void Send(const char* i_name);
    void ShowConversionText(EpMessage<4096>& io_message);
    void ShowConversionProgress(uint32_t i_progress);
    // The analysed audio the views show.
    IZebDataSource* AudioSource() const;
    uint64_t ElapsedMs() const;

    // The Samples page.
    void BuildSamplesPage(QGfxView* i_page);
    void SamplesSetRange(const ZebDataBounds& i_range);
    void SamplesRefreshHistogram();
    void SamplesSetEnabled(bool i_enabled);
    int32_t SamplesSetUnderMouse();
    bool SamplesSetDropTargets(bool i_enabled);

    std::shared_ptr<SKbxContext> m_context;
    CQPlugInUIShell* m_shell = nullptr;
    bool m_built = false;
    int32_t m_pageIndex = e_timelinePage;
    QGfxView* m_midiSpinUp = nullptr;  // views are owned by the view tree
    QGfxView* m_midiSpinDown = nullptr;
    QGfxPanel* m_pagePanel = nullptr;
    QGfxButton* m_midiDragButton = nullptr;
    // The analysed audio as the timelines read it, through a min/max
    // cache made when the views are built; before that the algorithm's own
    // source is read.
    std::unique_ptr<IZebDataSource> m_cachedSource;
    KbxTimelineView* m_timeline = nullptr;
    int64_t m_wideningBefore = 0;
    int64_t m_wideningAfter = 0;
    int32_t m_windowMode = 0;
    QGfxView* m_fullBackground = nullptr;
    QGfxView* m_compactBackground = nullptr;
    QGfxView* m_modalOverlay = nullptr;
    QGfxView* m_modalBox = nullptr;
    QGfxText* m_modalMessage = nullptr;
    QGfxRectF m_modalBoxFrame;
    QGfxButton* m_eraseVisibleButton = nullptr;
    KbxHistogramView* m_loudnessSlider = nullptr;
    KbxHistogramView* m_sensitivitySlider = nullptr;
    QGfxText* m_loudnessLabel = nullptr;
    QGfxText* m_sensitivityLabel = nullptr;
    std::map<std::string, QGfxView*> m_namedViews;
    Layout m_layout;
    bool m_playing = false;
    CXCursor m_cursor{nullptr};
    int32_t m_requestedCursorKind = c_arrowCursor;
    std::string m_midiFilePath;
    bool m_exported = false;
    CKbxLearnPanel m_learnPanel;
    CKbxSamplePanel m_samplesPanel;
    CKbxMidiDrag m_midiDrag;
    std::array<IKbxPanel*, e_pageCount> m_panels{};
    ZebDataBounds m_pendingRange;
    bool m_busy = false;
    bool m_expertShown = false;
    bool m_results = false;
    QGfxSizeF m_samplesSize;
    uint64_t m_deferredDeadline = 0;
    const IXClock* m_clock = &HostTickClock();
    TimeStamp m_startTime;

    std::deque<EpMessage<4096>> m_heard;
    // The trigger list outlives the window: its signals leave the window
    // when the window goes.
    std::vector<sigc::connection> m_triggerListConnections;
};
