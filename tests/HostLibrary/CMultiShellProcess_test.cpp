// The DSP memory of a multi-shell process: sizes from the genus, the
// requests, and the errors without an instance or outside a block.
#include "HostLibrary/CMultiShellProcess.h"

#include "HostLibrary/CDAEError.h"
#include "HostLibrary/CDSPMemory.h"
#include "HostLibrary/CGenusAdapter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// Returns the code of a thrown CDAEError, or 0 when the call succeeds. It takes a std::function so
// that the lambdas can capture the process and its buffers; other exceptions pass through and fail
// the test.
int32_t ErrorOf(const std::function<void()>& i_call)
{
    try {
        i_call();
    } catch (const CDAEError& error) {
        return error.Code();
    }
    return 0;
}

// Builds one memory block. The per-instance and shared sizes are counted in words, and the
// alignment is a power of two, so 4 means a multiple of 16.
CMemAdapter Block(int32_t i_kind, int32_t i_number, int32_t i_perInstance, int32_t i_shared, int32_t i_alignment)
{
    CMemAdapter block(i_kind, i_number, i_perInstance);
    block.SetSharedWords(i_shared);
    block.SetAlignment(i_alignment);
    return block;
}

// The three blocks cover the cases the tests need: block 0 has only instance words (11), block 1
// only shared words (5), and block 2 both (3 and 2). The address, range and write-count checks
// below all rest on these sizes.
CGenusAdapter TestGenus()
{
    CGenusAdapter genus(1, "test", 1);
    genus.AddMemBlock(Block(65, 0, 11, 0, 4));
    genus.AddMemBlock(Block(64, 1, 0, 5, 0));
    genus.AddMemBlock(Block(67, 2, 3, 2, 3));
    return genus;
}

class CProbeProcess : public CMultiShellProcess {
public:
    // Run by AttachDSPInstance once the memory exists, so it may already write. It counts the call
    // before it can fail, and its single write of 77 to word 1 of block 0 is the one that later
    // tests clear or expect.
    int32_t InitializeDSP() override
    {
        ++m_setUps;
        if (m_fail)
            throw CDAEError(-7401);
        WriteDSPWord(0, 1, 77, 1, 1);
        return 0;
    }
    int m_setUps = 0;
    bool m_fail = false;
};

TEST(CMultiShellProcess, EveryRequestFailsWithMinusOneWithoutAnInstance)
{
    CProbeProcess process;
    // Instance numbers start at 0, so -1 can stand for having none. The requests below fail with
    // the same number, which sets them apart from the -7401 for bad arguments.
    EXPECT_EQ(process.HasDSPInstance(), -1);
    int32_t word = 0;
    int64_t item = 0;
    EXPECT_EQ(ErrorOf([&] { process.WriteDSPWord(0, 0, 1, 1, 1); }), -1);
    EXPECT_EQ(ErrorOf([&] { process.PostDSPRequest(128, 2, 0, &item, 1, 1); }), -1);
    EXPECT_EQ(ErrorOf([&] { process.PostDSPRequest130(0, 0, &word, 1, 1); }), -1);
    EXPECT_EQ(ErrorOf([&] { process.PostDSPRequest(134, 0, 0, &word, 1, 1); }), -1);
    EXPECT_EQ(ErrorOf([&] { process.GetDSPBlockAddress(0, 1); }), -1);
}

TEST(CMultiShellProcess, PlacingAnInstanceSizesTheBlocksAndRunsTheSetUp)
{
    CProbeProcess process;
    process.AttachDSPInstance(TestGenus(), 5);
    EXPECT_EQ(process.HasDSPInstance(), 5);
    EXPECT_EQ(process.m_setUps, 1);
    const CDSPMemory& memory = *process.GetDSPMemory();
    EXPECT_EQ(memory.BlockSize(0, true), 11);
    EXPECT_EQ(memory.BlockSize(1, false), 5);
    EXPECT_EQ(memory.BlockSize(2, true), 3);
    EXPECT_EQ(memory.BlockSize(2, false), 2);
    EXPECT_EQ(memory.BlockKind(2), 67);
    // Bases lie on their alignment: block 0 at 0 (16 words), block 1's
    // shared words after it, block 2 on a multiple of 8.
    EXPECT_EQ(process.GetDSPBlockAddress(0, 1), 0);
    // Block 1 has alignment 0, a multiple of 1, so it starts straight after the 11 words of block
    // 0 and ends at 16.
    EXPECT_EQ(process.GetDSPBlockAddress(1, 0), 11);
    EXPECT_EQ(process.GetDSPBlockAddress(2, 0), 16);
    // The shared words of block 2 come first and fill 16 and 17; its instance words then move up
    // to the next multiple of 8, which is 24.
    EXPECT_EQ(process.GetDSPBlockAddress(2, 1), 24);
    ASSERT_EQ(memory.Writes().size(), 1u);
    EXPECT_EQ(memory.Writes()[0].value, 77);
}

