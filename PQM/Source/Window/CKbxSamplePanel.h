#pragma once
// The panel behind the drum tool's Samples page: six set panes side by side
// in an accordion, each with a stack of layer rows and, while the pane is
// open, a large view of the set's selected sample, the zone slider of the
// set's velocity layers and a histogram of the trigger velocities; a header
// with the package buttons and the package's path; controls bound to the
// tool's sample-playback settings at the right and along the bottom.
//
// The panel talks to the plug-in object only through messages and reads and
// edits the sample sets directly, always inside the sets' re-entrant lock.
// It keeps no sample beyond one locked operation except those its views show.
// Panes fill from the left: a pane is usable once the set to its left has
// layers.
#include "PQM/Source/Window/IKBXSampleViewClient.h"
#include "PQM/Source/Window/IKbxPanel.h"
#include "PQM/Source/Waveform/ZebDataBounds.h"

#include <cstdint>
#include <memory>
#include <string>

class CHistogramDataSource;
class CKBXSampleView;
class CKBXSamples;
class CKbxSampleStack;
class IConnectorHack;
class QGfxAccordion;
class QGfxAccordionPane;
class QGfxButton;
class QGfxColor;
class QGfxHistogramSlider;
class QGfxText;
class QGfxZoneSlider;
struct SKbxContext;

class CKbxSamplePanel : public IKbxPanel, public IKBXSampleViewClient {
public:
    static constexpr int32_t c_sets = 6;
    // Button commands (their a_id).
    static constexpr int32_t c_loadCommand = 17;
    static constexpr int32_t c_saveCommand = 18;
    static constexpr int32_t c_saveAsCommand = 19;
    static constexpr int32_t c_clearCommand = 20;
    static constexpr int32_t c_firstImportCommand = 22;
    static constexpr int32_t c_lastImportCommand = 27;
    static constexpr int32_t c_sampleNameCommand = 28;
    // Control indices of the tool the page's views are bound to.
    static constexpr int32_t c_layerControl = 14;
    static constexpr float c_dimmedAlpha = 0.4f;
    static constexpr const char* c_noPackageText = " no .hpx package loaded ";

    // Without a context the panel works on the most recent instance's
    // sample sets and process.
    explicit CKbxSamplePanel(std::shared_ptr<SKbxContext> i_context = nullptr);
    ~CKbxSamplePanel() override;
    CKbxSamplePanel(const CKbxSamplePanel&) = delete;
    CKbxSamplePanel& operator=(const CKbxSamplePanel&) = delete;

    // ---- IKbxPanel
    void CreateViews(CQPlugInUIShell* i_shell, QGfxView* i_page, CKbxEventManager* i_events) override;
    void ControlChanged(int32_t i_index, float i_value, int32_t i_step) override;
    void HandleMessage(const EpMessage<4096>& i_message) override;
    void HandleCommand(int32_t i_id) override;

    // ---- IKBXSampleViewClient
    int32_t NudgeOffset(int32_t i_delta, int32_t i_unused, bool i_all) override;
    int32_t SetZoomToHit(bool i_on) override;
    int32_t ResetOffset(bool i_all) override;
    int32_t GetPreRoll() override;
    int32_t GetMaxLength() override;

    // ---- The window's calls.
    // False dims the package buttons and the panes while the tool is busy.
    void SetEnabled(bool i_enabled);
    // The timeline's visible range, for the velocity histogram.
    void SetRange(const ZebDataBounds& i_range);
    const ZebDataBounds& GetRange() const { return m_visibleRange; }
    void RefreshHistogram();
    // The first enabled set whose stack has the mouse over it; else the set
    // the pointer was placed over from outside (a window driven without its
    // views has no stacks to ask); -1 when none.
    virtual int32_t GetSetUnderMouse();
    void SetPointerSet(int32_t i_set) { m_pointerSet = i_set; }
    // Switches the stacks' drop highlighting; the panel keeps the setting,
    // views or not.
    virtual bool SetDropTargetsEnabled(bool i_on);
    bool AreDropTargetsEnabled() const { return m_dropTargetsEnabled; }

    // ---- Signal handlers.
    virtual bool CanDragPane(int i_index);
    virtual void OnPaneDragEnd(bool i_moved, int i_from, int i_to);
    virtual void OnPaneClosed(QGfxAccordionPane* i_pane, bool i_open, void*& io_toggle);
    virtual void OnPaneOpened(QGfxAccordionPane* i_pane, bool i_open, void*& io_toggle);
    virtual void OnSampleDropped(CKbxSampleStack* i_source, CKbxSampleStack* i_target, CKBXSampleView* i_row);
    virtual void OnSampleRemoved(CKbxSampleStack* i_stack, CKBXSampleView* i_row);
    virtual void OnStackRowsChanged(CKbxSampleStack* i_stack);
    virtual void OnStackRowClicked(CKbxSampleStack* i_stack, CKBXSampleView* i_row);

