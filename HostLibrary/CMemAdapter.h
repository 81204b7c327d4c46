#pragma once
// One DSP memory block of a genus: its kind, the block number the process
// addresses it by, the words each instance needs, the words the instances
// of a chip share, and the alignment of its base (a multiple of 2^exponent
// words; 0: none). For n instances the library reserves
// n x words per instance + shared words.
#include <cstdint>

class CMemAdapter {
public:
    // Memory kinds as the host numbers them: words in two kinds of internal
    // memory, and 64-bit items.
    enum EKind : int32_t { e_kindSharedRAM = 64, e_kindInstanceRAM = 65, e_kindLongRAM = 67 };

    CMemAdapter(int32_t i_kind, int32_t i_blockNumber, int32_t i_wordsPerInstance)
        : m_kind(i_kind), m_blockNumber(i_blockNumber), m_wordsPerInstance(i_wordsPerInstance)
    {
    }

    void SetKind(int32_t i_kind) { m_kind = i_kind; }
    void SetBlockNumber(int32_t i_block) { m_blockNumber = i_block; }
    void SetWordsPerInstance(int32_t i_words) { m_wordsPerInstance = i_words; }
    void SetSharedWords(int32_t i_words) { m_sharedWords = i_words; }
    void SetAlignment(int32_t i_exponent) { m_alignment = i_exponent; }

    int32_t Kind() const { return m_kind; }
    int32_t BlockNumber() const { return m_blockNumber; }
    int32_t WordsPerInstance() const { return m_wordsPerInstance; }
    int32_t SharedWords() const { return m_sharedWords; }
    int32_t Alignment() const { return m_alignment; }
    // Words reserved for i_instances instances.
    int64_t WordsFor(int32_t i_instances) const
    {
        return int64_t(i_instances > 0 ? i_instances : 0) * m_wordsPerInstance + m_sharedWords;
    }

private:
    int32_t m_kind;
    int32_t m_blockNumber;
    int32_t m_wordsPerInstance;
    int32_t m_sharedWords = 0;
    int32_t m_alignment = 0;
};
