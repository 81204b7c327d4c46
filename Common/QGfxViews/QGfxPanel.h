#pragma once
// A stack of pages addressed by an integer index, one shown at a time. A
// page is made, as large as the panel and bound to all four of its edges,
// on first request. Pages switch at once (ShowPage) or by fading the old
// page out and then the new one in (FadeToPage). Setting the panel's step
// fades to that page, so a panel can be bound to a stepped control. It
// draws nothing itself; its pages are children of the view tree, which
// owns them.
#include "Common/QGfx/QGfxView.h"

#include <cstdint>
#include <map>

class QGfxPanel : public QGfxView
{
public:
    static constexpr float c_fadeSeconds = 0.2f;

    explicit QGfxPanel(const QAttributes& i_attributes);
    ~QGfxPanel() override;

    void SetStep(int32_t i_step) override;

    // Hides the current page, shows the page under the index at once.
    void ShowPage(int32_t i_index);
    // Fades the current page out, then the page under the index in.
    void FadeToPage(int32_t i_index);
    int32_t GetCurrentPage() const { return m_currentPage; }
    // The page under the index, made hidden when there is none yet.
    QGfxView* GetPage(int32_t i_index);

private:
    // The page stored under the index, or null; an empty entry is left for
    // a missing one.
    QGfxView* FindPage(int32_t i_index);

    std::map<int32_t, QGfxView*> m_pages;
    int32_t m_currentPage = 0;
};
