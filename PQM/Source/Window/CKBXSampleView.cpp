/*
 * Shows one sample's waveform with a name button, a play button and short info texts, either as a
 * row of a stack or alone with a client. SetSample puts a cache over the sample, sets the region
 * and fills the texts; ClearSample empties them and drops the cache, which the view owns. Mouse
 * handling depends on the stack found at the press. With one, a drag posts requests to the stack
 * and a click raises its signal; without one, the client gets offset nudges and Draw adds a marker
 * line until the release.
 */
#include "PQM/Source/Window/CKBXSampleView.h"

#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QGfxAnimator_FadeOut.h"
#include "Common/QGfx/QGfxCanvasEvent.h"
#include "Common/QGfx/QGfxPainter.h"
#include "Common/QGfx/QGfxViewRequest.h"
#include "Common/QGfxViews/QGfxButton.h"
#include "Common/QGfxViews/QGfxHover.h"
#include "Common/QGfxViews/QGfxPng.h"
#include "Common/QGfxViews/Text/QGfxText.h"
#include "Common/XPlatform/XDesktop.h"
#include "PQM/Source/Window/CKbxSampleStack.h"
#include "PQM/Source/Waveform/CZebCachedDataSource.h"
#include "PQM/Source/IConnectorHack.h"
#include "PQM/Source/Window/IKBXSampleViewClient.h"
#include "PQM/Source/SKbxContext.h"
#include "PQM/Source/Window/KbxViewAttributes.h"
#include "PQM/Source/Engine/SSample.h"

#include <cmath>
#include <cstdio>

namespace
{
constexpr float c_offsetFadeSeconds = 0.5f;
// A view shorter than this many name-button heights hides its controls.
constexpr double c_controlRowHeights = 1.8;

std::string TextEntry(EpMessage<4096>& i_message, const char* i_key)
{
    return i_message.GetString(i_key, "<null>");
}
} // namespace

CKBXSampleView::CKBXSampleView(const QGfxRectF& i_frame, const QAttributes& i_attributes)
    : QGfxWaveform(i_frame, i_attributes)
{
    CreateControlRow();
}

// DetachDataSource has to run in this destructor: a virtual call made from the base destructor
// would no longer reach the override that deletes the cache.
CKBXSampleView::~CKBXSampleView()
{
    // The view may go without ever leaving the tree first (with its window):
    // its cache must not stay among the source's clients.
    DetachDataSource();
}

void CKBXSampleView::OnDetached()
{
    DetachDataSource();
    QGfxWaveform::OnDetached();
}

// Looked up on each call, since a row can leave its stack; null means the parent is of another
// kind or there is none.
CKbxSampleStack* CKBXSampleView::Stack() const
{
    return dynamic_cast<CKbxSampleStack*>(GetParent());
}

