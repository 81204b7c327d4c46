/*
 * Checks the byte layout of EpMessage and how its readers and writers behave at the limits of a
 * 4096-byte buffer. Each entry holds a key length byte, the key, zero padding, a type letter, a
 * 32-bit size, a 32-bit count and the payload, and entries follow each other without a gap. A
 * lookup walks them from the start and remembers the entry it found, which the typed GetFound
 * calls then read. Later tests load damaged bytes directly, past the writers, to show that the
 * walk stops or the defaults are returned.
 */
#include "Common/QGfx/EpMessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
using Message = EpMessage<4096>;

// Copies the used part of the buffer, so a result stays valid after the message changes and can
// serve as a before-image.
std::vector<uint8_t> Bytes(const IEpMessage& i_message)
{
    uint32_t size = 0;
    const uint8_t* data = i_message.GetData(size);
    return std::vector<uint8_t>(data, data + size);
}

// Loads raw bytes without going through the writers. SetData checks the total size and not the
// entries, which is what lets the tests below build damaged messages.
Message FromBytes(const std::vector<uint8_t>& i_bytes)
{
    Message m;
    EXPECT_TRUE(m.SetData(i_bytes.data(), static_cast<uint32_t>(i_bytes.size())));
    return m;
}

// Appends a little-endian 32-bit word.
void Word(std::vector<uint8_t>& io_bytes, uint32_t i_value)
{
    for (int i = 0; i < 4; ++i)
        io_bytes.push_back(static_cast<uint8_t>(i_value >> (8 * i)));
}
} // namespace

TEST(EpMessage, TextChangeLayoutByteForByte)
{
    Message m;
    ASSERT_TRUE(m.SetName("TextChange"));
    ASSERT_TRUE(m.AddUInt32("source", 5));
    ASSERT_TRUE(m.AddString("text", "ab"));

    // The name is stored as an ordinary text entry under a reserved three-byte key. Length byte,
    // key, three pad bytes and the type letter fill 8 bytes.
    std::vector<uint8_t> expected = {3, 7, 6, 2, 0, 0, 0, 's'};
    // The ten characters of the name take (10 + 4) & ~3 = 12 bytes, two of them zero.
    Word(expected, 12);
    Word(expected, 1);
    for (char c : std::string("TextChange"))
        expected.push_back(static_cast<uint8_t>(c));
    expected.insert(expected.end(), {0, 0});
    expected.push_back(6);
    for (char c : std::string("source"))
        expected.push_back(static_cast<uint8_t>(c));
    expected.push_back('u');
    Word(expected, 4);
    Word(expected, 1);
    Word(expected, 5);
    expected.insert(expected.end(), {4, 't', 'e', 'x', 't', 0, 0, 's'});
    Word(expected, 4);
    Word(expected, 1);
    expected.insert(expected.end(), {'a', 'b', 0, 0});

    // The three entries take 8 + 8 + 12 = 28, 8 + 8 + 4 = 20 and again 20 bytes.
    ASSERT_EQ(expected.size(), 68u);
    EXPECT_EQ(Bytes(m), expected);

    EXPECT_TRUE(m.IsNamed("TextChange"));
    // One letter short and one letter too many both fail, so the name is compared over its full
    // length.
    EXPECT_FALSE(m.IsNamed("TextChang"));
    EXPECT_FALSE(m.IsNamed("TextChanges"));
    EXPECT_EQ(m.GetUInt32("source"), 5u);
    EXPECT_EQ(m.GetString("text"), "ab");
}

TEST(EpMessage, TypeLetterOffsetAndTextSizes)
{
    // Key lengths 1..12: key length byte, key, pad and type fill whole
    // 4-byte units; texts are zero-filled to (length + 4) & ~3.
    for (uint32_t keyLength = 1; keyLength <= 12; ++keyLength)
    {
        for (uint32_t textLength = 0; textLength <= 9; ++textLength)
        {
            Message m;
            const std::string key(keyLength, 'k');
            const std::string text(textLength, 'x');
            ASSERT_TRUE(m.AddString(key.c_str(), text));
            const std::vector<uint8_t> bytes = Bytes(m);
            // The type letter is the last byte of a 4-byte unit. A key of 2 fills one unit
            // exactly, putting the letter at 3; a key of 3 needs a second unit, putting it at 7.
            const uint32_t typeOffset = ((keyLength + 5) / 4) * 4 - 1;
            ASSERT_EQ((typeOffset + 1) % 4, 0u);
            // There is always room for a terminator, so a text of 4 takes 8 bytes, not 4.
            const uint32_t size = (textLength / 4 + 1) * 4;
            // The 9 is the type letter plus 4 bytes each for size and count. The shortest case,
            // key 1 and empty text, gives 3 + 9 + 4 = 16.
            ASSERT_EQ(bytes.size(), typeOffset + 9 + size) << keyLength << "/" << textLength;
            EXPECT_EQ(bytes[typeOffset], 's');
            for (uint32_t i = 1 + keyLength; i < typeOffset; ++i)
                EXPECT_EQ(bytes[i], 0) << "pad";
            for (uint32_t i = typeOffset + 9 + textLength; i < bytes.size(); ++i)
                EXPECT_EQ(bytes[i], 0) << "fill";
            EXPECT_EQ(m.GetString(key.c_str(), "<null>"), text);
        }
    }
}

