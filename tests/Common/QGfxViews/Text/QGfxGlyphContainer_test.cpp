// The glyph list and its iterators: marks, dead records, walks over breaks.
#include "Common/QGfxViews/Text/QGfxGlyphContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

#include "Common/QGfxViews/Text/QGfxGlyphIterator.h"
#include "Common/QGfxViews/Text/QGfxRecordedGlyphContainer.h"

namespace {

// Text in a compact notation: '|' a hard break, '~' a soft break.
uint32_t CodeFor(char i_c)
{
    // '|' and '~' stand for breaks here, so no test text can hold them as plain characters.
    if (i_c == '|')
        return c_glyphHardBreak;
    if (i_c == '~')
        return c_glyphSoftBreak;
    // The step through uint8_t matters where char is signed: a char of -1 would otherwise widen to
    // 0xFFFFFFFF, which is one of the marks.
    return uint32_t(uint8_t(i_c));
}

// Inserting puts a glyph before the iterator and leaves the iterator where it is, so the
// characters come out in the order of the text. In a list that already has text they go in front
// of it.
void Fill(QGfxGlyphContainer& io_list, const std::string& i_text)
{
    QGfxGlyphIterator at(io_list);
    for (char c : i_text)
        io_list.Insert(at, QGfxGlyph(CodeFor(c)));
}

// The live glyphs in the same notation, the end-of-text mark as '$'.
std::string Live(QGfxGlyphContainer& i_list)
{
    std::string text;
    QGfxGlyphIterator it(i_list);
    QGfxGlyph* glyph = nullptr;
    // Next hands out the glyph it stands on and then moves on. The end-of-text mark is handed out
    // too, so '$' closes the result for every list, even an empty one.
    while (it.Next(glyph)) {
        switch (glyph->m_code) {
        case c_glyphHardBreak: text += '|'; break;
        case c_glyphSoftBreak: text += '~'; break;
        case c_glyphEndOfText: text += '$'; break;
        default: text += char(glyph->m_code); break;
        }
    }
    return text;
}

// An iterator on the first live glyph with code i_c.
QGfxGlyphIterator At(QGfxGlyphContainer& i_list, char i_c)
{
    // If no live glyph has the code, the iterator ends past the mark, where it must not be
    // dereferenced. The loop tests IsAtEnd first for the same reason.
    QGfxGlyphIterator it(i_list);
    while (!it.IsAtEnd() && it->m_code != CodeFor(i_c))
        it.Next();
    return it;
}

} // namespace

// Even an empty text has one node, the mark. Previous on the first glyph fails and stays there,
// while Next hands out the mark and then stands past it, where a further Next fails.
TEST(QGfxGlyphContainer, NewListHoldsOnlyTheEndOfTextMark)
{
    QGfxGlyphContainer list;
    EXPECT_EQ(list.NodeCount(), 1u);
    EXPECT_FALSE(list.IsModified());
    QGfxGlyphIterator it(list);
    ASSERT_TRUE(it.IsValid());
    EXPECT_TRUE(it->IsEndOfText());
    EXPECT_TRUE(it->IsAlive());
    EXPECT_EQ(it->m_advance, 0);
    EXPECT_FALSE(it.Previous());
    EXPECT_TRUE(it->IsEndOfText());
    EXPECT_FALSE(it.PastNextBreak());
    QGfxGlyph* glyph = nullptr;
    EXPECT_TRUE(it.Next(glyph));
    EXPECT_TRUE(glyph->IsEndOfText());
    EXPECT_TRUE(it.IsAtEnd());
    EXPECT_FALSE(it.Next(glyph));

    EXPECT_FALSE(QGfxGlyphIterator().IsValid());
}

// The marks are the three highest 32-bit values, well above 0x10FFFF, the last Unicode code point,
// so no character can be taken for one. 0xFFFFFFFC is the first value below them.
TEST(QGfxGlyphContainer, SpecialCodesAreTheThreeMarks)
{
    EXPECT_TRUE(QGfxGlyph::IsSpecialCode(0xFFFFFFFFu));
    EXPECT_TRUE(QGfxGlyph::IsSpecialCode(0xFFFFFFFEu));
    EXPECT_TRUE(QGfxGlyph::IsSpecialCode(0xFFFFFFFDu));
    EXPECT_FALSE(QGfxGlyph::IsSpecialCode(0xFFFFFFFCu));
    EXPECT_FALSE(QGfxGlyph::IsSpecialCode(0));
    EXPECT_FALSE(QGfxGlyph::IsSpecialCode('\n'));
    EXPECT_FALSE(QGfxGlyph::IsSpecialCode(0x10FFFF));
}