    // ---- Panes, package and refreshes.
    virtual void MovePane(int32_t i_from, int32_t i_to);
    virtual void UpdatePackageButtons();
    void SetPackagePath(const std::string& i_path);
    // Set -1: the open set.
    virtual void RefreshSampleView(int32_t i_set, bool i_animate);
    virtual void RefreshZones(bool i_blend);
    virtual void RefreshSetPane(int32_t i_set);
    virtual void RefreshAllPanes();
    virtual void RefreshCurrentSet();
    virtual void UpdatePaneStates();
    virtual void RelayoutSampleRows(int32_t i_set);

    // ---- Rows.
    virtual CKBXSampleView* CreateSampleRow(int32_t i_set, int32_t i_row);
    // Takes the row out of the stack and the tree and frees it.
    virtual bool RemoveSampleRow(CKbxSampleStack* i_stack, CKBXSampleView* i_row);
    virtual void RemoveAllSampleRows();
    virtual void ClearAll();

    // ---- Lookups; null (or -1) for a set outside 0..5 or a missing view.
    int32_t IndexOfStack(const QGfxView* i_view);
    CKbxSampleStack* GetSampleStack(int32_t i_set);
    CKBXSampleView* GetSampleView(int32_t i_set);
    QGfxZoneSlider* GetZoneSlider(int32_t i_set);
    QGfxHistogramSlider* GetHistogramSlider(int32_t i_set);
    QGfxButton* GetNameButton(int32_t i_set);
    QGfxButton* GetToggleButton(int32_t i_set);
    QGfxButton* GetImportButton(int32_t i_set);
    // The first set whose IMPORT button has the id; 0 when none.
    int32_t FindSetOfButton(int32_t i_id);
    // The pane's frame, whose children are the pane's views.
    QGfxView* GetPaneFrame(int32_t i_set);

    // ---- State, for the window and for checks.
    int32_t GetOpenSet() const { return m_openSet; }
    bool IsZoomToHit() const { return m_zoomToHit; }
    bool IsDragging() const { return m_dragging; }
    QGfxAccordion* GetAccordion() const { return m_accordion; }
    QGfxText* GetPackagePathText() const { return m_packagePath; }
    QGfxButton* GetSaveButton() const { return m_saveButton; }
    QGfxButton* GetSaveAsButton() const { return m_saveAsButton; }
    QGfxButton* GetLoadButton() const { return m_loadButton; }
    QGfxButton* GetClearButton() const { return m_clearButton; }
    CHistogramDataSource* GetHistogramSource() const { return m_histogramSource.get(); }

    // The tint of a row or zone at place t of its set (0 the loudest layer).
    static QGfxColor RampColor(double i_t);

private:
    // The views of a pane's frame the open and close handlers use.
    struct SPaneViews {
        CKBXSampleView* sample = nullptr;
        QGfxZoneSlider* zones = nullptr;
        QGfxHistogramSlider* histogram = nullptr;
        CKbxSampleStack* stack = nullptr;
        QGfxButton* name = nullptr;  // the third button
    };
    static SPaneViews ViewsOfPane(QGfxAccordionPane* i_pane);

    CKBXSamples* Samples() const;
    IConnectorHack* Connector() const override;
    void Send(const EpMessage<4096>& i_message);
    void SendNamed(const char* i_name);
    // Opens the pane, or closes every pane when it is the open one.
    void TogglePane(QGfxAccordionPane* i_pane);
    void CloseAllPanes();
    template <typename T>
    T* FindInFrame(int32_t i_set, int i_nth = 0);

    // ---- The page's build (CKbxSamplePanelLayout.cpp).
    void BuildPane(QGfxAccordionPane* i_pane, int32_t i_importId);
    void BuildHeader(QGfxView* i_page, int32_t i_width);
    void BuildRightColumn(QGfxView* i_page, int32_t i_width);
    void BuildBottomStrip(QGfxView* i_page, int32_t i_width);

    std::shared_ptr<SKbxContext> m_context;
    CQPlugInUIShell* m_shell = nullptr;
    QGfxAccordion* m_accordion = nullptr;
    QGfxText* m_packagePath = nullptr;
    QGfxButton* m_saveButton = nullptr;
    QGfxButton* m_saveAsButton = nullptr;
    QGfxButton* m_loadButton = nullptr;
    QGfxButton* m_clearButton = nullptr;
    int32_t m_openSet = -1;
    bool m_blend = false;
    bool m_dragging = false;
    bool m_zoomToHit = false;
    bool m_setsChanged = false;
    bool m_packageUnchanged = true;
    bool m_packageLoaded = false;
    CKbxEventManager* m_events = nullptr;
    ZebDataBounds m_visibleRange{0, 0};
    std::unique_ptr<CHistogramDataSource> m_histogramSource;
    bool m_enabled = true;
    int32_t m_pointerSet = -1;
    bool m_dropTargetsEnabled = false;
};