TEST(EpMessage, EveryEntryTypeRoundTrips)
{
    Message m;
    ASSERT_TRUE(m.SetName("All"));
    ASSERT_TRUE(m.AddBool("flag", true));
    ASSERT_TRUE(m.AddUInt32("u", 0xFFFFFFFFu));
    ASSERT_TRUE(m.AddInt32("i", -123456));
    ASSERT_TRUE(m.AddInt64("I", -(int64_t(1) << 40)));
    ASSERT_TRUE(m.AddFloat("f", 0.75f));
    ASSERT_TRUE(m.AddString("s", ""));
    ASSERT_TRUE(m.AddBool("off", false));

    EXPECT_TRUE(m.GetBool("flag"));
    // The default is the opposite of the stored flag, so false can only come from the entry
    // itself.
    EXPECT_FALSE(m.GetBool("off", true));
    EXPECT_EQ(m.GetUInt32("u"), 0xFFFFFFFFu);
    EXPECT_EQ(m.GetInt32("i"), -123456);
    EXPECT_EQ(m.GetInt64("I"), -(int64_t(1) << 40));
    EXPECT_EQ(m.GetFloat("f"), 0.75f);
    EXPECT_EQ(m.GetString("s", "<null>"), "");
    EXPECT_TRUE(m.IsNamed("All"));

    // A flag takes one byte with no fill: the next key length follows it.
    Message b;
    ASSERT_TRUE(b.AddBool("show", true));
    ASSERT_TRUE(b.AddInt32("n", 7));
    const std::vector<uint8_t> bytes = Bytes(b);
    // The first entry ends at byte 17, so the second starts off a 4-byte boundary. Readers must
    // therefore not assume that the 32-bit words in the buffer are aligned.
    ASSERT_EQ(bytes.size(), 8u + 8 + 1 + 4 + 8 + 4);
    EXPECT_EQ(bytes[16], 1);
    EXPECT_EQ(bytes[17], 1) << "key length of the next entry";
    EXPECT_EQ(bytes[18], 'n');

    // An empty text is size 4, four zero bytes.
    Message e;
    ASSERT_TRUE(e.AddString("t", ""));
    const std::vector<uint8_t> eb = Bytes(e);
    ASSERT_EQ(eb.size(), 16u);
    EXPECT_EQ(eb[4], 4);
    EXPECT_EQ(eb[12] | eb[13] | eb[14] | eb[15], 0);
}

TEST(EpMessage, LookupRules)
{
    Message empty;
    EXPECT_FALSE(empty.Find("x"));
    EXPECT_EQ(empty.GetFoundType(), '?');
    EXPECT_TRUE(Bytes(empty).empty());
    EXPECT_FALSE(empty.IsNamed(""));

    Message m;
    m.AddInt32("size", 1);
    m.AddInt32("sizes", 2);
    m.AddInt32("dup", 3);
    m.AddInt32("dup", 4);
    EXPECT_EQ(m.GetInt32("sizes"), 2);
    EXPECT_EQ(m.GetInt32("size"), 1);
    // Keys must match in length as well as in content, whichever of the two is the longer.
    EXPECT_FALSE(m.Find("siz")) << "a prefix is not a match";
    EXPECT_EQ(m.GetInt32("dup"), 3) << "the first entry wins";

    // Type mismatches read as the default, and '?' after a miss.
    EXPECT_EQ(m.GetUInt32("size", 77), 77u);
    EXPECT_EQ(m.GetString("size", "<null>"), "<null>");
    EXPECT_FALSE(m.GetBool("size"));
    EXPECT_TRUE(m.Find("size", 4));
    EXPECT_EQ(m.GetFoundType(), 'i');
    // A miss also clears the earlier hit; otherwise the typed read below would still return the
    // value of "size".
    EXPECT_FALSE(m.Find("missing"));
    EXPECT_EQ(m.GetFoundType(), '?');
    EXPECT_EQ(m.GetFoundInt32(-1), -1);
}