TEST(CMultiShellProcess, RequestsWriteReadAndExchange)
{
    CProbeProcess process;
    process.AttachDSPInstance(TestGenus(), 0);
    // Drops the set-up's write, so that the indexes into the write list below start with this
    // test's own requests.
    process.GetDSPMemory()->ClearWrites();

    // The first item needs more than 32 bits and the second is negative, so a lost upper half or a
    // lost sign would show. The cast below is needed because the same pointer parameter also
    // receives data.
    const int64_t items[2] = {int64_t(1) << 40, -3};
    process.PostDSPRequest(CMultiShellProcess::e_requestWriteLong, 2, 1, const_cast<int64_t*>(items), 2, 1, -1, -1);
    int64_t readBack[2] = {};
    process.PostDSPRequest(CMultiShellProcess::e_requestReadLong, 2, 1, readBack, 2, 1);
    EXPECT_EQ(readBack[0], items[0]);
    EXPECT_EQ(readBack[1], -3);

    // The first two values are the limits of a signed 24-bit word. Written from offset 8, the
    // three words end exactly at word 10, the last of block 0.
    int32_t words[3] = {-8388608, 8388607, 5};
    process.PostDSPRequest(CMultiShellProcess::e_requestWriteWord, 0, 8, words, 3, 1);
    process.WriteDSPWord(1, 0, 9, 5, 0);  // all shared words of block 1
    int32_t got[3] = {};
    process.PostDSPRequest130(0, 8, got, 3, 1);
    EXPECT_EQ(got[0], -8388608);
    EXPECT_EQ(got[2], 5);
    process.PostDSPRequest130(1, 4, got, 1, 0);
    EXPECT_EQ(got[0], 9);

    int32_t swap = 123;
    // Word 9 holds 8388607 from the earlier write. The exchange puts 123 there and hands the old
    // value back in the same variable.
    process.PostDSPRequest(CMultiShellProcess::e_requestExchange, 0, 9, &swap, 1, 1);
    EXPECT_EQ(swap, 8388607);
    process.PostDSPRequest130(0, 9, got, 1, 1);
    EXPECT_EQ(got[0], 123);

    uint8_t record[6] = {1, 2, 3, 4, 5, 6};
    process.PostDSPRequest(CMultiShellProcess::e_requestConnection, 0, 0, record, 6, 1);
    EXPECT_EQ(process.GetDSPConnectionRecord(), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));

    // Every write, in order; reads and the connection record are not writes.
    const auto& writes = process.GetDSPMemory()->Writes();
    // Two long items, three words, five shared words and one exchange make 11 entries: each word
    // or item counts, not each request.
    ASSERT_EQ(writes.size(), 2u + 3u + 5u + 1u);
    EXPECT_EQ(writes[0].request, 128);
    EXPECT_EQ(writes[2].request, 132);
    // Entries 0 and 1 are the long items and 2 to 4 the words, so entry 5 is the first shared
    // write.
    EXPECT_EQ(writes[5].instance, false);
    EXPECT_EQ(writes.back().request, 134);
    EXPECT_EQ(writes.back().value, 123);
}

TEST(CMultiShellProcess, TheLibrarysConnectionRequestPostsItsEightWords)
{
    // Overrides the count with 3, so that the posted word built from it can be told from a plain
    // copy.
    struct CCountingProcess : CProbeProcess {
        int16_t GetDSPConnectionCount() const override { return 3; }
    };
    CCountingProcess process;
    std::vector<int32_t> host(CMultiShellProcess::c_hostConnectionWords);
    // Each host word carries its own index, so a posted value shows where it came from: 523 is
    // word 23, and 500 to 504 are words 0 to 4.
    for (size_t i = 0; i < host.size(); ++i)
        host[i] = 500 + int32_t(i);
    // The array is valid here, so the -1 comes from the missing instance alone.
    EXPECT_EQ(ErrorOf([&] { process.ConnectDSPInstance(host.data(), int32_t(host.size())); }), -1);
    process.AttachDSPInstance(TestGenus(), 0);
    // The record needs word 23, so an array of 23 words is one too short. Neither refused call may
    // leave part of a record behind.
    EXPECT_EQ(ErrorOf([&] { process.ConnectDSPInstance(host.data(), 23); }), -7401);
    EXPECT_EQ(ErrorOf([&] { process.ConnectDSPInstance(nullptr, 24); }), -7401);
    EXPECT_TRUE(process.GetDSPConnectionRecord().empty());

    process.ConnectDSPInstance(host.data(), int32_t(host.size()));
    const std::vector<uint8_t>& bytes = process.GetDSPConnectionRecord();
    ASSERT_EQ(bytes.size(), 32u);
    int32_t words[8];
    // The record is kept as bytes, so its 32 bytes are copied into eight 4-byte words before
    // comparing. The third word is host word 17 times the connection count, 517 * 3 = 1551.
    std::memcpy(words, bytes.data(), sizeof words);
    EXPECT_EQ(std::vector<int32_t>(words, words + 8), (std::vector<int32_t>{523, 522, 517 * 3, 500, 501, 502, 503, 504}));
    // The one write in the list comes from the set-up, which this test did not clear.
    EXPECT_TRUE(process.GetDSPMemory()->Writes().size() == 1u) << "the record is no memory write";
    process.DetachDSPInstance();
    EXPECT_TRUE(process.GetDSPConnectionRecord().empty());
}

