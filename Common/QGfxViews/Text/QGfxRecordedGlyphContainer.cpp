/*
 * Adds an optional log of inserted and erased glyphs in front of the plain list's editing, which
 * does the actual work.
 */
#include "Common/QGfxViews/Text/QGfxRecordedGlyphContainer.h"

#include "Common/QGfxViews/Text/QGfxGlyphIterator.h"

QGfxRecordedGlyphContainer::QGfxRecordedGlyphContainer() = default;

QGfxRecordedGlyphContainer::~QGfxRecordedGlyphContainer() = default;

void QGfxRecordedGlyphContainer::Insert(QGfxGlyphIterator& io_iterator, const QGfxGlyph& i_glyph)
{
    if (m_recording)
        m_editRecords.push_back({true, i_glyph});
    QGfxGlyphContainer::Insert(io_iterator, i_glyph);
}

bool QGfxRecordedGlyphContainer::Erase(QGfxGlyphIterator& io_iterator)
{
    // The glyph is copied before the base call, which moves the iterator on to the next live one.
    if (m_recording && io_iterator.IsValid() && !io_iterator.IsAtEnd() && !io_iterator.IsAtBegin())
        m_editRecords.push_back({false, *io_iterator});
    return QGfxGlyphContainer::Erase(io_iterator);
}
