/*
 * Checks a parser that keeps named numbers and stores them as one binary chunk: a header with size
 * and version, a marker, then the entries. Most tests fill a parser, write it into a buffer of
 * exact size and compare bytes, or build damaged bytes by hand and read them. The header words use
 * the machine's byte order, while entry values are written most significant byte first. Two
 * readers are covered, a lenient one and a stricter one for stored chunks. Both must leave the
 * parser's earlier content alone when they refuse a chunk.
 */
#include "HostLibrary/ChunkDataParser.h"

#include "HostLibrary/CDAEError.h"
#include "Support/SeededFuzz.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// 56 bytes; the body, beginning with its marker, starts right behind them.
constexpr size_t kHeader = ChunkDataParser::c_HeaderSize;

// The whole chunk the parser writes, in a buffer of exactly its size.
Bytes Write(const ChunkDataParser& i_parser)
{
    // The buffer starts zeroed, so header bytes that WriteChunk does not set compare as 0 in the
    // tests.
    Bytes chunk(i_parser.GetChunkSize(), 0);
    EXPECT_EQ(i_parser.WriteChunk(chunk.data(), chunk.size()), 0);
    return chunk;
}

Bytes Body(const Bytes& i_chunk)
{
    return Bytes(i_chunk.begin() + kHeader, i_chunk.end());
}

// The size word counts the header too and is in the machine's own byte order, unlike the values in
// the body.
uint32_t SizeWord(const Bytes& i_chunk)
{
    uint32_t size = 0;
    std::memcpy(&size, i_chunk.data(), 4);
    return size;
}

// A chunk of header + the given body, its size word set from the body.
Bytes MakeChunk(const Bytes& i_body, uint32_t i_version = 1)
{
    // Apart from the size at offset 0 and the version at offset 4, the header stays zero.
    Bytes chunk(kHeader, 0);
    const uint32_t size = static_cast<uint32_t>(kHeader + i_body.size());
    std::memcpy(chunk.data(), &size, 4);
    std::memcpy(chunk.data() + 4, &i_version, 4);
    chunk.insert(chunk.end(), i_body.begin(), i_body.end());
    return chunk;
}

// The four bytes that open a body. The plain reader treats a body without them as having no
// entries; the stored reader refuses it unless the body is empty.
Bytes Marker() { return {0x01, 0x01, 0x01, 0x01}; }

Bytes Cat(Bytes i_a, const Bytes& i_b)
{
    i_a.insert(i_a.end(), i_b.begin(), i_b.end());
    return i_a;
}

// A parser holding one entry of every type, used as "previous content".
ChunkDataParser Filled()
{
    // The four types differ in tag and value width, so a refused read that disturbed one of them
    // would show in the bytes written afterwards.
    ChunkDataParser parser;
    parser.AddLong("gain", 1);
    parser.AddDouble("freq", 1000.5);
    parser.AddFloat("q", 0.707f);
    parser.AddShort("mode", -3);
    return parser;
}

} // namespace

// ---- byte format ----------------------------------------------------------

