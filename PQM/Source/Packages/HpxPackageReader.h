#pragma once
// Reading a sample package: its information entry (the samples and settings
// chunks), its global comment and, one by one, the packaged sound files into
// memory. Nothing is ever written to disk: entries are only looked up by name,
// so hostile entry names cannot place files anywhere.
#include "PQM/Source/CKbxError.h"
#include "PQM/Source/Packages/HpxPackageNames.h"
#include "PQM/Source/Packages/SMemorySoundFile.h"

#include <unzip.h>

#include <cstdint>
#include <string>
#include <vector>

class HpxPackageReader {
public:
    // Entries declared larger than these are refused before anything is
    // allocated.
    static constexpr uint64_t c_maxInfoBytes = 16u << 20;
    static constexpr uint64_t c_maxAudioBytes = 256u << 20;
    static constexpr size_t c_maxCommentBytes = 32768;

    HpxPackageReader() = default;
    HpxPackageReader(const HpxPackageReader&) = delete;
    HpxPackageReader& operator=(const HpxPackageReader&) = delete;
    ~HpxPackageReader();  // closes the archive

    void Close();

    unzFile m_archive = nullptr;
    std::string m_path;               // set once the information entry was read
    std::vector<uint8_t> m_infoData;  // the whole information entry
    KbxCommentItems m_commentItems;   // the parsed global comment
};

// Opens the package, parses its global comment and reads "Info.hpx"
// (case-sensitive). The archive stays open in the reader whenever it opened.
CKbxError ReadHpxPackageInfo(HpxPackageReader& io_reader, const std::string& i_path);
// The information data, or null when it is empty.
const std::vector<uint8_t>* HpxPackageData(const HpxPackageReader& i_reader);
// Fills the memory file with the named entry's bytes and its comment. The
// memory file is left empty on failure.
CKbxError ReadHpxPackageAudioFile(HpxPackageReader& io_reader, SMemorySoundFile& o_file,
                                  const std::string& i_entryName);