TEST(EpMessage, TypedReadsBeforeAnyLookupAnswerDefaults)
{
    Message m;
    m.AddInt32("a", 9);
    EXPECT_EQ(m.GetFoundType(), '?');
    EXPECT_EQ(m.GetFoundInt32(), 0);
    EXPECT_EQ(m.GetFoundString("d"), "d");
    EXPECT_FALSE(m.GetFoundBool());
}

TEST(EpMessage, CountOtherThanOneReadsAsDefault)
{
    Message m;
    m.AddInt32("n", 42);
    std::vector<uint8_t> bytes = Bytes(m);
    // key length 1: type at 3, size at 4, count at 8.
    bytes[8] = 2;
    Message edited = FromBytes(bytes);
    EXPECT_TRUE(edited.Find("n"));
    EXPECT_EQ(edited.GetFoundInt32(-5), -5);
    bytes[8] = 1;
    EXPECT_EQ(FromBytes(bytes).GetInt32("n"), 42);
}

TEST(EpMessage, WritersRefuseWhatDoesNotFit)
{
    Message m;
    // The key length is stored in one byte, so 255 is the longest key possible; 256 would wrap to
    // 0.
    const std::string longKey(256, 'k');
    EXPECT_FALSE(m.AddInt32(longKey.c_str(), 1));
    EXPECT_FALSE(m.AddInt32("", 1));
    EXPECT_FALSE(m.AddInt32(nullptr, 1));
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_TRUE(m.AddInt32(std::string(255, 'k').c_str(), 1));

    // Fill with 'i' entries of key length 3 (8 + 8 + 4 = 20 bytes each).
    Message full;
    int added = 0;
    while (full.AddInt32("abc", added))
        ++added;
    uint32_t size = 0;
    full.GetData(size);
    // 204 entries use 4080 bytes, and the next 20 would pass 4096.
    EXPECT_EQ(added, 4096 / 20);
    EXPECT_EQ(size, 20u * added);
    // 16 bytes are left: a 21-byte flag entry is refused, a 13-byte one fits.
    const std::vector<uint8_t> before = Bytes(full);
    EXPECT_FALSE(full.AddBool("abcdefghi", true)); // 12 + 8 + 1 = 21 bytes
    EXPECT_FALSE(full.AddString("abc", "a text that cannot fit"));
    EXPECT_EQ(Bytes(full), before) << "a refused entry leaves the message unchanged";
    EXPECT_TRUE(full.AddBool("ab", true)); // 4 + 8 + 1 = 13 bytes fit in 16
    // The first "abc" entry was written when added was 0, and the first match wins.
    EXPECT_EQ(full.GetInt32("abc"), 0);

    Message text;
    EXPECT_FALSE(text.AddString("t", std::string(4096, 'x')));
    // Key length 1: 4 bytes to the type letter, 8 of size and count, then the text.
    EXPECT_FALSE(text.AddString("t", std::string(4084, 'x'))); // 12 + 4088 > 4096
    // A text of 4083 takes 4084 bytes with its terminator and fills the buffer to the last byte.
    // One character more starts another unit and needs 4100 in all.
    EXPECT_TRUE(text.AddString("t", std::string(4083, 'x')));  // 12 + 4084 = 4096
    EXPECT_EQ(text.GetString("t").size(), 4083u);
    EXPECT_FALSE(text.AddBool("b", true));
}

TEST(EpMessage, CopiesTakeEveryByteEvenAFullBuffer)
{
    // These texts give messages of 4096, 4092 and 24 bytes: full, one unit short of full, and
    // mostly empty.
    for (uint32_t textLength : {4083u, 4079u, 10u})
    {
        Message m;
        ASSERT_TRUE(m.AddString("t", std::string(textLength, 'q')));
        const std::vector<uint8_t> original = Bytes(m);
        Message copy(m);
        EXPECT_EQ(Bytes(copy), original) << textLength;
        EXPECT_EQ(copy.GetString("t").size(), textLength);
        Message assigned;
        assigned.AddInt32("old", 1);
        assigned = m;
        EXPECT_EQ(Bytes(assigned), original);
        EXPECT_FALSE(assigned.Find("old"));
        // A copy's buffer is its own.
        copy.AddBool("x", true);
        EXPECT_EQ(Bytes(m), original);
    }
    // Full: 4096 bytes.
    Message full;
    ASSERT_TRUE(full.AddString("t", std::string(4083, 'q')));
    ASSERT_EQ(Bytes(full).size(), 4096u);
    // The cast picks the constructor that takes the interface instead of the class's own copy
    // constructor, so both routes are tested at full size.
    Message fromInterface(static_cast<const IEpMessage&>(full));
    EXPECT_EQ(Bytes(fromInterface).size(), 4096u);
}