TEST(ChunkDataParserFormat, EntriesAreWrittenByteForByte)
{
    // The lambdas capture nothing, so they convert to plain function pointers and the table needs
    // no std::function.
    struct Case {
        const char* what;
        void (*fill)(ChunkDataParser&);
        Bytes entryBytes; // body after the marker
    };
    // An entry is a tag letter, '_', the name and a NUL, filled with zeros to a multiple of 4,
    // then the value. "hello" takes 2 + 5 + 1 = 8 bytes and needs no fill; "gain" takes 7 and gets
    // one. A short uses the first two bytes of a four-byte field.
    const Case cases[] = {
        {"long gain = 1", [](ChunkDataParser& p) { p.AddLong("gain", 1); },
         {'l', '_', 'g', 'a', 'i', 'n', 0, 0, 0x00, 0x00, 0x00, 0x01}},
        {"double with a five-character name needs no fill",
         [](ChunkDataParser& p) { p.AddDouble("hello", 1.0); },
         {'d', '_', 'h', 'e', 'l', 'l', 'o', 0, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
        {"short 0x1234 in the first half of its field",
         [](ChunkDataParser& p) { p.AddShort("s", 0x1234); },
         {'s', '_', 's', 0, 0x12, 0x34, 0x00, 0x00}},
        {"negative short keeps the upper half zero",
         [](ChunkDataParser& p) { p.AddShort("n", -2); },
         {'s', '_', 'n', 0, 0xFF, 0xFE, 0x00, 0x00}},
        {"float is its IEEE bits, most significant first",
         [](ChunkDataParser& p) { p.AddFloat("fl", -2.5f); },
         {'f', '_', 'f', 'l', 0, 0, 0, 0, 0xC0, 0x20, 0x00, 0x00}},
        {"negative long, empty name",
         [](ChunkDataParser& p) { p.AddLong("", -2); },
         {'l', '_', 0, 0, 0xFF, 0xFF, 0xFF, 0xFE}},
        {"double 0.1 and a long in order",
         [](ChunkDataParser& p) {
             // The entries follow each other without a gap: 4 + 8 bytes for the double, then 8 + 4
             // for the long, 24 in all.
             p.AddDouble("a", 0.1);
             p.AddLong("bd00", 0x7FFFFFFF);
         },
         {'d', '_', 'a', 0, 0x3F, 0xB9, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A,
          'l', '_', 'b', 'd', '0', '0', 0, 0, 0x7F, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChunkDataParser parser;
        c.fill(parser);
        const Bytes chunk = Write(parser);
        EXPECT_EQ(Body(chunk), Cat(Marker(), c.entryBytes));
        // The data size includes the 4 marker bytes but not the header; the chunk size includes
        // both.
        EXPECT_EQ(parser.GetDataSize(), 4 + c.entryBytes.size());
        EXPECT_EQ(parser.GetChunkSize(), kHeader + 4 + c.entryBytes.size());
        EXPECT_EQ(SizeWord(chunk), parser.GetChunkSize());
    }
}

TEST(ChunkDataParserFormat, GainChunkIs72Bytes)
{
    ChunkDataParser parser;
    parser.AddLong("gain", 1);
    // 4 bytes of marker, 8 for the name field "l_gain" with its NUL and fill, and 4 for the value
    // make 16. With the header of 56 that is 72.
    EXPECT_EQ(parser.GetDataSize(), 16u);
    EXPECT_EQ(parser.GetChunkSize(), 72u);
    const Bytes chunk = Write(parser);
    const Bytes expected = {72, 0, 0, 0}; // size word, little-endian on this platform
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), chunk.begin()));
    EXPECT_EQ(Body(chunk), (Bytes{1, 1, 1, 1, 'l', '_', 'g', 'a', 'i', 'n', 0, 0, 0, 0, 0, 1}));
}

TEST(ChunkDataParserFormat, EmptyBodyIsTheMarkerOnly)
{
    ChunkDataParser parser;
    EXPECT_FALSE(parser.HasEntries());
    EXPECT_EQ(parser.GetDataSize(), 4u);
    EXPECT_EQ(parser.GetChunkSize(), 60u);
    // Version 0 is expected because WriteChunk leaves the version field alone and the buffer was
    // zeroed.
    EXPECT_EQ(Write(parser), MakeChunk(Marker(), 0));

    parser = Filled();
    parser.Clear();
    EXPECT_EQ(parser.GetChunkSize(), 60u);
    EXPECT_EQ(parser.GetNumEntries(), 0u);
}

TEST(ChunkDataParserFormat, NameFieldRoundsUpToFourBytes)
{
    // tag + '_' + name + NUL, rounded up to a multiple of 4, for names of 0..9 bytes.
    const size_t expected[] = {4, 4, 8, 8, 8, 8, 12, 12, 12, 12};
    // One byte of name still fits into 4, since 2 + 1 + 1 = 4. Two bytes need 5 and move up to 8,
    // and the next jump comes at a name of six bytes.
    for (size_t length = 0; length < std::size(expected); ++length) {
        ChunkDataParser parser;
        parser.AddLong(std::string(length, 'x'), 7);
        EXPECT_EQ(parser.GetDataSize(), 4 + expected[length] + 4) << "name length " << length;
        const Bytes body = Body(Write(parser));
        // Every fill byte after the name is zero, and the value starts aligned.
        for (size_t i = 4 + 2 + length; i < 4 + expected[length]; ++i)
            EXPECT_EQ(body[i], 0) << "length " << length << " byte " << i;
        // The value is written most significant byte first, so 7 sits in the last of its four
        // bytes.
        EXPECT_EQ(body[4 + expected[length] + 3], 7);
    }
}

TEST(ChunkDataParserFormat, WriteTouchesOnlyTheSizeWordAndTheBody)
{
    ChunkDataParser parser = Filled();
    // The 0xAA pattern and 16 spare bytes make any stray write visible. The header behind the size
    // word, version included, is therefore left for the caller to fill.
    Bytes chunk(parser.GetChunkSize() + 16, 0xAA);
    ASSERT_EQ(parser.WriteChunk(chunk.data(), chunk.size()), 0);
    for (size_t i = 4; i < kHeader; ++i)
        EXPECT_EQ(chunk[i], 0xAA) << "header byte " << i;
    for (size_t i = parser.GetChunkSize(); i < chunk.size(); ++i)
        EXPECT_EQ(chunk[i], 0xAA) << "byte past the chunk " << i;
}

TEST(ChunkDataParserFormat, WriteRefusesTooSmallABufferAndWritesNothing)
{
    ChunkDataParser parser = Filled();
    // The capacities step through the points where a careless writer could stop: nothing, room for
    // the size word, room for the header, and one byte short of the whole. The check has to come
    // before the first write, since the buffer must stay as it was.
    for (size_t capacity : {size_t{0}, size_t{4}, kHeader, size_t{parser.GetChunkSize() - 1}}) {
        Bytes chunk(parser.GetChunkSize(), 0xAA);
        EXPECT_EQ(parser.WriteChunk(chunk.data(), capacity), HostErr::kBadParam) << capacity;
        EXPECT_EQ(chunk, Bytes(parser.GetChunkSize(), 0xAA)) << capacity;
    }
    EXPECT_EQ(parser.WriteChunk(nullptr, 1000), HostErr::kBadParam);
}

// ---- adding and looking up -------------------------------------------------

TEST(ChunkDataParserEntries, AddRefusesNamesTheReaderCouldNotReadBack)
{
    ChunkDataParser parser;
    // The longest name allowed; its field is 2 + 255 + 1 = 258 bytes, rounded up to 260.
    EXPECT_TRUE(parser.AddLong(std::string(255, 'n'), 1));
    EXPECT_FALSE(parser.AddLong(std::string(256, 'n'), 2));
    // The explicit length keeps the NUL inside the string. A reader ends the name at the first
    // NUL, so such a name would come back as "a".
    EXPECT_FALSE(parser.AddDouble(std::string("a\0b", 3), 2.0));
    EXPECT_EQ(parser.GetNumEntries(), 1u);
    EXPECT_EQ(parser.GetDataSize(), 4u + 260u + 4u);
}

TEST(ChunkDataParserEntries, LookupsMatchWholeNameAndType)
{
    ChunkDataParser parser;
    parser.AddLong("gain", 5);
    // "gain2" begins with "gain", so a lookup that compared only a prefix could return the wrong
    // entry.
    parser.AddDouble("gain2", 2.5);
    parser.AddShort("mix", 9);

    int32_t l = -1;
    double d = -1;
    float f = -1;
    int16_t s = -1;
    EXPECT_FALSE(parser.FindLong("gai", &l));
    EXPECT_FALSE(parser.FindLong("gain ", &l));
    EXPECT_FALSE(parser.FindLong("Gain", &l));
    EXPECT_FALSE(parser.FindDouble("gain", &d)); // right name, wrong type
    EXPECT_FALSE(parser.FindLong("mix", &l));    // a short is not a long
    EXPECT_FALSE(parser.FindFloat("mix", &f));
    EXPECT_EQ(l, -1); // misses leave the output alone
    EXPECT_EQ(d, -1);
    EXPECT_TRUE(parser.FindLong("gain", &l));
    EXPECT_EQ(l, 5);
    EXPECT_TRUE(parser.FindDouble("gain2", &d));
    EXPECT_EQ(d, 2.5);
    EXPECT_TRUE(parser.FindShort("mix", &s));
    EXPECT_EQ(s, 9);
    // The output pointer may be null when only the presence of an entry matters.
    EXPECT_TRUE(parser.FindLong("gain", nullptr));
}

TEST(ChunkDataParserEntries, SearchStartsAfterThePreviousHitAndWraps)
{
    ChunkDataParser parser;
    // The places are x, y, x, z, numbered 0 to 3. Each hit makes the next search start one place
    // later, so a repeated name yields its entries in turn.
    parser.AddLong("x", 1);
    parser.AddLong("y", 2);
    parser.AddLong("x", 3);
    parser.AddLong("z", 4);

    int32_t v = 0;
    ASSERT_TRUE(parser.FindLong("y", &v));
    // The hit on y at place 1 starts this search at place 2.
    ASSERT_TRUE(parser.FindLong("x", &v));
    EXPECT_EQ(v, 3); // the x after y, not the first one
    ASSERT_TRUE(parser.FindLong("x", &v));
    EXPECT_EQ(v, 1); // past the end, wrapped to the start
    ASSERT_TRUE(parser.FindLong("x", &v));
    EXPECT_EQ(v, 3);
    ASSERT_TRUE(parser.FindLong("z", &v));
    // Starts past the last entry, wraps, and goes the whole way round back to place 3.
    ASSERT_TRUE(parser.FindLong("z", &v)); // a single match is found again
    EXPECT_EQ(v, 4);
    EXPECT_FALSE(parser.FindDouble("x", nullptr));
    ASSERT_TRUE(parser.FindLong("x", &v)); // a miss does not move the start
    // The last hit was z at place 3, so the search wraps and meets the x at place 0 first.
    EXPECT_EQ(v, 1);

    // Reading a chunk starts the search over at the first entry.
    ASSERT_EQ(parser.ReadChunk(Write(parser).data(), parser.GetChunkSize()), 0);
    ASSERT_TRUE(parser.FindLong("x", &v));
    // The last hit before the read was at place 0, so a start that had not been reset would have
    // given 3.
    EXPECT_EQ(v, 1);
}

TEST(ChunkDataParserEntries, SetDoubleAndFindEntryChangeValuesInPlace)
{
    ChunkDataParser parser;
    parser.AddLong("mode", 1);
    parser.AddDouble("thrs", 0.5);

    // SetDouble changes an existing double and never adds an entry or changes a type; the count
    // checked further down stays at 2.
    EXPECT_FALSE(parser.SetDouble("mode", 9.0)); // a long, not a double
    EXPECT_FALSE(parser.SetDouble("none", 9.0));
    EXPECT_TRUE(parser.SetDouble("thrs", -6.25));
    double d = 0;
    ASSERT_TRUE(parser.FindDouble("thrs", &d));
    EXPECT_EQ(d, -6.25);

    // FindEntry goes by name alone, and the pointer leads to the parser's own entry, so an
    // assignment through it shows up in the next written chunk.
    ChunkDataParser::Entry* entry = parser.FindEntry("mode");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Type(), ChunkDataParser::e_Long);
    // Pins the number behind e_Long, so that reordering the enumeration is noticed.
    EXPECT_EQ(static_cast<int>(entry->Type()), 2);
    EXPECT_EQ(entry->Name(), "mode");
    entry->intValue = 2;
    EXPECT_EQ(parser.FindEntry("nothing"), nullptr);
    EXPECT_EQ(parser.GetNumEntries(), 2u);
    // Marker 4, "mode" 8 + 4, "thrs" 8 + 8: changing values in place leaves the size at 32.
    EXPECT_EQ(parser.GetDataSize(), 4u + 12u + 16u);

    ChunkDataParser back;
    ASSERT_EQ(back.ReadChunk(Write(parser).data(), parser.GetChunkSize()), 0);
    int32_t mode = 0;
    ASSERT_TRUE(back.FindLong("mode", &mode));
    EXPECT_EQ(mode, 2);
    ASSERT_TRUE(back.FindDouble("thrs", &d));
    EXPECT_EQ(d, -6.25);
}

