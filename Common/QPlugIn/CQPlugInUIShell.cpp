/*
 * Carries edits from bound views to the host side and values from the host side back to the views.
 * BindView files a view in the record of its control index and connects its signals to lambdas
 * that hold the record's address and read its adapter at the time of the call, so AttachUIAdapter
 * can redirect existing bindings by changing one pointer. ShowControlValue walks the same records
 * in the other direction. A tracker per view registers for the view's destruction and leads to
 * Forget, which removes the view from the records and the meter map.
 */
#include "Common/QPlugIn/CQPlugInUIShell.h"

#include "Common/QGfx/EpMessage.h"
#include "Common/QGfx/QGfxButtonSignals.h"
#include "Common/QGfx/QGfxCanvas.h"
#include "Common/QGfx/QGfxCanvasEvent.h"
#include "Common/QGfx/QGfxRootView.h"
#include "Common/QGfx/QGfxTextFieldSignals.h"
#include "Common/QGfx/QGfxTextSignals.h"
#include "Common/QGfx/QGfxView.h"
#include "Common/QPlugIn/CQPlugInUI.h"
#include "Common/QPlugIn/IQPlugUIAdapterInterface.h"

CQPlugInUIShell::SBindingRecord::~SBindingRecord()
{
    // Destroying a sigc::connection does not disconnect its slot, so each one is cut here; the
    // slots hold the raw address of this record.
    for (sigc::connection& connection : connections)
        connection.disconnect();
}

CQPlugInUIShell::CQPlugInUIShell(CQPlugInUI* i_ui) : m_ui(i_ui), m_canvas(std::make_unique<QGfxCanvas>()) {}

CQPlugInUIShell::~CQPlugInUIShell()
{
    m_bindings.clear();
    m_textBindings.clear();
    // The callbacks come off before the canvas goes; otherwise deleting a view there would call
    // back with a tracker that has already been freed.
    for (auto& [view, tracker] : m_trackers)
        view->remove_destroy_notify_callback(tracker.get());
    m_trackers.clear();
    m_meterViews.clear();
    delete m_ui;
    m_ui = nullptr;
    if (m_canvas) {
        // The host side may already be gone when the views are deleted.
        m_canvas->SetHost(nullptr);
        m_canvas->SetResourceHandler(nullptr);
    }
    m_canvas.reset();
}

// ---- canvas size

QGfxView* CQPlugInUIShell::SetCanvasSize(int32_t i_width, int32_t i_height)
{
    if (!m_canvas)
        return nullptr;
    m_canvas->Init(i_width, i_height, true);
    m_canvas->SetSize(i_width, i_height);
    QGfxView* root = m_canvas->GetRoot();
    if (root)
        root->SetSize(float(i_width), float(i_height));
    return root;
}

QGfxView* CQPlugInUIShell::GetSize(int32_t* o_width, int32_t* o_height)
{
    if (!m_canvas)
        return nullptr;
    const QGfxSizeF size = m_canvas->GetSize();
    if (o_width)
        *o_width = int32_t(size.width);
    if (o_height)
        *o_height = int32_t(size.height);
    return m_canvas->GetRoot();
}

void CQPlugInUIShell::Resize(int32_t i_width, int32_t i_height)
{
    if (!m_adapter)
        return;
    // The canvas and root view take the new size before the host is asked to resize its window; a
    // missing root view stops the request.
    if (SetCanvasSize(i_width, i_height))
        m_adapter->RequestWindowResize(i_width, i_height);
}

int32_t CQPlugInUIShell::GetWidth()
{
    return m_canvas ? int32_t(m_canvas->GetSize().width) : 0;
}

int32_t CQPlugInUIShell::GetHeight()
{
    return m_canvas ? int32_t(m_canvas->GetSize().height) : 0;
}

QGfxCanvas* CQPlugInUIShell::GetCanvas()
{
    return m_canvas.get();
}

// ---- messages

void CQPlugInUIShell::SendMessageToPlugIn(const IEpMessage& i_message)
{
    if (m_adapter)
        m_adapter->SendMessageToPlugIn(i_message);
}

void CQPlugInUIShell::DeliverMessageToUI(const IEpMessage& i_message)
{
    if (m_ui)
        m_ui->HandleMessage(i_message);
}

// ---- bindings

