#pragma once
// A position in a glyph list, copied by value. Every step skips dead
// records; a fresh iterator stands on the first live glyph (the end-of-text
// mark when the text is empty). A default one is invalid.
#include <cstdint>

#include "Common/QGfxViews/Text/QGfxGlyphContainer.h"

class QGfxGlyphIterator {
public:
    using Node = QGfxGlyphContainer::Node;

    QGfxGlyphIterator() = default;
    explicit QGfxGlyphIterator(QGfxGlyphContainer& i_container);

    bool IsValid() const { return m_valid != 0; }
    void Invalidate() { m_valid = 0; }

    QGfxGlyph& operator*() const { return *m_iterator; }
    QGfxGlyph* operator->() const { return &*m_iterator; }

    // On the boundaries (which hold no glyph of the text).
    bool IsAtBegin() const { return m_iterator == m_begin; }
    bool IsAtEnd() const { return m_iterator == m_end; }

    // Yields the current glyph and advances to the next live one; false at
    // the end boundary.
    bool Next(QGfxGlyph*& o_glyph);
    bool Next();
    // Steps back to the previous live glyph; false, unmoved, when only the
    // begin boundary lies behind.
    bool Previous();
    // Walks back from the glyph before this one to the nearest live hard
    // break (PreviousBreak: hard or soft) and stops on it; false when it
    // reaches the begin boundary instead, where it then stands.
    bool PreviousHardBreak();
    bool PreviousBreak();
    // Walks forward (from this glyph on) to the next hard or soft break and
    // on to the live glyph after it; false, unmoved, when the end-of-text
    // mark comes first.
    bool PastNextBreak();

    bool operator==(const QGfxGlyphIterator& i_other) const
    {
        return m_begin == i_other.m_begin && m_iterator == i_other.m_iterator && m_end == i_other.m_end;
    }

    Node Current() const { return m_iterator; }

private:
    friend class QGfxGlyphContainer;

    bool PreviousMatching(bool i_softToo);
    // Moves to the first live node after i_from, or the end boundary.
    void SeekLiveFrom(Node i_from);

    uint8_t m_valid = 0;
    Node m_begin{};
    Node m_iterator{};
    Node m_end{};
};
