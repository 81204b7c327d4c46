/*
 * Steps a position through the live glyphs of a list by walking its nodes and passing over dead
 * ones. Forward steps end on the end boundary, while Previous stays on the first live glyph. The
 * break searches let the text engine move by whole lines, and they compare nodes only with the
 * boundaries captured at construction.
 */
#include "Common/QGfxViews/Text/QGfxGlyphIterator.h"

#include <iterator>

#include "Common/QPlugIn/QAssert.h"

QGfxGlyphIterator::QGfxGlyphIterator(QGfxGlyphContainer& i_container)
    : m_valid(1), m_begin(i_container.BeginNode()), m_iterator(m_begin), m_end(i_container.EndNode())
{
    SeekLiveFrom(std::next(m_begin));
}

void QGfxGlyphIterator::SeekLiveFrom(Node i_from)
{
    Node node = i_from;
    while (node != m_end && !node->IsAlive())
        ++node;
    m_iterator = node;
}

bool QGfxGlyphIterator::Next(QGfxGlyph*& o_glyph)
{
    if (m_iterator == m_end)
        return false;
    QASSERT((*m_iterator).IsAlive());
    o_glyph = &*m_iterator;
    // The position moves on before the caller sees the glyph, so o_glyph lies behind the iterator
    // on return.
    SeekLiveFrom(std::next(m_iterator));
    return true;
}

bool QGfxGlyphIterator::Next()
{
    QGfxGlyph* glyph = nullptr;
    return Next(glyph);
}

bool QGfxGlyphIterator::Previous()
{
    QASSERT(m_iterator != m_begin);
    Node node = std::prev(m_iterator);
    while (node != m_begin && !node->IsAlive())
        --node;
    if (node == m_begin)
        return false;
    m_iterator = node;
    return true;
}

bool QGfxGlyphIterator::PreviousMatching(bool i_softToo)
{
    if (m_iterator == m_begin)
        return false;
    Node node = std::prev(m_iterator);
    for (; node != m_begin; --node) {
        // A dead break no longer separates lines and must not stop the search.
        if (node->IsAlive() && (node->IsHardBreak() || (i_softToo && node->IsSoftBreak())))
            break;
    }
    m_iterator = node;
    return node != m_begin;
}

bool QGfxGlyphIterator::PreviousHardBreak()
{
    return PreviousMatching(false);
}

bool QGfxGlyphIterator::PreviousBreak()
{
    return PreviousMatching(true);
}

bool QGfxGlyphIterator::PastNextBreak()
{
    // The begin boundary is no glyph, so a search from there starts at the first node after it.
    Node node = m_iterator == m_begin ? std::next(m_begin) : m_iterator;
    for (; node != m_end; ++node) {
        if (!node->IsAlive())
            continue;
        if (node->IsEndOfText())
            return false;
        if (node->IsBreak()) {
            SeekLiveFrom(std::next(node));
            return true;
        }
    }
    return false;
}