void CKBXSampleView::CreateControlRow()
{
    const QGfxSizeF size = GetSize(c_target);
    const float w = size.width;
    const float h = size.height;

    m_nameButton = new QGfxButton(KbxAttributes({a_rightBindMargin.WithInteger(4), a_bottomBindMargin.WithInteger(0),
                                       a_leftBindMargin.WithInteger(4), a_verticalAlignment.WithInteger(1),
                                       a_textJustification.WithInteger(0), a_fontPoint.WithNumber(9),
                                       KbxColour(a_backgroundColor, "ff.ff.ff.00"), a_defaultText.WithText(""),
                                       a_cornerRadius.WithInteger(1), a_opacity.WithNumber(0.7),
                                       a_id.WithViewId(c_nameCommand)}));
    // The width leaves out the left and right margins of 4: a view 200 wide gets a button of 192.
    AddChild(QGfxPointF(0, h - 15), QGfxSizeF(w - 8, 15), m_nameButton);
    m_nameButton->SignalClick().connect(sigc::mem_fun(*this, &CKBXSampleView::OnControlClicked));
    // Hidden at first; a Path message shows it, while SetSample only sets its text.
    m_nameButton->Hide();

    m_hover = new QGfxHover(KbxAttributes({a_rightBindMargin.WithInteger(0), a_bottomBindMargin.WithInteger(0),
                                 a_leftBindMargin.WithInteger(0), a_topBindMargin.WithInteger(0)}));
    AddChild(QGfxPointF(w - 18, h - 18), QGfxSizeF(40, 40), m_hover);

    m_playButton = new QGfxButton(KbxAttributes({a_topBindMargin.WithInteger(3), a_rightBindMargin.WithInteger(3),
                                       a_highlightOff.WithNumber(0.9), KbxColour(a_backgroundColor, "ff.ff.ff:cc"),
                                       a_id.WithViewId(c_playCommand)}));
    m_hover->AddHoverChildAt(15, 15, 13, 13, m_playButton);
    m_playButton->AddChild(QGfxPointF(5, 3), QGfxSizeF(7, 9),
                           new QGfxPng("hpx.rarrow.green.png", a_opacity.WithNumber(0.95)));
    m_playButton->SignalClick().connect(sigc::mem_fun(*this, &CKBXSampleView::OnControlClicked));

    m_channelsText = new QGfxText(KbxAttributes({a_rightBindMargin.WithInteger(23), a_topBindMargin.WithInteger(4),
                                       a_cornerRadius.WithInteger(6), a_verticalAlignment.WithInteger(1),
                                       a_textJustification.WithInteger(2), a_fontPoint.WithNumber(9),
                                       KbxColour(a_backgroundColor, "ff.ff.ff:00"), a_defaultText.WithText("")}));
    m_hover->AddHoverChildAt(30, 13, 40, 15, m_channelsText);

    m_offsetText = new QGfxText(KbxAttributes({a_leftBindMargin.WithInteger(4), a_topBindMargin.WithInteger(4),
                                     a_verticalAlignment.WithInteger(1), a_textJustification.WithInteger(0),
                                     a_fontPoint.WithNumber(9), KbxColour(a_backgroundColor, "ff.ff.ff:00"),
                                     a_defaultText.WithText("")}));
    AddChild(QGfxPointF(4, 4), QGfxSizeF(65, 15), m_offsetText);
    m_offsetText->Hide();

    m_rmsText = new QGfxText(KbxAttributes({a_leftBindMargin.WithInteger(4), a_topBindMargin.WithInteger(19),
                                  a_verticalAlignment.WithInteger(1), a_textJustification.WithInteger(0),
                                  a_fontPoint.WithNumber(9), KbxColour(a_backgroundColor, "ff.ff.ff:00"),
                                  a_defaultText.WithText("")}));
    AddChild(QGfxPointF(4, 19), QGfxSizeF(45, 15), m_rmsText);
    m_rmsText->Hide();
}

// ---- Source and sample ----------------------------------------------------------

void CKBXSampleView::SetDataSource(IZebDataSource* i_source)
{
    // Null is ignored and does not detach; ClearSample or DetachDataSource does that.
    if (i_source == nullptr)
        return;
    // The view owns this cache, and GetDataSource returns it rather than the source passed in.
    // Without a DetachDataSource before the next source, the cache would never be deleted.
    QGfxWaveform::SetDataSource(new CZebCachedDataSource(i_source, c_cacheShift, c_cacheLevels));
}

void CKBXSampleView::DetachDataSource()
{
    IZebDataSource* source = GetDataSource();
    if (source == nullptr)
        return;
    // The base lets go of the cache while it still exists; only then is it deleted. The pointer is
    // taken beforehand, and for a source of another type the cast yields null, which delete
    // ignores.
    QGfxWaveform::DetachDataSource();
    delete dynamic_cast<CZebCachedDataSource*>(source);
}

void CKBXSampleView::SetSample(SSample* i_sample)
{
    if (i_sample == m_sample)
        return;
    // Runs for a new sample too, so the old cache is gone before SetDataSource makes the next; for
    // null this is all that happens.
    ClearSample();
    m_sample = i_sample;
    if (m_sample == nullptr)
        return;
    m_sample->RebindData();
    SetDataSource(m_sample);
    // With a client the region begins before position 0: a pre-roll of 1000 and a maximum length
    // of 44100 give -1000 to 44100. The pre-roll is widened before it is negated, so an unsigned
    // 32-bit value would not wrap.
    if (m_client != nullptr)
        AnimateRegion(ZebDataBounds{-int64_t(m_client->GetPreRoll()), int64_t(m_client->GetMaxLength())}, 0.0f);
    else
        AnimateRegion(ZebDataBounds{0, int64_t(m_sample->m_frames)}, 0.0f);
    if (m_channelsText != nullptr)
        m_channelsText->SetText(m_sample->m_stereo ? "stereo" : "mono", true);
    m_path = m_sample->GetName();
    m_displayName = m_sample->GetKey();
    if (m_nameButton != nullptr)
        m_nameButton->SetText(m_displayName, true);
}

