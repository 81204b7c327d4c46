/*
 * Cuts a block of bytes into two chunks and joins two chunks into one block. SplitChunkPair takes
 * the cut from the first chunk's size word and has CheckSize pass both chunks before it copies
 * anything. Type and version are not looked at here.
 */
#include "PQM/Source/Chunks/KbxChunkPair.h"

#include <string>

#include "PQM/Source/Chunks/KbxChunkHeader.h"

namespace {

CKbxError CheckSize(const uint8_t* i_at, size_t i_left, const char* i_which, size_t* o_size)
{
    const std::string chunk = std::string("The ") + i_which + " chunk of the pair";
    if (i_left < c_kbxChunkHeaderSize)
        return CKbxError::Failure(chunk + " is shorter than its 56-byte header.");
    const uint32_t size = KbxChunkWord(i_at, 0);
    if (size < c_kbxChunkHeaderSize || size > i_left)
        return CKbxError::Failure(chunk + " gives its size as " + std::to_string(size) + " bytes, but " +
                                  std::to_string(i_left) + " are left.");
    *o_size = size;
    return CKbxError();
}

} // namespace

CKbxError SplitChunkPair(const void* i_bytes, size_t i_size, SKbxChunkPair& o_pair)
{
    if (!i_bytes)
        return CKbxError::Failure("The chunk pair is empty.");
    const auto* bytes = static_cast<const uint8_t*>(i_bytes);
    size_t first = 0;
    size_t second = 0;
    if (CKbxError error = CheckSize(bytes, i_size, "first", &first); !error.IsSuccess())
        return error;
    // first is at most i_size here, so the subtraction cannot wrap.
    if (CKbxError error = CheckSize(bytes + first, i_size - first, "second", &second); !error.IsSuccess())
        return error;
    o_pair.first.assign(bytes, bytes + first);
    // With 200 bytes and size words of 80 and 100, first gets bytes 0 to 79 and second gets 80 to
    // 199, 20 more than its size word names.
    o_pair.second.assign(bytes + first, bytes + i_size);
    return CKbxError();
}

std::vector<uint8_t> JoinChunkPair(const SKbxChunkPair& i_pair)
{
    // Splitting the result gives the same pair back only if the first vector is as long as its
    // size word says.
    std::vector<uint8_t> bytes = i_pair.first;
    bytes.insert(bytes.end(), i_pair.second.begin(), i_pair.second.end());
    return bytes;
}
