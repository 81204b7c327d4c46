#pragma once
// The drum tool window's Learn page: the user selects a clean hit, LEARN has
// the render engine take it as the pattern, the pattern view shows it, and
// from then on the similarity histogram (bound to "Filtering") shows how
// alike every trigger is. FORGET drops the pattern; ANALYZE runs the
// analysis as on the Timeline page. The window owns the panel, forwards its
// messages and control changes to it and drives its buttons through the
// range, busy and pattern updates.
#include "Common/QGfx/QGfxRectF.h"
#include "PQM/Source/Waveform/CZebCachedDataSource.h"
#include "PQM/Source/Window/IKbxPanel.h"
#include "PQM/Source/Window/KbxWindowBuild.h"
#include "PQM/Source/Window/KbxWindowViews.h"
#include "PQM/Source/Waveform/ZebDataBounds.h"

#include <cstdint>
#include <map>
#include <memory>

class CKBXCoreAlgorithm;
class IQGfxEventWaveformClient;
class IZebDataSource;
class QGfxButton;
class QGfxText;
struct SKbxContext;

class CKbxLearnPanel : public IKbxPanel {
public:
    // Layout table elements.
    enum : int32_t {
        e_patternView = 18,
        e_learnTimeline = 19,
        e_learnButton = 20,
        e_forgetButton = 21,
        e_analyzeButton = 22,
        e_similaritySlider = 23,
    };
    // Button ids (their a_id), as HandleCommand takes them.
    enum : int32_t { e_analyze = 2, e_learn = 4, e_forget = 5 };
    using Layout = KbxLayoutTable;

    // The context gives the learn clip the pattern view shows; it must
    // outlive the panel.
    explicit CKbxLearnPanel(const SKbxContext& i_context);
    ~CKbxLearnPanel() override;
    CKbxLearnPanel(const CKbxLearnPanel&) = delete;
    CKbxLearnPanel& operator=(const CKbxLearnPanel&) = delete;

    void CreateViews(CQPlugInUIShell* i_shell, QGfxView* i_page, CKbxEventManager* i_events) override;
    // Control 6 (vertical zoom) zooms the learn timeline and the pattern view.
    void ControlChanged(int32_t i_index, float i_value, int32_t i_step) override;
    // "DefaultViewSize", "SetSampleRate" and "Draw".
    void HandleMessage(const EpMessage<4096>& i_message) override;
    // 2 "Analyze", 4 "Learn", 5 "Forget"; nothing before the views exist.
    void HandleCommand(int32_t i_id) override;

    // The learn timeline shows the same audio, triggers and client as the
    // main timeline.
    void AttachTimeline(IZebDataSource* i_source, IZebDataSource* i_markers, IQGfxEventWaveformClient* i_client);
    // The play cursor.
    void SetPlayRange(const ZebDataBounds& i_range);
    // The analysed range (widened) and whether the range as analysed was
    // empty.
    void SetRange(const ZebDataBounds& i_range, bool i_empty);
    // The pattern state of the engine (none: nothing changes): the buttons
    // follow it and the pattern view shows the hit with a short lead-in.
    void RefreshPattern(CKBXCoreAlgorithm* i_engine);
    void SetBusy(bool i_busy);
    // The trigger list's similarity threshold position: the slider's
    // value signal gets 1 - v, which sets "Filtering" through its binding.
    void FeedSimilarity(double i_value);
    void UpdateButtons();

    KbxHistogramView* GetSimilaritySlider() const { return m_similaritySlider; }
    QGfxText* GetSimilarityLabel() const { return m_similarityLabel; }
    KbxTimelineView* GetLearnTimeline() const { return m_learnTimeline; }
    KbxPatternView* GetPatternView() const { return m_patternView; }
    QGfxButton* GetLearnButton() const { return m_learnButton; }
    QGfxButton* GetForgetButton() const { return m_forgetButton; }
    QGfxButton* GetAnalyzeButton() const { return m_analyzeButton; }
    const Layout& GetLayout() const { return m_layout; }
    int32_t GetWindowMode() const { return m_windowMode; }
    int32_t GetPreRoll() const { return m_preRoll; }
    bool IsBusy() const { return m_busy; }

private:
    void StoreLayout(int32_t i_element, const QGfxRectF& i_full, const QGfxRectF& i_compact);
    QGfxRectF Place(int32_t i_element) const;
    QGfxButton* AddButton(QGfxView* i_page, int32_t i_element, const char* i_text, int32_t i_id,
                          const char* i_colour, bool i_whiteText);

    const SKbxContext& m_context;
    CQPlugInUIShell* m_shell = nullptr;
    // The learn clip as the pattern view reads it.
    std::unique_ptr<CZebCachedDataSource> m_patternSource;
    int32_t m_windowMode = 0;
    Layout m_layout;
    KbxTimelineView* m_learnTimeline = nullptr;  // owned by the view tree
    KbxPatternView* m_patternView = nullptr;
    int32_t m_preRoll = 0;
    bool m_busy = false;
    KbxHistogramView* m_similaritySlider = nullptr;
    QGfxText* m_similarityLabel = nullptr;
    QGfxButton* m_learnButton = nullptr;
    QGfxButton* m_forgetButton = nullptr;
    QGfxButton* m_analyzeButton = nullptr;
    bool m_noPattern = true;
    bool m_rangeEmpty = false;
};