TEST(EpMessage, CopyKeepsTheLastLookupInItsOwnBuffer)
{
    Message m;
    m.AddInt32("a", 1);
    m.AddInt32("b", 2);
    ASSERT_TRUE(m.Find("b"));
    Message copy(m);
    // Emptying the original shows that the copy's found entry lies in its own buffer; a position
    // copied as a plain pointer would still lead into m.
    m.SetData(nullptr, 0);
    EXPECT_EQ(copy.GetFoundInt32(), 2);
}

TEST(EpMessage, MalformedEntriesStopTheWalk)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> sizeTooLarge = {1, 'k', 0, 'i'};
    // The claimed size is 4294967280 with only 4 payload bytes behind it, so the walk must stop
    // rather than step by it.
    Word(sizeTooLarge, 0xFFFFFFF0u);
    Word(sizeTooLarge, 1);
    Word(sizeTooLarge, 0);
    std::vector<uint8_t> textWithoutNul = {1, 'k', 0, 's'};
    Word(textWithoutNul, 4);
    Word(textWithoutNul, 1);
    textWithoutNul.insert(textWithoutNul.end(), {'a', 'b', 'c', 'd'});
    std::vector<uint8_t> shortInt = {1, 'k', 0, 'i'};
    // The payload is 2 bytes long and holds 7, so a reader that took whatever was there would
    // return 7 or run past the end.
    Word(shortInt, 2);
    Word(shortInt, 1);
    shortInt.insert(shortInt.end(), {7, 0});
    const Case cases[] = {
        {"header cut short", {1, 'k', 0, 'i', 4, 0}},
        {"size beyond the end", sizeTooLarge},
        {"zero key length", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Message m = FromBytes(c.bytes);
        EXPECT_FALSE(m.Find("k")) << c.what;
        // The default of -1 differs from anything a partial read of these bytes would give by
        // chance as zero.
        EXPECT_EQ(m.GetInt32("k", -1), -1) << c.what;
        EXPECT_FALSE(m.IsNamed("x")) << c.what;
    }
    // A text without its terminator stops at the payload's end.
    EXPECT_EQ(FromBytes(textWithoutNul).GetString("k"), "abcd");
    // A payload narrower than the type reads as the default.
    EXPECT_EQ(FromBytes(shortInt).GetInt32("k", -1), -1);

    Message tooBig;
    std::vector<uint8_t> big(4097, 1);
    EXPECT_FALSE(tooBig.SetData(big.data(), 4097));
    // Data one byte over the capacity is refused whole, not cut to fit.
    EXPECT_TRUE(tooBig.IsEmpty());
}

TEST(EpMessage, RandomBytesNeverReadOutsideTheBuffer)
{
    // The fixed seed makes each run use the same sequence, so a failing round can be repeated.
    std::mt19937 random(20261219);
    const char* keys[] = {"k", "ab", "abc", "name", "source", "text", "\x07\x06\x02", "paneIndex"};
    for (int round = 0; round < 4000; ++round)
    {
        // Half the cases start from a valid message and corrupt a few bytes,
        // the others are pure noise biased toward small length bytes.
        std::vector<uint8_t> bytes;
        if (round % 2 == 0)
        {
            Message valid;
            valid.SetName("Fuzz");
            valid.AddInt32("k", round);
            valid.AddString("text", std::string(random() % 40, 'z'));
            valid.AddBool("ab", true);
            valid.AddInt64("abc", -round);
            bytes = Bytes(valid);
            const int flips = 1 + random() % 4;
            for (int f = 0; f < flips; ++f)
                bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
            if (random() % 3 == 0)
                bytes.resize(random() % (bytes.size() + 1));
        }
        else
        {
            // Sizes run from 0 to 4096, the full capacity, so SetData has to accept every round.
            bytes.resize(random() % 4097);
            for (uint8_t& b : bytes)
                b = static_cast<uint8_t>(random() % 4 == 0 ? random() % 12 : random());
        }
        Message m;
        ASSERT_TRUE(m.SetData(bytes.data(), static_cast<uint32_t>(bytes.size())));
        for (const char* key : keys)
        {
            // The result is ignored on purpose, as the reads must hold up after a hit and after a
            // miss. Their values are not checked either; a read outside the buffer shows as a
            // crash or in a memory checker.
            m.Find(key);
            (void)m.GetFoundString("d");
            (void)m.GetFoundInt32();
            (void)m.GetFoundUInt32();
            (void)m.GetFoundInt64();
            (void)m.GetFoundFloat();
            (void)m.GetFoundBool();
        }
        (void)m.IsNamed("Fuzz");
        Message copy(m);
        // Copying works on bytes, not on entries, so even a message whose walk stops early must
        // come across complete.
        EXPECT_EQ(Bytes(copy), bytes);
        // A corrupted message still refuses what does not fit and accepts what does.
        (void)copy.AddString("tail", "t");
    }
}
