/*
 * Lays views out in a row or column by computing a target frame for each and sliding it there with
 * an animator. Insert records a view's extent in the view's own message, and Relayout works from
 * those records, not from present sizes, so views squeezed by a small stack regain their extent
 * when it grows. The order lives in m_stacked, separately from the child list, and Relayout drops
 * entries whose parent is no longer the stack.
 */
#include "Common/QGfxViews/QGfxStack.h"

#include "Common/QGfx/QGfxAnimator_Position.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
bool HasRecordedSize(QGfxView* i_view, int32_t& o_size)
{
    EpMessage<4096>& message = i_view->GetMessage();
    if (!message.Find(QGfxStack::c_originalSizeKey))
        return false;
    // Only an 'i' entry with one value counts; two different defaults tell
    // a real value from a mismatch.
    const int32_t a = message.GetFoundInt32(0);
    // When no usable number is found, the two calls give back their defaults, 0 and -1, which
    // differ. A stored 0 answers 0 twice and so counts as a size.
    const int32_t b = message.GetFoundInt32(-1);
    if (a != b)
        return false;
    o_size = a;
    return true;
}

// Drops the fraction and limits the result to the int32 range, since converting a double outside
// it is undefined. The negated test also catches not a number, which gives 0.
int32_t Truncate(double i_value)
{
    if (!(i_value > -2147483648.0))
        return i_value != i_value ? 0 : INT32_MIN;
    if (!(i_value < 2147483647.0))
        return INT32_MAX;
    return static_cast<int32_t>(i_value);
}
} // namespace

QGfxStack::QGfxStack(int32_t i_orientation, int32_t i_spacing, const QAttributes& i_attributes)
    : QGfxView(i_attributes), m_orientation(i_orientation), m_spacing(i_spacing)
{
}

int32_t QGfxStack::RecordedSize(QGfxView* i_view)
{
    int32_t size = 0;
    if (i_view != nullptr && HasRecordedSize(i_view, size))
        return size;
    return 0;
}

void QGfxStack::OnResize(int i_which)
{
    // Relayout measures the target bounds, so a change of another kind of bounds needs no new
    // layout.
    if (i_which == c_target)
        Relayout();
}

QGfxView* QGfxStack::InsertFirst(QGfxView* i_view)
{
    return Insert(i_view, true);
}

QGfxView* QGfxStack::Append(QGfxView* i_view)
{
    return Insert(i_view, false);
}

QGfxView* QGfxStack::Insert(QGfxView* i_view, bool i_atStart)
{
    if (i_view == nullptr)
        return nullptr;
    const QGfxRectF bounds = i_view->GetBounds(c_target);
    // A view without a size of its own adds nothing to the stack's length,
    // so it never shrinks the views stacked beside it.
    const float extent = m_orientation == e_vertical ? bounds.Height() : bounds.Width();
    int32_t size = Truncate(extent);
    int32_t recorded = 0;
    // An earlier record wins over the present extent, which a previous layout may have shrunk.
    if (HasRecordedSize(i_view, recorded))
        size = recorded;
    else
        i_view->GetMessage().AddInt32(c_originalSizeKey, size);

    QGfxRectF frame = i_view->GetFrame(c_target);
    if (frame == QGfxRectF())
        frame = GetBounds(c_target);
    AddChild(frame, i_view);

    // A view already in the order keeps its place: InsertFirst moves it to the front only after a
    // Remove.
    if (std::find(m_stacked.begin(), m_stacked.end(), i_view) == m_stacked.end())
    {
        if (i_atStart)
            m_stacked.insert(m_stacked.begin(), i_view);
        else
            m_stacked.push_back(i_view);
    }
    Relayout();
    return i_view;
}

void QGfxStack::Remove(QGfxView* i_view)
{
    auto place = std::find(m_stacked.begin(), m_stacked.end(), i_view);
    if (place == m_stacked.end())
        return;
    m_stacked.erase(place);
    Relayout();
}

QGfxView* QGfxStack::GetStacked(std::size_t i_index) const
{
    return i_index < m_stacked.size() ? m_stacked[i_index] : nullptr;
}

// Calls into each entry, so a stacked view must still be alive here.
void QGfxStack::Relayout()
{
    if (m_stacked.empty())
        return;
    // Members that have left the tree below the stack no longer take a place.
    m_stacked.erase(std::remove_if(m_stacked.begin(), m_stacked.end(),
                                   [this](QGfxView* i_view) { return i_view->GetParent() != this; }),
                    m_stacked.end());
    if (m_stacked.empty())
        return;
    const bool horizontal = m_orientation == e_horizontal;
    double total = 0.0;
    for (QGfxView* view : m_stacked)
        total += RecordedSize(view);
    const double count = static_cast<double>(m_stacked.size());
    const double gaps = (count - 1.0) * m_spacing;
    const QGfxRectF own = GetBounds(c_target);
    const double available = Truncate(horizontal ? own.Width() : own.Height());
    double scale = 1.0;
    // Three views of 100 with spacing 10 need 320. With 170 available, the scale is (170 - 20) /
    // 300 = 0.5, which places views of 50 at 0, 60 and 120. Using count as the floor keeps the
    // scale positive when the gaps alone fill the stack, and the test for a zero total avoids
    // dividing by it.
    if (total != 0.0 && available < gaps + total)
        scale = std::max(available - gaps, count) / total;

    double offset = 0.0;
    for (QGfxView* view : m_stacked)
    {
        const int32_t extent = Truncate(RecordedSize(view) * scale);
        const QGfxRectF bounds = view->GetBounds(c_target);
        const float at = static_cast<float>(offset);
        const QGfxRectF frame = horizontal
                                    ? QGfxRectF(at, 0.0f, at + static_cast<float>(extent), bounds.bottom)
                                    : QGfxRectF(0.0f, at, bounds.right, at + static_cast<float>(extent));
        auto* animator = new QGfxAnimator_Position(frame, c_slideSeconds, 0);
        // A refused animator still belongs to this method, so it is freed here.
        if (!view->StartAnimator(animator))
            delete animator;
        offset += Truncate(static_cast<double>(extent) + m_spacing);
    }
}
