#pragma once
// A container that stacks views one after another along one axis with a
// fixed spacing. Stacked views keep the extent they had when first stacked
// while they fit; when they do not, all shrink by one common factor. They
// slide to their places over a tenth of a second whenever the order, the
// stack's size or a member changes. Stacked views are children of the stack.
#include "Common/QGfx/QGfxView.h"

#include <cstdint>
#include <vector>

class QGfxStack : public QGfxView
{
public:
    static constexpr int32_t e_vertical = 1;
    static constexpr int32_t e_horizontal = 2;
    // Where a stacked view keeps the extent it had when first stacked.
    static constexpr const char* c_originalSizeKey = "qgfxstack.originalSize";
    static constexpr float c_slideSeconds = 0.1f;

    QGfxStack(int32_t i_orientation, int32_t i_spacing, const QAttributes& i_attributes);

    void OnResize(int i_which) override;
    void Relayout() override;

    QGfxView* InsertFirst(QGfxView* i_view);
    QGfxView* Append(QGfxView* i_view);
    // Takes the view out of the order; it stays a child of the stack.
    void Remove(QGfxView* i_view);
    QGfxView* GetStacked(std::size_t i_index) const;
    std::size_t GetStackedCount() const { return m_stacked.size(); }

    // The recorded extent of a view, 0 when it has none.
    static int32_t RecordedSize(QGfxView* i_view);

private:
    QGfxView* Insert(QGfxView* i_view, bool i_atStart);

    int32_t m_orientation;
    int32_t m_spacing;
    std::vector<QGfxView*> m_stacked;
};
