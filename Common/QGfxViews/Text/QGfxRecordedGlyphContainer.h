#pragma once
// The text engine's glyph list. It carries a recording switch and an edit
// record list for an edit history; the engine keeps no history, so the switch
// stays off, the record list stays empty and inserting and erasing behave as
// the plain list's.
#include <vector>

#include "Common/QGfxViews/Text/QGfxGlyphContainer.h"

class QGfxRecordedGlyphContainer : public QGfxGlyphContainer {
public:
    struct SEditRecord {
        bool m_insert = false;
        QGfxGlyph m_glyph;
    };

    QGfxRecordedGlyphContainer();
    ~QGfxRecordedGlyphContainer() override;

    void Insert(QGfxGlyphIterator& io_iterator, const QGfxGlyph& i_glyph) override;
    bool Erase(QGfxGlyphIterator& io_iterator) override;

    bool IsRecording() const { return m_recording; }
    const std::vector<SEditRecord>& EditRecords() const { return m_editRecords; }

private:
    bool m_recording = false;
    std::vector<SEditRecord> m_editRecords;
};