TEST(QGfxGlyphContainer, InsertsAtOneIteratorComeOutInOrder)
{
    QGfxGlyphContainer list;
    QGfxGlyphIterator at(list);
    for (char c : std::string("abc"))
        list.Insert(at, QGfxGlyph(uint32_t(c)));
    EXPECT_TRUE(list.IsModified());
    EXPECT_TRUE(at->IsEndOfText());  // still on the glyph it stood on
    EXPECT_EQ(Live(list), "abc$");

    QGfxGlyphIterator middle = At(list, 'b');
    // Both go in before b, the second after the first: a, x, y, b, c. The iterator stays on b
    // throughout.
    list.Insert(middle, QGfxGlyph('x'));
    list.Insert(middle, QGfxGlyph('y'));
    EXPECT_EQ(middle->m_code, uint32_t('b'));
    EXPECT_EQ(Live(list), "axybc$");

    list.ClearModified();
    EXPECT_FALSE(list.IsModified());
}

// Erase marks the record as dead, keeps it linked and moves the iterator to the next live glyph.
// The count therefore stays at 5, four letters and the mark, while walks in both directions pass
// over b and c.
TEST(QGfxGlyphContainer, ErasedGlyphsStayDeadAndAreSkipped)
{
    QGfxGlyphContainer list;
    Fill(list, "abcd");
    QGfxGlyphIterator b = At(list, 'b');
    QGfxGlyphIterator d = At(list, 'd');
    // Fill has set the flag already, so it has to be cleared for the check after Erase to mean
    // anything.
    list.ClearModified();
    ASSERT_TRUE(list.Erase(b));
    EXPECT_TRUE(list.IsModified());
    EXPECT_EQ(b->m_code, uint32_t('c'));  // moved on to the next live glyph
    ASSERT_TRUE(list.Erase(b));
    EXPECT_TRUE(b == d);
    EXPECT_EQ(list.NodeCount(), 5u);  // dead records stay linked
    EXPECT_EQ(Live(list), "ad$");

    // Stepping back from d skips the dead records.
    ASSERT_TRUE(d.Previous());
    EXPECT_EQ(d->m_code, uint32_t('a'));
    EXPECT_FALSE(d.Previous());
    EXPECT_EQ(d->m_code, uint32_t('a'));

    // Assign copies only the live glyphs.
    QGfxGlyphContainer copy;
    Fill(copy, "zz");
    // Assign replaces the "zz" and does not append to it: a, d and the mark make 3 nodes.
    copy.Assign(list);
    EXPECT_EQ(Live(copy), "ad$");
    EXPECT_EQ(copy.NodeCount(), 3u);
    EXPECT_TRUE(copy.BreakStack().empty());
}

TEST(QGfxGlyphContainer, EraseRefusesTheBoundaryAndTheEndOfTextMark)
{
    QGfxGlyphContainer list;
    Fill(list, "a");
    QGfxGlyphIterator it(list);
    ASSERT_TRUE(list.Erase(it));
    EXPECT_TRUE(it->IsEndOfText());
    EXPECT_FALSE(list.Erase(it));  // the mark is the last position and stays
    EXPECT_EQ(Live(list), "$");
    it.Next();
    ASSERT_TRUE(it.IsAtEnd());
    EXPECT_FALSE(list.Erase(it));

    QGfxGlyphIterator invalid;
    EXPECT_FALSE(list.Erase(invalid));
    // An insertion at an invalid iterator, or at one of another list, is ignored; both lists are
    // unchanged at the end.
    list.Insert(invalid, QGfxGlyph('q'));
    QGfxGlyphContainer other;
    QGfxGlyphIterator foreign(other);
    list.Insert(foreign, QGfxGlyph('q'));
    EXPECT_EQ(Live(list), "$");
    EXPECT_EQ(Live(other), "$");
}