// ---- reading ---------------------------------------------------------------

TEST(ChunkDataParserRead, RoundTripsEveryTypeBitForBit)
{
    const std::string longName(255, 'N');
    ChunkDataParser parser;
    parser.AddDouble("pi", std::numbers::pi);
    parser.AddDouble("nan", std::numeric_limits<double>::quiet_NaN());
    parser.AddDouble("-0", -0.0);
    parser.AddDouble("min", std::numeric_limits<double>::denorm_min());
    parser.AddFloat("inf", -std::numeric_limits<float>::infinity());
    parser.AddFloat("third", 1.0f / 3.0f);
    // "min" is used for a double as well; type and name together identify an entry, so both can
    // stand side by side.
    parser.AddLong("min", std::numeric_limits<int32_t>::min());
    parser.AddLong("max", std::numeric_limits<int32_t>::max());
    parser.AddShort("smin", std::numeric_limits<int16_t>::min());
    parser.AddShort("smax", std::numeric_limits<int16_t>::max());
    parser.AddLong("", 42);
    parser.AddLong(longName, 255);
    parser.AddLong("bytes \x01\xFF", 7);

    const Bytes chunk = Write(parser);
    ChunkDataParser back;
    ASSERT_EQ(back.ReadChunk(chunk.data(), chunk.size()), 0) << back.GetReadProblem();
    ASSERT_EQ(back.GetNumEntries(), parser.GetNumEntries());
    EXPECT_EQ(back.GetDataSize(), parser.GetDataSize());
    for (size_t i = 0; i < parser.GetNumEntries(); ++i) {
        const auto& a = parser.GetEntry(i);
        const auto& b = back.GetEntry(i);
        EXPECT_EQ(a.Name(), b.Name());
        EXPECT_EQ(a.Type(), b.Type());
        // Compares bits because == would fail for equal NaNs and would pass for 0.0 against -0.0.
        EXPECT_EQ(std::bit_cast<uint64_t>(a.doubleValue), std::bit_cast<uint64_t>(b.doubleValue)) << a.Name();
        EXPECT_EQ(std::bit_cast<uint32_t>(a.floatValue), std::bit_cast<uint32_t>(b.floatValue)) << a.Name();
        EXPECT_EQ(a.intValue, b.intValue) << a.Name();
    }
    int16_t s = 0;
    ASSERT_TRUE(back.FindShort("smin", &s));
    EXPECT_EQ(s, -32768);
    int32_t l = 0;
    ASSERT_TRUE(back.FindLong(longName, &l));
    EXPECT_EQ(l, 255);
    // Writing the read content again must give the same bytes, which also fixes the order of the
    // entries.
    EXPECT_EQ(Write(back), chunk);
}