TEST(CMultiShellProcess, RequestsOutsideTheBlocksFailAndChangeNothing)
{
    CProbeProcess process;
    process.AttachDSPInstance(TestGenus(), 0);
    process.GetDSPMemory()->ClearWrites();
    int32_t words[4] = {1, 2, 3, 4};
    int64_t item = 1;
    // Block 0 has words 0 to 10, so 11 is the first one outside.
    EXPECT_EQ(ErrorOf([&] { process.WriteDSPWord(0, 11, 1, 1, 1); }), -7401);
    EXPECT_EQ(ErrorOf([&] { process.WriteDSPWord(0, -1, 1, 1, 1); }), -7401);
    // Words 9 and 10 would fit but 11 and 12 would not. The whole request must be refused before
    // anything is stored, which the read of word 9 at the end confirms.
    EXPECT_EQ(ErrorOf([&] { process.PostDSPRequest(132, 0, 9, words, 4, 1); }), -7401);
    EXPECT_EQ(ErrorOf([&] { process.WriteDSPWord(7, 0, 1, 1, 1); }), -7401);
    EXPECT_EQ(ErrorOf([&] { process.WriteDSPWord(1, 0, 1, 1, 1); }), -7401);  // block 1 has no instance words
    EXPECT_EQ(ErrorOf([&] { process.PostDSPRequest(129, 0, 0, words, 1, 1); }), -7401);
    EXPECT_EQ(ErrorOf([&] { process.PostDSPRequest(128, 2, 0, nullptr, 1, 1); }), -7401);
    EXPECT_EQ(ErrorOf([&] { process.PostDSPRequest(128, 2, 0, &item, 1, 1, 0, 3); }), -7401);
    // Request 134 is the exchange, which takes a single word.
    EXPECT_EQ(ErrorOf([&] { process.PostDSPRequest(134, 0, 0, words, 2, 1); }), -7401);
    EXPECT_TRUE(process.GetDSPMemory()->Writes().empty());
    // Starts at -1 so that the 0 expected below must really have been read from memory.
    int32_t word = -1;
    process.PostDSPRequest130(0, 9, &word, 1, 1);
    EXPECT_EQ(word, 0);
}

TEST(CMultiShellProcess, AFailedSetUpOrABadGenusLeavesNoInstance)
{
    CProbeProcess process;
    process.m_fail = true;
    // The set-up throws after the memory was created, so attaching has to undo its work:
    // afterwards there is neither an instance nor a memory object.
    EXPECT_EQ(ErrorOf([&] { process.AttachDSPInstance(TestGenus(), 0); }), -7401);
    EXPECT_EQ(process.HasDSPInstance(), -1);
    EXPECT_EQ(process.GetDSPMemory(), nullptr);

    process.m_fail = false;
    CGenusAdapter twice(2, "twice", 1);
    twice.AddMemBlock(Block(65, 0, 4, 0, 0));
    // Two blocks with the same number would make requests by block number ambiguous, so the genus
    // is refused.
    twice.AddMemBlock(Block(65, 0, 4, 0, 0));
    EXPECT_EQ(ErrorOf([&] { process.AttachDSPInstance(twice, 0); }), -7401);
    CGenusAdapter negative(3, "negative", 1);
    negative.AddMemBlock(Block(65, 0, -4, 0, 0));
    EXPECT_EQ(ErrorOf([&] { process.AttachDSPInstance(negative, 0); }), -7401);
    // The genus is good here, so it is the negative instance number that is refused.
    EXPECT_EQ(ErrorOf([&] { process.AttachDSPInstance(TestGenus(), -2); }), -7401);
    EXPECT_EQ(process.HasDSPInstance(), -1);
}

TEST(CMultiShellProcess, TheProgramsWordsMarkTheMetersUntilAReset)
{
    CProbeProcess process;
    process.AttachDSPInstance(TestGenus(), 0);
    process.GetDSPMemory()->ClearWrites();
    EXPECT_FALSE(process.AreMetersUpdated());
    // A word stored by the program marks the meters as updated but is not added to the write list,
    // which holds only writes made by the process. It can still be read back like other words.
    process.StoreDSPWordFromProgram(0, 3, 4242, 1);
    EXPECT_TRUE(process.AreMetersUpdated());
    EXPECT_TRUE(process.GetDSPMemory()->Writes().empty());
    int32_t word = 0;
    process.PostDSPRequest130(0, 3, &word, 1, 1);
    EXPECT_EQ(word, 4242);
    // Clears the mark only when asked; the read before it left the mark alone.
    EXPECT_EQ(process.ResetMeters(), 0);
    EXPECT_FALSE(process.AreMetersUpdated());
}

} // namespace