// Compared in both directions, because either list may be the one that runs out first, as with
// "ab" and "abc".
TEST(QGfxGlyphContainer, EqualsComparesCharactersAndIgnoresMarks)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"ab", "a~b", true},    {"a|b", "ab", true}, {"", "~|~", true}, {"ab", "ac", false},
        {"ab", "abc", false},   {"abc", "ab", false}, {"", "a", false},
    };
    for (const Case& c : cases) {
        QGfxGlyphContainer a, b;
        Fill(a, c.a);
        Fill(b, c.b);
        EXPECT_EQ(a.Equals(b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(b.Equals(a), c.equal) << c.b << " / " << c.a;
    }
    // Dead glyphs do not count.
    QGfxGlyphContainer a, b;
    Fill(a, "axb");
    Fill(b, "ab");
    QGfxGlyphIterator x = At(a, 'x');
    a.Erase(x);
    EXPECT_TRUE(a.Equals(b));
}

// Going back, a walk that finds no break answers false and stops on the boundary before the first
// glyph. Going forward, PastNextBreak lands on the glyph after the break, and if there is none it
// answers false and does not move.
TEST(QGfxGlyphIterator, WalksBackToBreaks)
{
    QGfxGlyphContainer list;
    Fill(list, "ab|cd~ef");
    {
        QGfxGlyphIterator it = At(list, 'f');
        ASSERT_TRUE(it.PreviousBreak());
        EXPECT_TRUE(it->IsSoftBreak());
        // From a break, the walk starts at the glyph before it.
        ASSERT_TRUE(it.PreviousBreak());
        EXPECT_TRUE(it->IsHardBreak());
        EXPECT_FALSE(it.PreviousBreak());
        EXPECT_TRUE(it.IsAtBegin());
        EXPECT_FALSE(it.PreviousBreak());
        EXPECT_TRUE(it.IsAtBegin());
    }
    {
        QGfxGlyphIterator it = At(list, 'f');
        ASSERT_TRUE(it.PreviousHardBreak());  // soft breaks are passed over
        EXPECT_TRUE(it->IsHardBreak());
        ASSERT_TRUE(it.PastNextBreak());
        EXPECT_EQ(it->m_code, uint32_t('c'));
    }
    {
        // The break the iterator stands on counts as the next one.
        QGfxGlyphIterator it = At(list, '|');
        ASSERT_TRUE(it.PastNextBreak());
        EXPECT_EQ(it->m_code, uint32_t('c'));
        ASSERT_TRUE(it.PastNextBreak());
        EXPECT_EQ(it->m_code, uint32_t('e'));
        EXPECT_FALSE(it.PastNextBreak());  // the end-of-text mark comes first
        EXPECT_EQ(it->m_code, uint32_t('e'));
    }
    {
        // A dead break is no break.
        QGfxGlyphIterator soft = At(list, '~');
        // Changes the list that the blocks above share, so this block has to come after those that
        // need the soft break.
        list.Erase(soft);
        QGfxGlyphIterator it = At(list, 'f');
        ASSERT_TRUE(it.PreviousBreak());
        EXPECT_TRUE(it->IsHardBreak());
    }
    {
        // A break right before the end-of-text mark leads onto the mark.
        QGfxGlyphContainer tail;
        Fill(tail, "a|");
        QGfxGlyphIterator it(tail);
        ASSERT_TRUE(it.PastNextBreak());
        EXPECT_TRUE(it->IsEndOfText());
    }
}

// The failed walk leaves the iterator before the first glyph. Inserting there puts a and b at the
// start of the text, in the order of the calls, just as at a glyph.
TEST(QGfxGlyphIterator, InsertingAtTheBeginBoundaryStartsTheText)
{
    QGfxGlyphContainer list;
    Fill(list, "cd");
    QGfxGlyphIterator it = At(list, 'd');
    ASSERT_FALSE(it.PreviousHardBreak());
    ASSERT_TRUE(it.IsAtBegin());
    list.Insert(it, QGfxGlyph('a'));
    list.Insert(it, QGfxGlyph('b'));
    EXPECT_EQ(Live(list), "abcd$");
}

TEST(QGfxGlyphIterator, EqualityNeedsTheSamePositionInTheSameList)
{
    QGfxGlyphContainer one, two;
    Fill(one, "ab");
    EXPECT_TRUE(QGfxGlyphIterator(one) == QGfxGlyphIterator(one));
    EXPECT_FALSE(QGfxGlyphIterator(one) == QGfxGlyphIterator(two));
    QGfxGlyphIterator a(one), b(one);
    b.Next();
    EXPECT_FALSE(a == b);
    a.Next();
    EXPECT_TRUE(a == b);
}

// Purge frees the dead records, so an iterator standing on one has to be passed in; it is moved to
// the next live glyph, here from c to e. An iterator on a live glyph, such as kept, needs no
// mention. The count falls from 7 to 4: a, e, f and the mark.
TEST(QGfxGlyphContainer, PurgeUnlinksDeadRecordsAndKeepsIterators)
{
    QGfxGlyphContainer list;
    Fill(list, "abcdef");
    QGfxGlyphIterator kept = At(list, 'e');
    QGfxGlyphIterator onDead = At(list, 'c');
    QGfxGlyphIterator eraser = At(list, 'b');
    list.Erase(eraser);  // b
    list.Erase(eraser);  // c, where onDead stands
    list.Erase(eraser);  // d
    EXPECT_EQ(list.NodeCount(), 7u);

    list.Purge({&onDead});
    EXPECT_EQ(list.NodeCount(), 4u);
    EXPECT_EQ(Live(list), "aef$");
    EXPECT_EQ(kept->m_code, uint32_t('e'));
    EXPECT_TRUE(onDead == kept);
    ASSERT_TRUE(kept.Previous());
    EXPECT_EQ(kept->m_code, uint32_t('a'));
}

// In each round the caret steps back from the mark onto the new glyph, and Erase returns it to the
// mark. Without the Purge every round would leave a dead record behind, 20000 in the end, instead
// of the one node expected.
TEST(QGfxGlyphContainer, LongEditingSessionStaysBounded)
{
    QGfxRecordedGlyphContainer list;
    QGfxGlyphIterator caret(list);
    for (int i = 0; i < 20000; ++i) {
        list.Insert(caret, QGfxGlyph(uint32_t('a' + i % 26)));
        ASSERT_TRUE(caret.Previous());
        list.Erase(caret);  // typed and deleted again
        list.Purge({&caret});
    }
    EXPECT_EQ(list.NodeCount(), 1u);
    EXPECT_TRUE(caret->IsEndOfText());
}

TEST(QGfxRecordedGlyphContainer, BehavesAsThePlainListAndRecordsNothing)
{
    // The end of this test deletes the derived list through a pointer to its base, which is
    // undefined without a virtual destructor.
    static_assert(std::has_virtual_destructor_v<QGfxGlyphContainer>);
    QGfxRecordedGlyphContainer recorded;
    QGfxGlyphContainer plain;
    Fill(recorded, "a|b");
    Fill(plain, "a|b");
    QGfxGlyphIterator r = At(recorded, '|');
    QGfxGlyphIterator p = At(plain, '|');
    EXPECT_EQ(recorded.Erase(r), plain.Erase(p));
    EXPECT_EQ(Live(recorded), Live(plain));
    EXPECT_TRUE(recorded.Equals(plain));
    EXPECT_FALSE(recorded.IsRecording());
    EXPECT_TRUE(recorded.EditRecords().empty());

    // Deleted through its base, the whole object goes (the sanitizer build
    // reports anything left behind).
    std::unique_ptr<QGfxGlyphContainer> owner = std::make_unique<QGfxRecordedGlyphContainer>();
    Fill(*owner, "xyz");
    owner.reset();
}

// Each statement runs in a child process that has to stop with the given message. The first steps
// an iterator whose glyph another one erased; the second walks back from the begin boundary. On
// the first glyph, by contrast, Previous just answers false.
TEST(QGfxGlyphIteratorDeathTest, BrokenInvariantsStopTheProgram)
{
    // In this style the child starts the test program afresh instead of going on from a fork,
    // which also works when other threads are running. It has to be set before the first
    // EXPECT_DEATH.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            QGfxGlyphContainer list;
            Fill(list, "ab");
            QGfxGlyphIterator stale(list);
            QGfxGlyphIterator eraser(list);
            list.Erase(eraser);
            stale.Next();  // yields the glyph just erased
        },
        "failed assertion `\\(\\*m_iterator\\)\\.IsAlive\\(\\)'");
    EXPECT_DEATH(
        {
            QGfxGlyphContainer list;
            Fill(list, "ab");
            QGfxGlyphIterator it = At(list, 'b');
            it.PreviousHardBreak();  // stops on the begin boundary
            it.Previous();
        },
        "failed assertion `m_iterator != m_begin'");
}