void CKBXSampleView::ClearSample()
{
    if (m_sample == nullptr)
        return;
    AnimateRegion(ZebDataBounds{0, 0}, 0.0f);
    // The name button is cast because a braced list in a range-for needs one element type.
    for (QGfxText* text : {m_channelsText, static_cast<QGfxText*>(m_nameButton), m_rmsText, m_offsetText})
        if (text != nullptr)
            text->SetText(std::string(), true);
    m_displayName.clear();
    m_sample = nullptr;
    DetachDataSource();
}

// ---- Controls ------------------------------------------------------------------------

void CKBXSampleView::SnapRegionToTarget()
{
    // Ends a running animation at the region it was heading for.
    AnimateRegion(VisibleRegion().Get(c_target), 0.0f);
}

void CKBXSampleView::OnControlClicked(int64_t i_command)
{
    if (i_command == c_nameCommand) {
        if (!m_path.empty())
            RevealInFinder(m_path.c_str());
    } else if (i_command == c_playCommand) {
        Audition();
    }
}

void CKBXSampleView::Audition()
{
    // Through the window's own instance: with several instances open, the
    // most recent one's process would play another window's sample.
    IZebDataSource* source = GetDataSource();
    IConnectorHack* connector = m_client != nullptr ? m_client->Connector() : nullptr;
    // Plays the region the view is heading for, through the cache; without a source or a connector
    // nothing happens.
    if (source != nullptr && connector != nullptr)
        connector->Audition(source, VisibleRegion().Get(c_target));
}

void CKBXSampleView::ZoomTo(double i_startFactor, double i_endFactor)
{
    const ZebDataBounds target = VisibleRegion().Get(c_target);
    // Each end is scaled from position 0, not from the middle: -1000 to 44100 with both factors
    // 0.5 gives -500 to 22050. An end at 0 stays there.
    AnimateRegion(ZebDataBounds{int64_t(std::trunc(double(target.m_start) * i_startFactor)),
                                int64_t(std::trunc(double(target.m_end) * i_endFactor))},
                  0.0f);
}

// The play button has no index; it goes with m_hover. Unknown indices give null, which MoveControl
// and ResizeControl skip.
QGfxView* CKBXSampleView::Control(int32_t i_index) const
{
    switch (i_index) {
    case e_channelsText: return m_channelsText;
    case e_nameButton: return m_nameButton;
    case e_hover: return m_hover;
    case e_rmsText: return m_rmsText;
    case e_offsetText: return m_offsetText;
    default: return nullptr;
    }
}

void CKBXSampleView::MoveControl(int32_t i_index, const QGfxPointF& i_point)
{
    if (QGfxView* control = Control(i_index)) {
        // The margins from CreateControlRow are overwritten before the control is placed, and
        // nothing here sets them again; ResizeControl does the same.
        control->SetBindMargins(-1, -1, -1, -1);
        control->MoveTo(i_point);
    }
}

void CKBXSampleView::ResizeControl(int32_t i_index, const QGfxSizeF& i_size)
{
    if (QGfxView* control = Control(i_index)) {
        control->SetBindMargins(-1, -1, -1, -1);
        control->SetSize(i_size.width, i_size.height);
    }
}

void CKBXSampleView::UpdateInfoText(const EpMessage<4096>& i_message)
{
    // A copy, because the lookups need a non-const message: Find selects the entry that the
    // following GetFound call reads.
    EpMessage<4096> message(i_message);
    char text[64];
    if (message.IsNamed("Path")) {
        m_path = TextEntry(message, "path");
        m_displayName = TextEntry(message, "displayPath");
        if (m_nameButton != nullptr) {
            m_nameButton->SetText(m_displayName, true);
            m_nameButton->Show(0.0f);
        }
    } else if (message.IsNamed("Channels")) {
        const bool stereo = message.Find("isStereo") && message.GetFoundBool(false);
        if (m_channelsText != nullptr)
            m_channelsText->SetText(stereo ? "stereo" : "mono", true);
    } else if (message.IsNamed("Offset")) {
        const int32_t offset = message.Find("offset") ? message.GetFoundInt32(0) : 0;
        // The number is padded to three places. The text is only set here; a press without a stack
        // shows it and the release fades it out.
        std::snprintf(text, sizeof text, "offset: %3d", int(offset));
        if (m_offsetText != nullptr)
            m_offsetText->SetText(text, true);
    } else if (message.IsNamed("RMS")) {
        const float value = message.Find("value") ? message.GetFoundFloat(0.0f) : 0.0f;
        // Two decimals, so 0.256 reads 0.26; even the longest float needs 43 characters with its
        // sign and fits the buffer.
        std::snprintf(text, sizeof text, "%.2f", double(value));
        if (m_rmsText != nullptr) {
            m_rmsText->SetText(text, true);
            m_rmsText->Show(0.0f);
        }
    } else if (message.IsNamed("ClearAll")) {
        // Blanks the texts only; the sample, its source and the region stay.
        for (QGfxText* view : {static_cast<QGfxText*>(m_nameButton), m_channelsText, m_offsetText, m_rmsText})
            if (view != nullptr)
                view->SetText(" ", true);
    }
}