QGfxView* CQPlugInUIShell::BindView(int32_t i_index, QGfxView* i_view)
{
    if (!i_view || i_index < 0)
        return i_view;
    // From now on the view's value and step come only from the shell.
    i_view->DisconnectBindings();

    SBindingRecord* record = i_index < int32_t(m_bindings.size()) ? m_bindings[size_t(i_index)].get() : nullptr;
    if (record) {
        // The last entry is the fallback when no free one is found: with entries 0 to 4 taken the
        // view goes to 5, and with all 40 taken it replaces the view in entry 39.
        size_t entry = c_viewsPerBinding - 1;
        for (size_t i = 0; i < size_t(c_viewsPerBinding); ++i) {
            if (!record->views[i]) {
                entry = i;
                break;
            }
        }
        record->views[entry] = i_view;
    } else {
        auto made = std::make_unique<SBindingRecord>();
        made->index = i_index;
        made->adapter = m_adapter;
        // The host side may refuse the index; the record is still made, with a null adapter that
        // every handler checks for before a call.
        if (m_adapter && !m_adapter->AcceptControl(i_index))
            made->adapter = nullptr;
        made->views[0] = i_view;
        record = made.get();
        // Indices without a binding stay as null slots: binding index 7 first gives 8 slots, 0 to
        // 6 null. Growing moves only the owning pointers, so the record addresses held by the
        // handlers stay valid.
        if (int32_t(m_bindings.size()) < i_index + 1)
            m_bindings.resize(size_t(i_index) + 1);
        m_bindings[size_t(i_index)] = std::move(made);
    }
    record->owner = m_canvas.get();
    ConnectHandlers(record, i_view);
    Track(i_view);
    return i_view;
}

// One view can match several of the signal interfaces and then gets the handlers of each; gesture,
// value and step are connected for every view. The connections are kept in the record, whose
// destructor cuts them.
void CQPlugInUIShell::ConnectHandlers(SBindingRecord* i_record, QGfxView* i_view)
{
    SBindingRecord* r = i_record;
    auto& connections = r->connections;
    if (auto* field = dynamic_cast<QGfxTextFieldSignals*>(i_view)) {
        connections.push_back(field->SignalTextEntered().connect([r](const std::string& i_text, bool i_accepted) {
            if (r->adapter && i_accepted)
                r->adapter->SetValueFromText(r->index, i_text);
        }));
        connections.push_back(field->SignalTextRequest().connect([r](std::string& io_text, int32_t i_length) {
            if (r->adapter)
                r->adapter->GetValueString(r->index, io_text, i_length);
            return true;
        }));
    }
    if (auto* text = dynamic_cast<QGfxTextSignals*>(i_view)) {
        connections.push_back(text->SignalFilterChar().connect([r](int32_t i_char) -> uint32_t {
            if (!r->adapter)
                return QGfxTextSignals::c_keepChar;
            return r->adapter->IsValidChar(r->index, uint16_t(i_char)) ? uint32_t(i_char)
                                                                       : QGfxTextSignals::c_rejectChar;
        }));
    }
    if (auto* button = dynamic_cast<QGfxButtonSignals*>(i_view)) {
        connections.push_back(button->SignalClick().connect([r](const int64_t&) {
            if (!r->adapter)
                return;
            // Each click advances one step and wraps to the first.
            const int32_t steps = r->adapter->GetNumSteps(r->index);
            const int32_t step = r->adapter->GetDiscreteStep(r->index);
            // With 3 steps, step 1 goes to 2 and step 2 goes back to 0.
            r->adapter->SetDiscreteStep(r->index, step + 1 < steps ? step + 1 : 0);
        }));
    }
    connections.push_back(i_view->SignalGesture().connect([r](bool i_begin) {
        if (!r->adapter)
            return;
        if (i_begin)
            r->adapter->TouchControl(r->index);
        else
            r->adapter->ReleaseControl(r->index);
    }));
    connections.push_back(i_view->SignalValue().connect([r](float i_value) {
        if (r->adapter)
            r->adapter->SetNormalized(r->index, i_value);
    }));
    connections.push_back(i_view->SignalStep().connect([r](int32_t i_step) {
        if (r->adapter)
            r->adapter->SetDiscreteStep(r->index, i_step);
    }));
}

// A text field bound this way edits no control: index holds the source number, and accepted text
// travels as a TextChange message. The host side is therefore not asked to accept the index, and
// each call makes a new record, even for a source already bound.
QGfxView* CQPlugInUIShell::BindTextField(int32_t i_source, QGfxView* i_view)
{
    auto* field = dynamic_cast<QGfxTextFieldSignals*>(i_view);
    if (!field)
        return i_view;
    auto record = std::make_unique<SBindingRecord>();
    record->owner = m_canvas.get();
    record->views[0] = i_view;
    record->adapter = m_adapter;
    record->index = i_source;
    SBindingRecord* r = record.get();
    r->connections.push_back(field->SignalTextEntered().connect([r](const std::string& i_text, bool i_accepted) {
        if (!r->adapter || !i_accepted)
            return;
        EpMessage<4096> message;
        message.SetName("TextChange");
        message.AddUInt32("source", uint32_t(r->index));
        message.AddString("text", i_text);
        r->adapter->SendMessageToPlugIn(message);
    }));
    m_textBindings.push_back(std::move(record));
    Track(i_view);
    return i_view;
}

void CQPlugInUIShell::BindMeterView(int32_t i_meter, QGfxView* i_view)
{
    if (!i_view)
        return;
    m_meterViews.emplace(i_meter, i_view);
    Track(i_view);
}

