#pragma once
// The glyph list: a doubly linked list of glyph records between a begin and
// an end boundary, with the end-of-text mark always last. Erasing only marks
// a record dead, so iterators held across edits stay usable; Purge unlinks
// the dead records at a point where no iterator stands on one.
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <list>
#include <vector>

#include "Common/QGfxViews/Text/QGfxGlyph.h"

class QGfxGlyphIterator;

class QGfxGlyphContainer {
public:
    using Node = std::list<QGfxGlyph>::iterator;

    QGfxGlyphContainer();
    virtual ~QGfxGlyphContainer();

    QGfxGlyphContainer(const QGfxGlyphContainer&) = delete;
    QGfxGlyphContainer& operator=(const QGfxGlyphContainer&) = delete;

    // Links a copy of i_glyph before the iterator's glyph; the iterator keeps
    // standing on that glyph, so inserts at one iterator come out in order.
    virtual void Insert(QGfxGlyphIterator& io_iterator, const QGfxGlyph& i_glyph);
    // Marks the iterator's glyph dead and moves it to the next live glyph;
    // false, changing nothing, when the iterator stands on the end boundary.
    virtual bool Erase(QGfxGlyphIterator& io_iterator);
    // Becomes a copy of i_other's live text (this list's own end-of-text mark
    // stays last); iterators into this list no longer stand on its glyphs.
    virtual void Assign(const QGfxGlyphContainer& i_other);
    // Whether both lists hold the same characters, marks ignored.
    virtual bool Equals(const QGfxGlyphContainer& i_other) const;

    // Back to the three initial nodes; iterators into the list are void.
    void Reset();

    // Unlinks every dead record. Iterators on live glyphs stay valid; each
    // iterator given here that stands on a dead glyph moves to the next live
    // one first. Any other iterator on a dead glyph is void afterwards.
    void Purge(std::initializer_list<QGfxGlyphIterator*> i_keep = {});

    bool IsModified() const { return m_modified != 0; }
    void ClearModified() { m_modified = 0; }

    // The break candidates of the current wrap pass; empty outside layout.
    std::vector<Node>& BreakStack() { return m_breakStack; }

    // Every record between the boundaries, dead ones included.
    size_t NodeCount() const { return m_list.size() - 2; }

    Node BeginNode() { return m_list.begin(); }
    Node EndNode() { return std::prev(m_list.end()); }

private:
    friend class QGfxGlyphIterator;

    std::list<QGfxGlyph> m_list;
    std::vector<Node> m_breakStack;
    uint8_t m_modified = 0;
};
