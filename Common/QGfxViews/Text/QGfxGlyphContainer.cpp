/*
 * Keeps the glyph records of a text in a linked list framed by two dead boundary nodes, with a
 * live end-of-text mark before the last one. Insert and Erase work at an iterator and refuse one
 * made for another list. Erase only clears m_alive, so nodes stay linked until Purge or Reset
 * frees them, and every walk over the text has to skip dead records.
 */
#include "Common/QGfxViews/Text/QGfxGlyphContainer.h"

#include <algorithm>
#include <iterator>

#include "Common/QGfxViews/Text/QGfxGlyphIterator.h"

namespace {

QGfxGlyph Boundary()
{
    QGfxGlyph glyph;
    glyph.m_alive = 0;  // never visited: the walks stop at the boundaries
    return glyph;
}

} // namespace

QGfxGlyphContainer::QGfxGlyphContainer()
{
    Reset();
}

QGfxGlyphContainer::~QGfxGlyphContainer() = default;

void QGfxGlyphContainer::Reset()
{
    m_list.clear();
    m_list.push_back(Boundary());
    m_list.push_back(QGfxGlyph(c_glyphEndOfText));
    m_list.push_back(Boundary());
    m_breakStack.clear();
}

void QGfxGlyphContainer::Insert(QGfxGlyphIterator& io_iterator, const QGfxGlyph& i_glyph)
{
    // Only positions of this list take glyphs; the text starts after the
    // begin boundary.
    if (!io_iterator.IsValid() || io_iterator.m_begin != BeginNode())
        return;
    // List insertion goes before the given node, so inserting at the begin boundary itself would
    // put the glyph outside the text.
    if (io_iterator.IsAtBegin())
        io_iterator.m_iterator = std::next(io_iterator.m_begin);
    m_modified = 1;
    m_list.insert(io_iterator.m_iterator, i_glyph);
}

bool QGfxGlyphContainer::Erase(QGfxGlyphIterator& io_iterator)
{
    if (!io_iterator.IsValid() || io_iterator.m_begin != BeginNode())
        return false;
    if (io_iterator.IsAtEnd() || io_iterator.IsAtBegin())
        return false;
    // The end-of-text mark is the text's last position and must stay.
    if (io_iterator->IsEndOfText())
        return false;
    m_modified = 1;
    io_iterator->m_alive = 0;
    // The erased node is still linked, so the search for the next live glyph can start from it.
    // The end-of-text mark guarantees that one is found.
    io_iterator.SeekLiveFrom(std::next(io_iterator.m_iterator));
    return true;
}

void QGfxGlyphContainer::Assign(const QGfxGlyphContainer& i_other)
{
    if (&i_other == this)
        return;
    Reset();
    // Inserting before this one fixed node keeps the source order and leaves the mark last.
    const Node mark = std::next(BeginNode());
    for (auto it = std::next(i_other.m_list.begin()); it != std::prev(i_other.m_list.end()); ++it) {
        if (it->IsAlive() && !it->IsEndOfText()) {
            m_list.insert(mark, *it);
            m_modified = 1;
        }
    }
}

bool QGfxGlyphContainer::Equals(const QGfxGlyphContainer& i_other) const
{
    // Dead records and marks are stepped over on both sides, so two texts that differ only in
    // their line breaks compare equal.
    auto skip = [](std::list<QGfxGlyph>::const_iterator it, std::list<QGfxGlyph>::const_iterator end) {
        while (it != end && (!it->IsAlive() || it->IsSpecial()))
            ++it;
        return it;
    };
    const auto endA = std::prev(m_list.end());
    const auto endB = std::prev(i_other.m_list.end());
    auto a = skip(std::next(m_list.begin()), endA);
    auto b = skip(std::next(i_other.m_list.begin()), endB);
    while (a != endA && b != endB) {
        if (a->m_code != b->m_code)
            return false;
        a = skip(std::next(a), endA);
        b = skip(std::next(b), endB);
    }
    return a == endA && b == endB;
}

void QGfxGlyphContainer::Purge(std::initializer_list<QGfxGlyphIterator*> i_keep)
{
    // The kept iterators move first, because the loop below frees the nodes they stand on.
    for (QGfxGlyphIterator* iterator : i_keep) {
        if (iterator != nullptr && iterator->IsValid() && iterator->m_begin == BeginNode() &&
            !iterator->IsAtBegin() && !iterator->IsAtEnd() && !(*iterator)->IsAlive())
            iterator->SeekLiveFrom(std::next(iterator->m_iterator));
    }
    std::erase_if(m_breakStack, [](const Node& node) { return !node->IsAlive(); });
    const Node end = EndNode();
    for (Node node = std::next(BeginNode()); node != end;) {
        if (node->IsAlive())
            ++node;
        else
            node = m_list.erase(node);
    }
}