TEST(ChunkDataParserRead, KeepsTheVersionAndUsesTheSizeWordNotTheBuffer)
{
    Bytes chunk = MakeChunk(Cat(Marker(), {'l', '_', 'a', 0, 0, 0, 0, 5}), 7);
    // If the reader went by the buffer instead of the size word, it would meet 0xEE as a tag and
    // refuse the chunk.
    chunk.resize(chunk.size() + 20, 0xEE); // more bytes given than the chunk holds
    ChunkDataParser parser;
    ASSERT_EQ(parser.ReadChunk(chunk.data(), chunk.size()), 0) << parser.GetReadProblem();
    EXPECT_EQ(parser.GetVersion(), 7u);
    EXPECT_EQ(parser.GetNumEntries(), 1u);
    EXPECT_STREQ(parser.GetReadProblem(), "");
    parser.Clear();
    // Clear drops the version along with the entries.
    EXPECT_EQ(parser.GetVersion(), 0u);
}

TEST(ChunkDataParserRead, BodiesWithoutEntriesReadAsEmpty)
{
    // The entry behind the wrong marker is well formed, so the marker alone decides that it is not
    // read.
    const Bytes otherMarker = {0x01, 0x01, 0x01, 0x02, 'l', '_', 'a', 0, 0, 0, 0, 5};
    const struct {
        const char* what;
        Bytes body;
    } cases[] = {
        {"no body", {}},
        {"one byte", {0x7F}},
        {"three bytes, no marker check", {0xFF, 0xFF, 0xFF}},
        {"marker only", Marker()},
        {"four bytes that are not the marker", {'l', '_', 'a', 0}},
        {"entries behind a wrong marker", otherMarker},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts filled to show that these reads succeed and replace the old content with nothing,
        // unlike a refused read, which keeps it.
        ChunkDataParser parser = Filled();
        const Bytes chunk = MakeChunk(c.body);
        ASSERT_EQ(parser.ReadChunk(chunk.data(), chunk.size()), 0) << parser.GetReadProblem();
        EXPECT_EQ(parser.GetNumEntries(), 0u);
        EXPECT_EQ(parser.GetChunkSize(), 60u);
        EXPECT_FALSE(parser.FindLong("a", nullptr));
    }
}