void CKBXSampleView::UpdateControlRow()
{
    if (m_nameButton == nullptr || m_hover == nullptr)
        return;
    // With a name button 15 high the limit is 27. It follows the button's height, so resizing the
    // button moves it.
    const bool tall = GetSize(c_target).height > c_controlRowHeights * m_nameButton->GetSize(c_target).height;
    m_nameButton->SetEnabled(tall, 0.8f);
    m_hover->SetEnabled(tall, 0.4f);
    m_hover->SetShown(tall);
}

// ---- Mouse ------------------------------------------------------------------------------

bool CKBXSampleView::OnMouseDown(const QGfxCanvasEvent& i_event)
{
    m_pressed = true;
    // A row keeps its stack for the whole gesture: a drag lifts it out.
    m_pressStack = Stack();
    if (m_pressStack != nullptr || m_client == nullptr)
        return true;
    const bool shift = (i_event.modifiers & QGfxCanvasEvent::e_shift) != 0;
    m_offsetDrag = true;
    m_client->SetZoomToHit(true);
    if ((i_event.modifiers & QGfxCanvasEvent::e_option) != 0)
        m_client->ResetOffset(shift);
    else
        m_client->NudgeOffset(0, 0, shift);
    m_lastX = i_event.x;
    m_lastY = i_event.y;
    if (m_offsetText != nullptr)
        m_offsetText->Show(0.0f);
    Invalidate();
    return true;
}

void CKBXSampleView::OnMouseDrag(const QGfxCanvasEvent& i_event)
{
    // Tests the stack of the press, not the present parent, so requests go on after the row has
    // been lifted out.
    if (m_pressStack != nullptr) {
        PostRequest(QGfxViewRequest(m_pressStack, EpMessage<4096>(), this));
        return;
    }
    // With Option held, the offset reset at the press is left alone.
    if (m_client == nullptr || (i_event.modifiers & QGfxCanvasEvent::e_option) != 0)
        return;
    const bool shift = (i_event.modifiers & QGfxCanvasEvent::e_shift) != 0;
    // Counted from the last event and cut to whole units: 10 to 13.7 nudges by 3.
    m_client->NudgeOffset(int32_t(std::trunc(i_event.x - m_lastX)), 0, shift);
    m_lastX = i_event.x;
    m_lastY = i_event.y;
    Invalidate();
}

void CKBXSampleView::OnMouseUp(const QGfxCanvasEvent&)
{
    // A row lifted out by its drag is over no stack now and gives no click.
    CKbxSampleStack* stack = Stack();
    const bool row = m_pressStack != nullptr;
    m_pressStack = nullptr;
    if (!row && m_client != nullptr) {
        m_offsetDrag = false;
        m_client->SetZoomToHit(false);
        m_client->NudgeOffset(0, 0, true);
        if (m_offsetText != nullptr) {
            auto* fade = new QGfxAnimator_FadeOut(c_offsetFadeSeconds, 0);
            // An animator that was not started is still owned here and must be deleted.
            if (!m_offsetText->StartAnimator(fade))
                delete fade;
        }
    }
    // Members are used after the signal, so a handler must not delete this row.
    if (row && stack != nullptr && m_pressed)
        stack->SignalRowClicked().emit(stack, this);
    m_pressed = false;
    Invalidate();
}

void CKBXSampleView::Draw(QGfxPainter& i_painter, const QGfxDirtyArea& i_dirty)
{
    QGfxWaveform::Draw(i_painter, i_dirty);
    const ZebDataBounds target = VisibleRegion().Get(c_target);
    if (!m_offsetDrag || m_client == nullptr || !(target.m_start < target.m_end))
        return;
    // The current region keeps the line aligned with the waveform as drawn. A position outside it
    // gives column -1, so x is -0.5, left of the first column.
    const int32_t column = PositionToColumn(m_client->GetPreRoll(), c_current);
    const float x = float(column) + 0.5f;
    i_painter.SetColor(c_hitMarkerColor);
    i_painter.DrawLine(QGfxPointF(x, 0.5f), QGfxPointF(x, GetSize(c_current).height - 1.0f));
}
