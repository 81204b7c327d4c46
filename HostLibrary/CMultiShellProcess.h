#pragma once
// A process of the multi-shell DSP framework. While the host has placed an
// instance of it on a DSP chip, the process reaches that instance's DSP
// memory through the requests below; without an instance every request
// throws CDAEError (-1).
#include <cstdint>
#include <memory>
#include <vector>

#include "HostLibrary/CDSPProcess.h"

class CDSPMemory;
class CGenusAdapter;

class CMultiShellProcess : public CDSPProcess {
public:
    // Request kinds of PostDSPRequest.
    enum ERequest : int32_t {
        e_requestWriteLong = 128,   // i_count 64-bit items from i_data (int64_t[])
        e_requestReadWord = 130,    // i_count words into i_data (int32_t[])
        e_requestReadLong = 131,    // i_count 64-bit items into i_data (int64_t[])
        e_requestWriteWord = 132,   // i_count words from i_data (int32_t[])
        e_requestConnection = 133,  // the connection record: i_count bytes at i_data
        e_requestExchange = 134,    // writes *i_data (int32_t) and hands back the word it replaced
    };
    // The error of a request without a DSP instance.
    static constexpr int32_t c_noInstanceError = -1;
    // The host's connection record of a placed instance has at least this
    // many words; the record the process posts back has eight.
    static constexpr int32_t c_hostConnectionWords = 24;
    static constexpr int32_t c_connectionWords = 8;

    CMultiShellProcess();
    ~CMultiShellProcess() override;

    // The instance's index on its chip, or -1 while there is none.
    int32_t HasDSPInstance() const;
    // Writes i_value to i_count consecutive words from i_word; i_flag 1
    // addresses the instance's words of the block, 0 the shared ones.
    void WriteDSPWord(int32_t i_block, int32_t i_word, int32_t i_value, int32_t i_count, int32_t i_flag);
    // One request of the kinds above on block i_block from entry i_index.
    // The last two numbers select chip and instance; -1 (this instance) is
    // the only choice a process has. Unknown kinds throw -7401.
    void PostDSPRequest(int32_t i_kind, int32_t i_block, int32_t i_index, void* io_data, int32_t i_count,
                        int32_t i_flag, int32_t i_chip = -1, int32_t i_instance = -1);
    // The word read of PostDSPRequest in its own form.
    void PostDSPRequest130(int32_t i_block, int32_t i_word, int32_t* o_words, int32_t i_count, int32_t i_flag);
    // The address of the block's first word of this instance (i_flag 1) or
    // of its shared words (0).
    int32_t GetDSPBlockAddress(int32_t i_block, int32_t i_flag) const;
    // Kind 133: posts the eight-word connection record.
    void PostDSPRequest133(const int32_t* i_words);
    // The connection record last handed in (empty before).
    const std::vector<uint8_t>& GetDSPConnectionRecord() const { return m_connection; }

    // The effect's DSP set-up, run by the library once an instance is
    // placed; the library's own does nothing.
    virtual int32_t InitializeDSP() { return 0; }
    // The DSP connection request, run by the library once the host has
    // connected a placed instance, with the host's record
    // (c_hostConnectionWords words). The library's own posts its words 23,
    // 22, 17 times GetDSPConnectionCount(), 0, 1, 2, 3 and 4; an effect whose
    // program reads the record otherwise posts its own.
    virtual int32_t RequestDSPConnection(const int32_t* i_hostRecord);
    // The per-process count the library's record multiplies in.
    virtual int16_t GetDSPConnectionCount() const { return 1; }
    // The host's meter reset: clears the meter-update flag.
    virtual int32_t ResetMeters();
    // Set when the program on the card wrote a word since the last reset.
    bool AreMetersUpdated() const { return m_metersUpdated; }

    // ---- The library's side (the host places and removes instances) ----
    // Sizes the instance's memory from the genus and runs InitializeDSP; a
    // failure removes the instance again and propagates. Replaces an
    // instance already placed.
    void AttachDSPInstance(const CGenusAdapter& i_genus, int32_t i_instanceIndex);
    void DetachDSPInstance();
    // The host connects the placed instance: i_words words of its record
    // (fewer than c_hostConnectionWords or none throw -7401; no instance
    // throws -1), then RequestDSPConnection, whose failure propagates.
    void ConnectDSPInstance(const int32_t* i_hostRecord, int32_t i_words);
    // What the host reads and what the program writes; null without an
    // instance.
    CDSPMemory* GetDSPMemory() const { return m_memory.get(); }
    // A word the program on the card writes (its peaks): not a write of the
    // process, and it marks the meters as updated.
    void StoreDSPWordFromProgram(int32_t i_block, int32_t i_word, int64_t i_value, int32_t i_flag);

private:
    CDSPMemory& Memory() const;

    std::unique_ptr<CDSPMemory> m_memory;
    std::vector<uint8_t> m_connection;
    bool m_metersUpdated = false;
};
