#pragma once
// The mouse pointer of an editor: its shape by kind, its visibility and
// warping it to a point of the editor window.
#include <cstdint>

class CXCursor {
public:
    explicit CXCursor(void* i_owner);
    virtual ~CXCursor();

    // Shows the kind's shape; remembers the kind when it is 1..16, else 1.
    virtual void SetCursor(uint32_t i_kind);
    virtual uint32_t GetCursor() const;
    // Act only on a change, so the desktop's hide count never nests.
    virtual void Show();
    virtual void Hide();
    // Moves the pointer to (h, v) of the editor window; the desktop's status.
    virtual int32_t WarpTo(int16_t i_h, int16_t i_v);

    bool IsVisible() const { return m_visible != 0; }
    // The desktop's cursor shape number shown for a kind (0 the arrow).
    static int32_t ThemeCursorForKind(uint32_t i_kind);

private:
    void* m_owner;  // the canvas or window that made the cursor
    uint32_t m_visible;
    uint32_t m_kind;
};
