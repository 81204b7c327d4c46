#pragma once
// The editor side of an instance's framework shell. It owns the product's UI
// object and the canvas on which that object builds its view tree, and it
// binds views to control indices: a bound view's gestures, values, steps,
// clicks and typed text become calls on the editor's host side
// (IQPlugUIAdapterInterface), and a control value the host reports is shown
// on every view bound to its index. It also carries meter values to meter
// views, keys, idle ticks, resizing and messages.
//
// A bound view that is deleted is dropped from every record and from the
// meter views at once, so a later value never reaches a freed view.
#include "Common/QPlugIn/IQPlugInUIShellInterface.h"

#include <sigc++/sigc++.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CQPlugInUI;
class IEpMessage;
class IQPlugUIAdapterInterface;
class QGfxCanvas;
struct QGfxCanvasEvent;

class CQPlugInUIShell : public IQPlugInUIShellInterface {
public:
    static constexpr int32_t c_viewsPerBinding = 40;

    // The views bound to one control index (or, for a text binding, one
    // text field in entry 0) and the host side they report to; a null
    // adapter (one that refused the index) means the views' edits reach
    // nobody.
    struct SBindingRecord {
        SBindingRecord() = default;
        SBindingRecord(const SBindingRecord&) = delete;
        SBindingRecord& operator=(const SBindingRecord&) = delete;
        // The handlers bound to the record go with it, so a view that
        // outlives its record (the canvas is deleted after the records)
        // never calls into freed memory.
        ~SBindingRecord();

        QGfxCanvas* owner = nullptr;
        std::array<QGfxView*, c_viewsPerBinding> views{};
        IQPlugUIAdapterInterface* adapter = nullptr;
        int32_t index = 0;
        std::vector<sigc::connection> connections;
    };

    // Adopts the UI object (which may be null) and makes the canvas.
    explicit CQPlugInUIShell(CQPlugInUI* i_ui);
    ~CQPlugInUIShell() override;
    CQPlugInUIShell(const CQPlugInUIShell&) = delete;
    CQPlugInUIShell& operator=(const CQPlugInUIShell&) = delete;

    // IQPlugInUIShellInterface
    QGfxView* SetCanvasSize(int32_t i_width, int32_t i_height) override;
    QGfxView* GetSize(int32_t* o_width, int32_t* o_height) override;
    void Resize(int32_t i_width, int32_t i_height) override;
    void SendMessageToPlugIn(const IEpMessage& i_message) override;
    QGfxView* BindView(int32_t i_index, QGfxView* i_view) override;
    QGfxView* BindTextField(int32_t i_source, QGfxView* i_view) override;
    void BindMeterView(int32_t i_meter, QGfxView* i_view) override;

    // Stores the host side; the first time, the UI object builds its editor
    // and the canvas runs one idle pass. Later calls only replace the
    // pointer (records keep the adapter they were made with).
    virtual void AttachUIAdapter(IQPlugUIAdapterInterface* i_adapter);
    virtual QGfxCanvas* GetCanvas();
    virtual int32_t GetWidth();
    virtual int32_t GetHeight();
    // Shows a control's view value (0..1) and step on every view bound to
    // the index (none for an index nothing is bound to), then tells the UI
    // object.
    virtual void ShowControlValue(int32_t i_index, float i_value, int32_t i_step);
    // Shows a meter's value on the views bound to it.
    virtual void ShowMeterValue(int32_t i_meter, float i_value);
    // The UI object's idle, with an event record of this moment.
    virtual void Idle();
    // The canvas's receivers first; a key none of them took goes to the UI
    // object, which may report it unused by clearing the handled flag.
    virtual void HandleKeyEvent(QGfxCanvasEvent& io_event);
    virtual void DeliverMessageToUI(const IEpMessage& i_message);

    // The control index of the first record (in index order) that holds the
    // enabled view under a point in device coordinates; -1 when none does.
    int32_t FindControlIndexAt(float i_x, float i_y);

    CQPlugInUI* GetUIObject() const { return m_ui; }
    IQPlugUIAdapterInterface* GetUIAdapter() const { return m_adapter; }
    bool IsUIBuilt() const { return m_uiBuilt; }
    // The record of a control index, null when nothing was bound to it.
    const SBindingRecord* GetBinding(int32_t i_index) const;
    int32_t GetNumBindingSlots() const { return int32_t(m_bindings.size()); }
    int32_t GetNumTextBindings() const { return int32_t(m_textBindings.size()); }
    int32_t GetNumMeterViews() const { return int32_t(m_meterViews.size()); }

private:
    void ConnectHandlers(SBindingRecord* i_record, QGfxView* i_view);
    // Deleted views leave every record; the shell learns of a deletion
    // through the view's destroy notification.
    void Track(QGfxView* i_view);
    void Forget(QGfxView* i_view);
    static void* OnViewDestroyed(void* i_tracker);

    struct STracker {
        CQPlugInUIShell* shell;
        QGfxView* view;
    };

    CQPlugInUI* m_ui;
    std::unique_ptr<QGfxCanvas> m_canvas;
    bool m_uiBuilt = false;
    IQPlugUIAdapterInterface* m_adapter = nullptr;
    std::vector<std::unique_ptr<SBindingRecord>> m_bindings;
    std::vector<std::unique_ptr<SBindingRecord>> m_textBindings;
    std::multimap<int32_t, QGfxView*> m_meterViews;
    std::map<QGfxView*, std::unique_ptr<STracker>> m_trackers;
};
