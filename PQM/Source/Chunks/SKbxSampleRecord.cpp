/*
 * Converts a sample record to and from its stored bytes one byte at a time, so the layout does not
 * depend on the machine's byte order or alignment. Reading and writing share the same word
 * positions, counted in units of four bytes. Callers supply buffers of at least c_size bytes, as
 * the length is not passed in.
 */
#include "PQM/Source/Chunks/SKbxSampleRecord.h"

#include <bit>
#include <cstring>

namespace {

// The five words before the name take 5 * 4 = 20 bytes, and 20 + 64 gives the full 84.
constexpr size_t c_nameOffset = 20;

uint32_t WordAt(const uint8_t* i_bytes, size_t i_word)
{
    const uint8_t* at = i_bytes + 4 * i_word;
    return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | uint32_t(at[3]);
}

void PutWord(uint8_t* o_bytes, size_t i_word, uint32_t i_value)
{
    uint8_t* at = o_bytes + 4 * i_word;
    // The shifts run 24, 16, 8, 0, so 0x01020304 is stored as 01 02 03 04.
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(i_value >> (24 - 8 * i));
}

} // namespace

bool SKbxSampleRecord::operator==(const SKbxSampleRecord& i_other) const
{
    // A record whose second is NaN is unequal even to itself, while 0.0 and -0.0 compare equal.
    return first == i_other.first && second == i_other.second && offset == i_other.offset && set == i_other.set &&
           layer == i_other.layer && name == i_other.name;
}

SKbxSampleRecord ReadSampleRecord(const uint8_t* i_bytes)
{
    SKbxSampleRecord record;
    if (!i_bytes)
        return record;
    record.first = WordAt(i_bytes, 0);
    record.second = std::bit_cast<float>(WordAt(i_bytes, 1));
    record.offset = int32_t(WordAt(i_bytes, 2));
    record.set = WordAt(i_bytes, 3);
    record.layer = WordAt(i_bytes, 4);
    const auto* name = reinterpret_cast<const char*>(i_bytes + c_nameOffset);
    record.name.assign(name, strnlen(name, SKbxSampleRecord::c_maxNameLength));
    return record;
}

bool NameFieldTerminated(const uint8_t* i_bytes)
{
    // A NUL in the last of the 64 bytes still counts; unlike ReadSampleRecord, this needs a
    // non-null pointer.
    return std::memchr(i_bytes + c_nameOffset, 0, SKbxSampleRecord::c_nameSize) != nullptr;
}

bool WriteSampleRecord(const SKbxSampleRecord& i_record, uint8_t* o_bytes)
{
    if (i_record.name.size() > SKbxSampleRecord::c_maxNameLength || i_record.name.find('\0') != std::string::npos)
        return false;
    // Zeroing first supplies the name's NUL, as the copy below leaves it out.
    std::memset(o_bytes, 0, SKbxSampleRecord::c_size);
    PutWord(o_bytes, 0, i_record.first);
    PutWord(o_bytes, 1, std::bit_cast<uint32_t>(i_record.second));
    PutWord(o_bytes, 2, uint32_t(i_record.offset));
    PutWord(o_bytes, 3, i_record.set);
    PutWord(o_bytes, 4, i_record.layer);
    std::memcpy(o_bytes + c_nameOffset, i_record.name.data(), i_record.name.size());
    return true;
}
