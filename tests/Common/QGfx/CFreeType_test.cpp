// The font manager against FreeType used directly on the same font files.
#include "Common/QGfx/CFreeType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "Platform/Gestalt.h"

namespace {

// FreeType opened on its own, without the cache subsystem: the reference the
// manager's answers are checked against.
class ReferenceFace {
public:
    // A constructor cannot use ASSERT, which returns a value-less result, so failures are only
    // recorded here. Face() then stays null and the tests that use it check for that before
    // reading through it.
    ReferenceFace(const std::string& i_path, int32_t i_pixels)
    {
        EXPECT_EQ(FT_Init_FreeType(&m_library), 0);
        EXPECT_EQ(FT_New_Face(m_library, i_path.c_str(), 0, &m_face), 0) << i_path;
        if (m_face != nullptr) {
            FT_Select_Charmap(m_face, FT_ENCODING_UNICODE);
            FT_Set_Pixel_Sizes(m_face, FT_UInt(i_pixels), FT_UInt(i_pixels));
        }
    }
    // The face goes first: FT_Done_FreeType also destroys the faces of its library, so a later
    // FT_Done_Face would work on a dead one.
    ~ReferenceFace()
    {
        if (m_face != nullptr)
            FT_Done_Face(m_face);
        FT_Done_FreeType(m_library);
    }
    FT_Face Face() const { return m_face; }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

// Starts from the current-system table and changes one path only; the entry's face index and all
// other entries stay. The index is not checked and must lie inside the table.
std::vector<SFreeTypeFontFile> SystemTableWith(int32_t i_index, const std::string& i_path)
{
    std::vector<SFreeTypeFontFile> list = CFreeType::MakeFontList(std::nullopt);
    list[size_t(i_index)].m_path = i_path;
    return list;
}

// Puts a font table in place for one scope. The tests declare it before their CFreeType handle, so
// the table is set when the handle starts and, by reverse destruction, is removed only after the
// handle has gone.
class FontListOverride {
public:
    explicit FontListOverride(std::vector<SFreeTypeFontFile> i_list) { CFreeType::SetFontListOverride(std::move(i_list)); }
    ~FontListOverride() { CFreeType::SetFontListOverride(std::nullopt); }
};

const char* c_missing = "/nonexistent/font/file.ttf";

} // namespace

TEST(CFreeTypeFontTable, HoldsFourteenEntriesWhoseFilesAreInstalled)
{
    const std::vector<SFreeTypeFontFile> list = CFreeType::MakeFontList(std::nullopt);
    ASSERT_EQ(list.size(), size_t(CFreeType::c_fontCount));
    // Stops one short of the end because the last entry, 13, has an empty path and relies on
    // falling back to the entry before it.
    for (size_t i = 0; i + 1 < list.size(); ++i)
        EXPECT_TRUE(std::filesystem::exists(list[i].m_path)) << "index " << i << ": " << list[i].m_path;
    EXPECT_TRUE(list[13].m_path.empty());
    // Two entries may share a file, so a path does not identify an entry.
    EXPECT_EQ(list[7].m_path, list[8].m_path);
}

TEST(CFreeTypeFontTable, OlderSystemsTakeTheOlderFileForms)
{
    const std::string current = CFreeType::MakeFontList(std::nullopt)[9].m_path;
    struct Case {
        std::optional<int32_t> version;
        bool older;
    } cases[] = {{std::nullopt, false}, {0x1068, false}, {0x1060, false}, {0x1058, true}, {0x1049, true}};
    // Entry 9 is one that has an older form. The switch lies between 0x1058, which takes the older
    // file, and 0x1060, which takes the current one; no version at all counts as current.
    for (const Case& c : cases) {
        const std::vector<SFreeTypeFontFile> list = CFreeType::MakeFontList(c.version);
        EXPECT_EQ(list[9].m_path != current, c.older) << (c.version ? *c.version : -1);
        EXPECT_TRUE(std::filesystem::exists(list[9].m_path)) << list[9].m_path;
        // Entries without an older form keep their file on every version.
        EXPECT_EQ(list[1].m_path, CFreeType::MakeFontList(std::nullopt)[1].m_path);
    }
}

TEST(CFreeTypeFontTable, PlatformVersionSelectsTheCurrentForms)
{
    int32_t version = 0;
    ASSERT_EQ(zovud::Gestalt(zovud::kGestaltSystemVersion, &version), zovud::kGestaltNoError);
    EXPECT_GE(version, 0x1060);
    // A failed query must leave the output as it was, which the odd starting value 7 makes
    // visible.
    int32_t untouched = 7;
    EXPECT_NE(zovud::Gestalt(zovud::FourCC("none"), &untouched), zovud::kGestaltNoError);
    EXPECT_EQ(untouched, 7);

    // The shared font list is filled only while a handle exists, so one is created before FontList
    // is read.
    CFreeType fonts;
    const std::vector<SFreeTypeFontFile> expected = CFreeType::MakeFontList(std::nullopt);
    ASSERT_EQ(CFreeType::FontList().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(CFreeType::FontList()[i].m_path, expected[i].m_path);
}

TEST(CFreeTypeFaces, SameIndexAndSizeGiveTheSameRecord)
{
    CFreeType fonts;
    SFreeTypeFace* a = fonts.GetFace(1, 12.0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(fonts.GetFace(1, 12.0), a);
    // Records are kept by the exact size asked for, not by the pixel size. Both 12.0 and 12.5
    // truncate to 12 pixels, yet they need separate records because line metrics scale with the
    // exact size.
    SFreeTypeFace* b = fonts.GetFace(1, 12.5);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->m_pixelWidth, 12);
    EXPECT_EQ(b->m_pixelWidth, 12);
    EXPECT_EQ(b->m_pixelHeight, 12);
    EXPECT_EQ(CFreeType::FaceCount(), 2u);

    // A second handle shares the records.
    CFreeType other;
    // Pointer equality, not equal contents: the record made through the first handle is the one
    // returned.
    EXPECT_EQ(other.GetFace(1, 12.0), a);
}

TEST(CFreeTypeFaces, IndexOutsideTheTableYieldsNoFace)
{
    CFreeType fonts;
    // Index 14 is the first past the table. The last value is the smallest int32_t, written as a
    // subtraction because 2147483648 does not fit an int as a literal.
    for (int32_t index : {-1, 14, 15, 1000, -2147483647 - 1})
        EXPECT_EQ(fonts.GetFace(index, 11.0), nullptr) << index;
    for (double size : {std::nan(""), HUGE_VAL, -HUGE_VAL})
        EXPECT_EQ(fonts.GetFace(1, size), nullptr) << size;
    // Refused requests must not leave records behind in the shared state.
    EXPECT_EQ(CFreeType::FaceCount(), 0u);
}

TEST(CFreeTypeFaces, LineMetricsAreTheFaceUnitsScaledAndTruncated)
{
    CFreeType fonts;
    for (int32_t index : {0, 1, 3, 10}) {
        for (double size : {9.0, 11.0, 13.5, 24.0}) {
            SFreeTypeFace* face = fonts.GetFace(index, size);
            ASSERT_NE(face, nullptr);
            // The pixel size 12 does not matter here: ascender, descender, height and units_per_EM
            // are in the font's own design units, which FT_Set_Pixel_Sizes leaves alone.
            ReferenceFace ref(CFreeType::FontList()[size_t(index)].m_path, 12);
            ASSERT_NE(ref.Face(), nullptr);
            const double scale = size / ref.Face()->units_per_EM;
            int32_t ascender = 0, descender = 0, height = 0;
            face->GetMetrics(ascender, descender, height);
            EXPECT_EQ(ascender, int32_t(ref.Face()->ascender * scale));
            // The cast truncates toward zero, not down. In a face of 2048 units, a descender of
            // -483 at size 11 gives -2.59 and so -2; an ascender of 1900 gives 10.2 and so 10.
            EXPECT_EQ(descender, int32_t(ref.Face()->descender * scale));
            EXPECT_EQ(height, int32_t(ref.Face()->height * scale));
            EXPECT_GT(ascender, 0);
            // Zero is allowed because a small descender may truncate to it.
            EXPECT_LE(descender, 0);
        }
    }
}

TEST(CFreeTypeGlyphs, BitmapsMatchFreeTypesOwnRendering)
{
    CFreeType fonts;
    struct Case {
        int32_t index;
        double size;
        uint32_t code;
    } cases[] = {{1, 11.0, 'a'}, {1, 11.0, 'W'}, {1, 24.0, 0xE9 /* é */}, {1, 16.0, 0x20AC /* € */},
                 {0, 13.0, 'g'}, {3, 12.0, 'x'}, {10, 12.0, 'M'}, {2, 16.0, 0x3042 /* hiragana a */}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " size " << c.size << " code " << c.code);
        SFreeTypeFace* face = fonts.GetFace(c.index, c.size);
        ASSERT_NE(face, nullptr);
        SFreeTypeGlyph glyph;
        ASSERT_TRUE(face->GetGlyph(glyph, c.code));

        // The reference takes the truncated size, matching how the manager turns a fractional size
        // into whole pixels.
        ReferenceFace ref(CFreeType::FontList()[size_t(c.index)].m_path, int32_t(c.size));
        ASSERT_EQ(FT_Load_Char(ref.Face(), c.code, FT_LOAD_RENDER), 0);
        const FT_GlyphSlot slot = ref.Face()->glyph;
        // FreeType advances are in 1/64 pixel, and adding 32 rounds to the nearest whole pixel:
        // 416 (6.5 pixels) gives 448 >> 6 = 7, while 415 gives 6.
        EXPECT_EQ(glyph.m_advanceX, int32_t((slot->advance.x + 32) >> 6));
        EXPECT_EQ(glyph.m_width, int32_t(slot->bitmap.width));
        EXPECT_EQ(glyph.m_rows, int32_t(slot->bitmap.rows));
        EXPECT_EQ(glyph.m_left, slot->bitmap_left);
        EXPECT_EQ(glyph.m_top, slot->bitmap_top);
        ASSERT_NE(glyph.m_buffer, nullptr);
        // A row holds one byte per pixel, so a pitch below the width would make the pixel loop
        // read into the next row.
        ASSERT_GE(glyph.m_pitch, glyph.m_width);

        long coverage = 0;
        for (int32_t y = 0; y < glyph.m_rows; ++y) {
            for (int32_t x = 0; x < glyph.m_width; ++x) {
                const uint8_t mine = glyph.m_buffer[y * glyph.m_pitch + x];
                coverage += mine;
                // Each bitmap is stepped with its own pitch, since the two may pad their rows
                // differently.
                ASSERT_EQ(mine, slot->bitmap.buffer[y * slot->bitmap.pitch + x]) << "pixel " << x << "," << y;
            }
        }
        // Guards against two blank bitmaps passing as a match.
        EXPECT_GT(coverage, 0);
    }
}

TEST(CFreeTypeGlyphs, SecondRequestComesFromTheCache)
{
    CFreeType fonts;
    SFreeTypeFace* face = fonts.GetFace(1, 11.0);
    ASSERT_NE(face, nullptr);
    SFreeTypeGlyph first, second;
    // Nothing else is requested between the two calls, so the cache has no reason to replace the
    // first bitmap.
    ASSERT_TRUE(face->GetGlyph(first, 'k'));
    ASSERT_TRUE(face->GetGlyph(second, 'k'));
    // The same cached bitmap, not a fresh rendering.
    EXPECT_EQ(first.m_buffer, second.m_buffer);
    EXPECT_EQ(first.m_advanceX, second.m_advanceX);
}

TEST(CFreeTypeGlyphs, SpaceHasAnAdvanceAndMissingCharactersFail)
{
    CFreeType fonts;
    SFreeTypeFace* face = fonts.GetFace(1, 11.0);
    ASSERT_NE(face, nullptr);
    SFreeTypeGlyph space;
    ASSERT_TRUE(face->GetGlyph(space, ' '));
    EXPECT_GT(space.m_advanceX, 0);
    // A glyph without pixels is still a success: text layout needs its advance, so a caller must
    // not take zero width as a failure.
    EXPECT_EQ(space.m_width, 0);

    SFreeTypeGlyph none;
    EXPECT_FALSE(face->GetGlyph(none, 0x10FFFD));  // a private-use code no face maps
    EXPECT_FALSE(face->GetGlyph(none, 0));

    // A size that no pixel size renders yields no glyphs, not a crash.
    for (double size : {0.0, -5.0}) {
        // Either answer is accepted for these sizes, no record or a record without glyphs. If
        // there is one, its pixel width must be 0, so -5.0 is held at zero rather than truncated
        // to -5.
        if (SFreeTypeFace* tiny = fonts.GetFace(1, size)) {
            EXPECT_EQ(tiny->m_pixelWidth, 0);
            EXPECT_FALSE(tiny->GetGlyph(none, 'a'));
        }
    }
}

TEST(CFreeTypeFallback, EmptyEntryFallsBackToTheOneBefore)
{
    CFreeType fonts;
    // LookupFTFace is static but works on the shared state, which the handle above keeps alive.
    const FT_Face face = CFreeType::LookupFTFace(13);
    ASSERT_NE(face, nullptr);
    EXPECT_STREQ(face->family_name, CFreeType::LookupFTFace(12)->family_name);
    EXPECT_EQ(face->charmap->encoding, FT_ENCODING_UNICODE);
    // The record is asked for by the empty entry's own index, so glyph requests must follow the
    // same fallback as the face lookup.
    SFreeTypeFace* record = fonts.GetFace(13, 11.0);
    ASSERT_NE(record, nullptr);
    SFreeTypeGlyph glyph;
    EXPECT_TRUE(record->GetGlyph(glyph, 'a'));
}

TEST(CFreeTypeFallback, EntryElevenUsesAppleRomanAndFallsBackToUnicode)
{
    {
        CFreeType fonts;
        const FT_Face face = CFreeType::LookupFTFace(11);
        ASSERT_NE(face, nullptr);
        // This entry's character codes are Apple Roman, so callers must not pass it Unicode values
        // beyond the range the two share.
        EXPECT_EQ(face->charmap->encoding, FT_ENCODING_APPLE_ROMAN);
        // Apple Roman 0x8E is e with acute.
        SFreeTypeFace* record = fonts.GetFace(11, 14.0);
        ASSERT_NE(record, nullptr);
        SFreeTypeGlyph glyph;
        EXPECT_TRUE(record->GetGlyph(glyph, 0x8E));
    }
    {
        // The first block's handle is gone by now, so the next one starts with the changed table
        // instead of faces already loaded.
        FontListOverride missing(SystemTableWith(11, c_missing));
        CFreeType fonts;
        const FT_Face face = CFreeType::LookupFTFace(11);
        ASSERT_NE(face, nullptr);
        EXPECT_STREQ(face->family_name, CFreeType::LookupFTFace(10)->family_name);
        // The fallback brings its own character map along: codes for entry 11 now mean Unicode,
        // where 0x8E is a control code and not an accented letter.
        EXPECT_EQ(face->charmap->encoding, FT_ENCODING_UNICODE);
    }
}

TEST(CFreeTypeFallback, FaceIndexOfEachEntryIsOpened)
{
    // A face index the file does not hold fails like a missing file.
    std::vector<SFreeTypeFontFile> list = CFreeType::MakeFontList(std::nullopt);
    list[3].m_faceIndex = 5;
    FontListOverride table(list);
    CFreeType fonts;
    const FT_Face face = CFreeType::LookupFTFace(3);
    ASSERT_NE(face, nullptr);
    EXPECT_STREQ(face->family_name, CFreeType::LookupFTFace(2)->family_name);
    // The face must carry the index of entry 2, from which it was opened, and not the 5 asked for
    // in entry 3.
    EXPECT_EQ(face->face_index, 0);
}

TEST(CFreeTypeFallback, UnloadableFaceGivesNullThenAGlyphlessRecord)
{
    std::vector<SFreeTypeFontFile> list = CFreeType::MakeFontList(std::nullopt);
    // Both entries have to be missing, because entry 1 falls back to entry 0 and would otherwise
    // still find a face.
    list[0].m_path = c_missing;
    list[1].m_path = c_missing;
    FontListOverride table(list);
    CFreeType fonts;
    // The first request answers null but leaves a record, which the second request then returns.
    // Callers have to cope with both: a null face, and a face whose glyph requests all fail.
    EXPECT_EQ(fonts.GetFace(1, 11.0), nullptr);
    SFreeTypeFace* again = fonts.GetFace(1, 11.0);
    ASSERT_NE(again, nullptr);
    SFreeTypeGlyph glyph;
    EXPECT_FALSE(again->GetGlyph(glyph, 'a'));
    // Other entries are unaffected.
    SFreeTypeFace* mono = fonts.GetFace(3, 11.0);
    ASSERT_NE(mono, nullptr);
    EXPECT_TRUE(mono->GetGlyph(glyph, 'a'));
}

TEST(CFreeTypeLifetime, LastHandleShutsDownAndTheNextStartsAfresh)
{
    {
        CFreeType a;
        {
            CFreeType b;
            // The records are made through b, so the count after b has gone shows that they belong
            // to the shared state and not to the handle that asked.
            ASSERT_NE(b.GetFace(1, 11.0), nullptr);
            ASSERT_NE(b.GetFace(0, 11.0), nullptr);
        }
        // a still holds the state.
        EXPECT_EQ(CFreeType::FaceCount(), 2u);
        EXPECT_EQ(CFreeType::FontList().size(), size_t(CFreeType::c_fontCount));
        SFreeTypeGlyph glyph;
        EXPECT_TRUE(a.GetFace(1, 11.0)->GetGlyph(glyph, 'q'));
    }
    // With the last handle gone, the records and the table are dropped, so a face pointer must not
    // be kept beyond that point.
    EXPECT_EQ(CFreeType::FaceCount(), 0u);
    EXPECT_TRUE(CFreeType::FontList().empty());

    CFreeType fresh;
    EXPECT_EQ(CFreeType::FaceCount(), 0u);
    SFreeTypeFace* face = fresh.GetFace(1, 11.0);
    ASSERT_NE(face, nullptr);
    SFreeTypeGlyph glyph;
    EXPECT_TRUE(face->GetGlyph(glyph, 'q'));
}

TEST(CFreeTypeGlyphs, OneBitStrikesNeverReachTheViews)
{
    // A bitmap-only font: its strikes are 1-bit and no smaller size of it
    // exists, so asking for a glyph at a strike's size answers false rather
    // than hand out a 1-bit bitmap as coverage.
    const std::string strikes = "/usr/share/fonts/opentype/terminus/terminus-normal.otb";
    ASSERT_TRUE(std::filesystem::exists(strikes));
    FontListOverride table(SystemTableWith(4, strikes));
    CFreeType fonts;
    ASSERT_NE(CFreeType::LookupFTFace(4), nullptr);
    // Confirms that the bitmap font itself was opened. Had entry 4 fallen back to the face before
    // it, the missing glyphs below would say nothing about strikes.
    EXPECT_FALSE(FT_IS_SCALABLE(CFreeType::LookupFTFace(4)));
    for (double size : {12.0, 16.0}) {
        SFreeTypeFace* face = fonts.GetFace(4, size);
        ASSERT_NE(face, nullptr);
        SFreeTypeGlyph glyph;
        EXPECT_FALSE(face->GetGlyph(glyph, 'a')) << size;
        // The reduction lasted for that call only.
        EXPECT_EQ(face->m_pixelWidth, int32_t(size));
    }
    // Outline faces beside it still give coverage bitmaps.
    SFreeTypeGlyph glyph;
    ASSERT_TRUE(fonts.GetFace(1, 16.0)->GetGlyph(glyph, 'a'));
    EXPECT_GE(glyph.m_pitch, glyph.m_width);
}
