#pragma once
// Hand-built filmstrip images for the loader tests, written straight from
// the stored form with zlib, independently of the art generator's encoder.
#include <cstdint>
#include <vector>

#include <zlib.h>

namespace filmstrip_test {

inline void PutBigEndian32(std::vector<uint8_t>& io_bytes, uint32_t i_value)
{
    io_bytes.push_back(uint8_t(i_value >> 24));
    io_bytes.push_back(uint8_t(i_value >> 16));
    io_bytes.push_back(uint8_t(i_value >> 8));
    io_bytes.push_back(uint8_t(i_value));
}

inline std::vector<uint8_t> Deflate(const std::vector<uint8_t>& i_plain)
{
    uLongf length = compressBound(uLong(i_plain.size()));
    std::vector<uint8_t> packed(length);
    const Bytef* source = i_plain.empty() ? reinterpret_cast<const Bytef*>("") : i_plain.data();
    if (compress2(packed.data(), &length, source, uLong(i_plain.size()), 9) != Z_OK)
        return {};
    packed.resize(length);
    return packed;
}

// Header, key frame and one record per stream, each stream stored as given.
inline std::vector<uint8_t> BuildImage(uint32_t i_width, uint32_t i_height, int32_t i_storedCount, uint32_t i_flags,
                                       const std::vector<uint8_t>& i_key,
                                       const std::vector<std::vector<uint8_t>>& i_streams)
{
    std::vector<uint8_t> bytes;
    PutBigEndian32(bytes, i_width);
    PutBigEndian32(bytes, i_height);
    PutBigEndian32(bytes, uint32_t(i_storedCount));
    PutBigEndian32(bytes, i_flags);
    bytes.insert(bytes.end(), i_key.begin(), i_key.end());
    for (const auto& stream : i_streams) {
        PutBigEndian32(bytes, uint32_t(stream.size()));
        bytes.insert(bytes.end(), stream.begin(), stream.end());
    }
    return bytes;
}

// The same, with each difference image deflated and the count taken from it.
inline std::vector<uint8_t> BuildImageFromDifferences(uint32_t i_width, uint32_t i_height, uint32_t i_flags,
                                                      const std::vector<uint8_t>& i_key,
                                                      const std::vector<std::vector<uint8_t>>& i_differences)
{
    std::vector<std::vector<uint8_t>> streams;
    for (const auto& d : i_differences)
        streams.push_back(Deflate(d));
    return BuildImage(i_width, i_height, int32_t(i_differences.size()), i_flags, i_key, streams);
}

} // namespace filmstrip_test