const CQPlugInUIShell::SBindingRecord* CQPlugInUIShell::GetBinding(int32_t i_index) const
{
    if (i_index < 0 || i_index >= int32_t(m_bindings.size()))
        return nullptr;
    return m_bindings[size_t(i_index)].get();
}

// ---- deleted views

void CQPlugInUIShell::Track(QGfxView* i_view)
{
    // A view bound more than once, for instance to a control and a meter, still gets one tracker
    // and one callback.
    if (m_trackers.count(i_view))
        return;
    auto tracker = std::make_unique<STracker>(STracker{this, i_view});
    i_view->add_destroy_notify_callback(tracker.get(), &CQPlugInUIShell::OnViewDestroyed);
    m_trackers.emplace(i_view, std::move(tracker));
}

void* CQPlugInUIShell::OnViewDestroyed(void* i_tracker)
{
    auto* tracker = static_cast<STracker*>(i_tracker);
    // Forget frees the tracker, so nothing may read it after this call.
    tracker->shell->Forget(tracker->view);
    return nullptr;
}

void CQPlugInUIShell::Forget(QGfxView* i_view)
{
    for (auto* records : {&m_bindings, &m_textBindings}) {
        for (auto& record : *records) {
            if (!record)
                continue;
            // Entries are cleared, not closed up, and the record itself stays; BindView fills the
            // first gap again.
            for (QGfxView*& entry : record->views) {
                if (entry == i_view)
                    entry = nullptr;
            }
        }
    }
    for (auto it = m_meterViews.begin(); it != m_meterViews.end();) {
        if (it->second == i_view)
            it = m_meterViews.erase(it);
        else
            ++it;
    }
    // Last: the tracker being run is freed here.
    m_trackers.erase(i_view);
}

// ---- the host side

void CQPlugInUIShell::AttachUIAdapter(IQPlugUIAdapterInterface* i_adapter)
{
    m_adapter = i_adapter;
    // The views outlive their editor window: bindings made for an earlier
    // window follow the new one, or none while the editor is closed.
    for (auto& record : m_bindings)
        if (record)
            record->adapter = m_adapter && m_adapter->AcceptControl(record->index) ? m_adapter : nullptr;
    for (auto& record : m_textBindings)
        if (record)
            record->adapter = m_adapter;
    // Attaching null while the editor is closed stops here, and the UI is built once, on the first
    // adapter that is not null.
    if (m_uiBuilt || !m_ui || !m_adapter)
        return;
    // The adapter is already stored, so records made by BindView during this call can report to
    // the host side at once.
    m_ui->SetUIShell(this);
    m_uiBuilt = true;
    if (m_canvas) {
        QGfxCanvasEvent event;
        m_canvas->Idle(event);
    }
}

void CQPlugInUIShell::ShowControlValue(int32_t i_index, float i_value, int32_t i_step)
{
    SBindingRecord* record = i_index >= 0 && i_index < int32_t(m_bindings.size())
                                 ? m_bindings[size_t(i_index)].get()
                                 : nullptr;
    if (record && record->owner) {
        // Deleted views can leave gaps in the middle, so null entries are skipped instead of
        // ending the loop.
        for (QGfxView* view : record->views) {
            if (!view)
                continue;
            record->owner->SetViewValue(view, i_value);
            record->owner->SetViewStep(view, i_step);
        }
    }
    // The UI object hears of every control, bound to views or not.
    if (m_ui)
        m_ui->OnControlUpdated(i_index, i_value, i_step);
}

void CQPlugInUIShell::ShowMeterValue(int32_t i_meter, float i_value)
{
    if (!m_canvas || m_meterViews.empty())
        return;
    const auto range = m_meterViews.equal_range(i_meter);
    for (auto it = range.first; it != range.second; ++it)
        m_canvas->SetViewValue(it->second, i_value);
}

void CQPlugInUIShell::Idle()
{
    if (!m_ui)
        return;
    QGfxCanvasEvent event;
    m_ui->Idle(event);
}

void CQPlugInUIShell::HandleKeyEvent(QGfxCanvasEvent& io_event)
{
    if (m_canvas)
        m_canvas->OnEvent(io_event);
    if (!io_event.handled && m_ui) {
        // The flag is raised before the call, so a UI object whose hook does nothing, such as the
        // CQPlugInUI base, leaves the key counted as used.
        io_event.handled = 1;
        m_ui->OnUnhandledKey(io_event);
    }
}

int32_t CQPlugInUIShell::FindControlIndexAt(float i_x, float i_y)
{
    if (!m_canvas)
        return -1;
    QGfxView* view = m_canvas->ViewAtPoint(QGfxPointF(i_x, i_y), false);
    if (!view)
        return -1;
    // Records lie in index order, so a view bound to indices 3 and 8 gives 3. Only the exact view
    // counts, not its parent, and views bound only as text fields or meters give -1.
    for (const auto& record : m_bindings) {
        if (!record)
            continue;
        for (QGfxView* entry : record->views) {
            if (entry == view)
                return record->index;
        }
    }
    return -1;
}