TEST(ChunkDataParserRead, DamagedChunksAreRefusedAndKeepThePreviousContent)
{
    const Bytes good = Cat(Marker(), {'l', '_', 'a', 0, 0, 0, 0, 5});
    // One byte over the longest name allowed, followed by zeros, so the name does have a
    // terminator and its length is what breaks the rule.
    Bytes name256 = Cat(Marker(), {'l', '_'});
    name256.insert(name256.end(), 256, 'n');
    name256.insert(name256.end(), {0, 0, 0, 0, 0, 0, 0, 0});

    struct Case {
        const char* what;
        Bytes chunk;
        size_t available; // bytes handed in; SIZE_MAX means the whole buffer
    };
    Bytes sizeTooSmall = MakeChunk(good);
    // The right size is 56 + 12 = 68, which fits into the low byte, so changing that byte alone
    // makes the word 55, one below the header size.
    sizeTooSmall[0] = 55;
    Bytes sizeZero = MakeChunk(good);
    std::memset(sizeZero.data(), 0, 4);
    Bytes sizeHuge = MakeChunk(good);
    // All bits set gives 4294967295, far beyond the buffer; the comparison with the bytes given
    // must not overflow.
    std::memset(sizeHuge.data(), 0xFF, 4);
    // Zero fill behind the entries fails because a 0 byte is read as the next tag and is no known
    // letter. In the last row the first entry is sound, which shows that entries read before the
    // damage are not kept either.
    const Case cases[] = {
        {"fewer bytes than the header", Bytes(55, 0), SIZE_MAX},
        {"no bytes", Bytes(kHeader, 0), 0},
        {"size word below 56", sizeTooSmall, SIZE_MAX},
        {"size word zero", sizeZero, SIZE_MAX},
        {"size word past the bytes given", MakeChunk(good), kHeader + good.size() - 1},
        {"size word of 4 GB", sizeHuge, SIZE_MAX},
        {"unknown tag", MakeChunk(Cat(Marker(), {'x', '_', 'a', 0, 0, 0, 0, 5})), SIZE_MAX},
        {"zero fill after the entries", MakeChunk(Cat(good, {0, 0, 0, 0})), SIZE_MAX},
        {"body ends after the tag", MakeChunk(Cat(Marker(), {'l'})), SIZE_MAX},
        {"body ends after the underscore", MakeChunk(Cat(Marker(), {'l', '_'})), SIZE_MAX},
        {"name without its NUL", MakeChunk(Cat(Marker(), {'l', '_', 'a', 'b', 'c'})), SIZE_MAX},
        {"name longer than 255 bytes", MakeChunk(name256), SIZE_MAX},
        {"fill cut off", MakeChunk(Cat(Marker(), {'l', '_', 'a', 'b', 0})), SIZE_MAX},
        {"long value cut off", MakeChunk(Cat(Marker(), {'l', '_', 'a', 0, 0, 0, 0})), SIZE_MAX},
        {"double value cut off", MakeChunk(Cat(Marker(), {'d', '_', 'a', 0, 0, 0, 0, 0, 0, 0, 0})), SIZE_MAX},
        {"good entry, then a damaged one", MakeChunk(Cat(good, {'s', '_', 0, 0, 1})), SIZE_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChunkDataParser parser = Filled();
        int32_t dummy = 0;
        // A hit moves the search start, so the refused read is tried on a parser already in use.
        parser.FindLong("gain", &dummy);
        const Bytes before = Write(parser);
        // Hand in exactly the bytes that may be read, so a read past them trips the sanitizer.
        const size_t available = std::min(c.available, c.chunk.size());
        Bytes given(c.chunk.begin(), c.chunk.begin() + available);
        EXPECT_EQ(parser.ReadChunk(given.data(), given.size()), HostErr::kBadParam);
        EXPECT_STRNE(parser.GetReadProblem(), "");
        // Reading has to gather the new entries apart from the old ones and put them in place
        // after the whole chunk has passed.
        EXPECT_EQ(Write(parser), before);
        EXPECT_EQ(parser.GetNumEntries(), 4u);
        EXPECT_EQ(parser.GetVersion(), 0u);
        int32_t gain = 0;
        EXPECT_TRUE(parser.FindLong("gain", &gain));
        EXPECT_EQ(gain, 1);
    }
    ChunkDataParser parser = Filled();
    EXPECT_EQ(parser.ReadChunk(nullptr, 100), HostErr::kBadParam);
    EXPECT_EQ(parser.GetNumEntries(), 4u);
}

TEST(ChunkDataParserRead, NameOf255BytesIsAccepted)
{
    Bytes body = Cat(Marker(), {'l', '_'});
    body.insert(body.end(), 255, 'n');
    // Three zeros end the name field, one NUL and two of fill, since 2 + 255 + 3 = 260. The value
    // is then 0, 9, 0, 0, which read most significant byte first is 9 << 16.
    body.insert(body.end(), {0, 0, 0, 0, 9, 0, 0}); // NUL, fill to 260, then the value
    ASSERT_EQ(body.size(), 4u + 260u + 4u);
    const Bytes chunk = MakeChunk(body);
    ChunkDataParser parser;
    ASSERT_EQ(parser.ReadChunk(chunk.data(), chunk.size()), 0) << parser.GetReadProblem();
    int32_t v = 0;
    ASSERT_TRUE(parser.FindLong(std::string(255, 'n'), &v));
    EXPECT_EQ(v, 9 << 16);
}

TEST(ChunkDataParserRead, FillAndShortUpperHalfAreNotInterpreted)
{
    // Non-zero fill bytes and a non-zero upper half of a short field read as if zero.
    const Bytes chunk = MakeChunk(Cat(Marker(), {'s', '_', 'a', 'b', 0, 0xEE, 0xEE, 0xEE, 0x80, 0x01, 0x55, 0x66}));
    ChunkDataParser parser;
    ASSERT_EQ(parser.ReadChunk(chunk.data(), chunk.size()), 0) << parser.GetReadProblem();
    int16_t s = 0;
    ASSERT_TRUE(parser.FindShort("ab", &s));
    EXPECT_EQ(s, static_cast<int16_t>(0x8001));
    // Writing puts zeros where the stray bytes were, so a chunk that is read and written again may
    // differ from its source even though its entries are the same.
    EXPECT_EQ(Body(Write(parser)), Cat(Marker(), {'s', '_', 'a', 'b', 0, 0, 0, 0, 0x80, 0x01, 0, 0}));
}

// ---- outside input ---------------------------------------------------------

TEST(ChunkDataParserRead, SeededFuzzNeverReadsPastTheBufferAndKeepsContentOnRefusal)
{
    ChunkDataParser source;
    source.AddLong("gain", 1);
    source.AddDouble("freq", 440.0);
    source.AddFloat("q", 0.5f);
    source.AddShort("mode", 2);
    // A ten-character name needs fill and the empty name below needs none, so the changed bytes
    // hit name fields of different shapes.
    source.AddLong("abcdefghij", -7);
    source.AddDouble("", 1e300);
    const Bytes base = Write(source);

    const ChunkDataParser previous = Filled();
    const Bytes previousBytes = Write(previous);

    const testsupport::CFuzzRun run("chunk data", 20261219u, 4000);
    int accepted = 0;
    int refused = 0;
    for (int round = run.First(); round < run.Cases(); ++round) {
        SCOPED_TRACE(run.Replay(round));
        // The generator depends on the round alone, so a failing round can be replayed without
        // running those before it.
        std::mt19937_64 rng = run.Generator(round);
        // Gives 0 to n - 1. n must not be 0, because n - 1 would wrap round to the largest size_t.
        auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
        Bytes chunk = base;
        // The round number picks the kind of damage, so the five kinds get equal shares of a full
        // run.
        switch (round % 5) {
        case 0: // flip a few bytes of the body or the size word
            for (size_t k = 0, n = 1 + pick(4); k < n; ++k) {
                // One change in four falls on the size word, the rest on the body. Header bytes 4
                // to 55 are left alone.
                const size_t at = pick(4) == 0 ? pick(4) : kHeader + pick(chunk.size() - kHeader);
                chunk[at] = static_cast<uint8_t>(rng());
            }
            break;
        case 1: // truncate the bytes given, keep the size word
            // The new length is always below the old one, so the size word promises more than is
            // there and the chunk has to be refused.
            chunk.resize(pick(chunk.size()));
            break;
        case 2: { // shorten the size word and the bytes together
            // Sizes run from the bare header up to the full chunk, so the cut can fall between two
            // entries, where the shorter chunk is still valid.
            const uint32_t size = static_cast<uint32_t>(kHeader + pick(chunk.size() - kHeader + 1));
            std::memcpy(chunk.data(), &size, 4);
            // Half of the time up to 7 bytes more than the size word states are handed in; they
            // must not be read as entries.
            chunk.resize(std::max<size_t>(size, kHeader) + (pick(2) ? 0 : pick(8)));
            break;
        }
        case 3: { // random bytes behind the marker, size word matching
            // The body is 4 to 303 bytes long, and the first four are the marker.
            const size_t bodySize = 4 + pick(300);
            chunk.assign(kHeader, 0);
            chunk.insert(chunk.end(), {1, 1, 1, 1});
            // Pure noise would seldom get past the first tag, so about a third of the bytes come
            // from this list of tag letters and other bytes that matter to the format.
            const char tags[] = {'d', 'f', 'l', 's', '_', 0, 'x'};
            for (size_t i = 4; i < bodySize; ++i)
                chunk.push_back(pick(3) == 0 ? static_cast<uint8_t>(tags[pick(sizeof tags)])
                                             : static_cast<uint8_t>(rng()));
            const uint32_t size = static_cast<uint32_t>(chunk.size());
            std::memcpy(chunk.data(), &size, 4);
            break;
        }
        case 4: { // entirely random bytes
            chunk.resize(pick(400));
            for (uint8_t& b : chunk)
                b = static_cast<uint8_t>(rng());
            break;
        }
        }

        // A fresh copy each round, so that a chunk accepted earlier does not change what a refusal
        // is compared with.
        ChunkDataParser parser = previous;
        // An exact-size heap copy: any read past it is a sanitizer report.
        std::vector<uint8_t> given(chunk);
        // An empty vector may or may not return a null pointer, so null is passed outright to make
        // the case the same everywhere.
        const int32_t status = parser.ReadChunk(given.empty() ? nullptr : given.data(), given.size());
        if (status != 0) {
            ASSERT_EQ(status, HostErr::kBadParam);
            ASSERT_EQ(Write(parser), previousBytes) << "round " << round;
            ++refused;
            continue;
        }
        ++accepted;
        uint32_t sizeWord = 0;
        // An accepted chunk has at least the header's bytes, so the size word can be read here.
        std::memcpy(&sizeWord, given.data(), 4);
        // The entries came from inside the chunk: a body of up to 4 bytes holds none.
        if (sizeWord <= kHeader + 4)
            ASSERT_EQ(parser.GetNumEntries(), 0u) << "round " << round;
        else
            ASSERT_LE(parser.GetChunkSize(), sizeWord) << "round " << round;
        // What was accepted writes a chunk that reads back to the same bytes.
        const Bytes rewritten = Write(parser);
        // The comparison is with the rewritten bytes, not with those given, because fill bytes and
        // the unused half of a short are ignored on reading and come out as zero.
        ChunkDataParser again;
        ASSERT_EQ(again.ReadChunk(rewritten.data(), rewritten.size()), 0) << "round " << round;
        ASSERT_EQ(Write(again), rewritten) << "round " << round;
    }
    run.Report(accepted, refused);
    // Both outcomes were exercised in strength.
    if (run.Ran() >= 100) {
        // In a full run of 4000 rounds this asks for more than 200 accepted and more than 1000
        // refused. Short runs skip it because their mix of outcomes says little.
        EXPECT_GT(accepted, run.Ran() / 20);
        EXPECT_GT(refused, run.Ran() / 4);
    }
}

// ---- chunks restored from a session ------------------------------------------

TEST(ChunkDataParserStoredRead, HoldsTheBodyFormatExactlyAndKeepsContentOnRefusal)
{
    const Bytes gain = {'l', '_', 'g', 'a', 'i', 'n', 0, 0, 0, 0, 0, 1};
    // The bits of a NaN double here and of negative infinity below: the layout is sound, so the
    // value itself is the reason for the refusal.
    const Bytes nanDouble = {'d', '_', 'q', 0, 0x7F, 0xF8, 0, 0, 0, 0, 0, 0};
    const Bytes infFloat = {'f', '_', 'q', 0, 0xFF, 0x80, 0, 0};
    // Several refused rows are forms the plain reader takes in the tests above: a wrong marker, a
    // body of three bytes, bytes beyond the size word, set fill or padding, repeated names and
    // values that are not finite.
    const struct {
        const char* what;
        Bytes chunk;
        bool taken;
    } cases[] = {
        {"marker and an entry", MakeChunk(Cat(Marker(), gain)), true},
        {"header alone", MakeChunk({}), true},
        {"marker alone", MakeChunk(Marker()), true},
        {"body without the marker", MakeChunk(Cat({0x01, 0x01, 0x01, 0x02}, gain)), false},
        {"body of three bytes", MakeChunk({0x01, 0x01, 0x01}), false},
        {"size word short of the bytes", Cat(MakeChunk(Cat(Marker(), gain)), {0}), false},
        {"no '_' after the tag", MakeChunk(Cat(Marker(), {'l', '-', 'g', 'a', 'i', 'n', 0, 0, 0, 0, 0, 1})), false},
        {"a fill byte set", MakeChunk(Cat(Marker(), {'l', '_', 'g', 'a', 'i', 'n', 0, 7, 0, 0, 0, 1})), false},
        {"a short's padding set", MakeChunk(Cat(Marker(), {'s', '_', 'a', 'b', 0, 0, 0, 0, 0x80, 0x01, 0x55, 0})),
         false},
        {"a name twice", MakeChunk(Cat(Cat(Marker(), gain), gain)), false},
        {"a NaN double", MakeChunk(Cat(Marker(), nanDouble)), false},
        {"an infinite float", MakeChunk(Cat(Marker(), infFloat)), false},
    };
    for (const auto& c : cases) {
        ChunkDataParser parser = Filled();
        const int32_t status = parser.ReadStoredChunk(c.chunk.data(), c.chunk.size());
        if (c.taken) {
            EXPECT_EQ(status, 0) << c.what << ": " << parser.GetReadProblem();
            continue;
        }
        EXPECT_EQ(status, HostErr::kBadParam) << c.what;
        EXPECT_STRNE(parser.GetReadProblem(), "") << c.what;
        // The parser was not changed since it was filled, so a newly filled one gives the bytes to
        // compare with.
        EXPECT_EQ(Write(parser), Write(Filled())) << c.what << ": the previous content stays";
        // The plain reader is more lenient; the stored reader is the one a
        // restore uses.
    }
}
