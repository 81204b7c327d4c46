/*
 * Packs equally sized ARGB frames into one byte stream: a big-endian header, the first frame as
 * raw RGB, then a length-prefixed zlib stream per difference record. EncodeFilmstrip checks all
 * its input before it builds anything, and reports failure through the result's error text with no
 * bytes. Each record holds a reference frame minus the wanted frame, so a reader subtracts it from
 * the reference. The options decide which frame serves as reference and whether frame 0 gets a
 * record.
 */
#include "Resources/Generator/FilmstripEncoder.h"

#include <limits>

#include <zlib.h>

namespace zovud {

namespace {

void AppendBigEndian32(std::vector<uint8_t>& io_bytes, uint32_t i_value)
{
    io_bytes.push_back(uint8_t(i_value >> 24));
    io_bytes.push_back(uint8_t(i_value >> 16));
    io_bytes.push_back(uint8_t(i_value >> 8));
    io_bytes.push_back(uint8_t(i_value));
}

// Alpha is dropped, so 0xff2a2e35 becomes the bytes 2a, 2e, 35.
std::vector<uint8_t> ToRgb(const std::vector<uint32_t>& i_frame)
{
    std::vector<uint8_t> rgb;
    rgb.reserve(i_frame.size() * 3);
    for (uint32_t argb : i_frame) {
        rgb.push_back(uint8_t(argb >> 16));
        rgb.push_back(uint8_t(argb >> 8));
        rgb.push_back(uint8_t(argb));
    }
    return rgb;
}

// a - b, byte by byte, modulo 256: the difference that turns a into b.
std::vector<uint8_t> Difference(const std::vector<uint8_t>& i_a, const std::vector<uint8_t>& i_b)
{
    // Both inputs must be equally long, which the frame size check ensures. Wrapping loses
    // nothing: 10 - 20 is stored as 246, and 10 - 246 wraps back to 20.
    std::vector<uint8_t> d(i_a.size());
    for (size_t i = 0; i < d.size(); ++i)
        d[i] = uint8_t(i_a[i] - i_b[i]);
    return d;
}

} // namespace

bool DeltaGroupsCanHold(size_t i_frameCount, bool i_useKeyAsFirstFrame)
{
    if (i_frameCount == 0)
        return false;
    // The key alone is the whole strip here, so there are no records and no reference is needed.
    if (i_useKeyAsFirstFrame && i_frameCount == 1)
        return true;
    // A frame whose index divides by 3 refers to the one after it, so it cannot be last. Three
    // frames end at index 2 and fit; four end at index 3, which would need frame 4.
    return (i_frameCount - 1) % 3 != 0;
}

FilmstripResult EncodeFilmstrip(uint32_t i_width, uint32_t i_height, const std::vector<std::vector<uint32_t>>& i_frames,
                                const FilmstripOptions& i_options)
{
    FilmstripResult result;
    if (i_frames.empty()) {
        result.error = "a filmstrip needs at least one frame";
        return result;
    }
    // The product is taken in 64 bits. For huge sides the multiplication by 3 can still wrap, but
    // the separate limits on width and height reject those sizes anyway.
    const uint64_t pixels = uint64_t(i_width) * uint64_t(i_height);
    if (pixels * 3 + 128 > std::numeric_limits<uint32_t>::max() ||
        i_width > uint32_t(std::numeric_limits<int32_t>::max() / 4) ||
        i_height > uint32_t(std::numeric_limits<int32_t>::max() / 4)) {
        result.error = "frames of " + std::to_string(i_width) + " x " + std::to_string(i_height) + " are too large";
        return result;
    }
    if (i_frames.size() > size_t(std::numeric_limits<int32_t>::max() - 1)) {
        result.error = "too many frames";
        return result;
    }
    for (size_t f = 0; f < i_frames.size(); ++f) {
        if (i_frames[f].size() != pixels) {
            result.error = "frame " + std::to_string(f) + " holds " + std::to_string(i_frames[f].size()) +
                           " pixels, not " + std::to_string(pixels);
            return result;
        }
    }
    if (i_options.deltaGroups && !DeltaGroupsCanHold(i_frames.size(), i_options.useKeyAsFirstFrame)) {
        result.error = "delta groups cannot hold " + std::to_string(i_frames.size()) +
                       " frames: the last one would have no group reference";
        return result;
    }

    std::vector<std::vector<uint8_t>> rgb;
    rgb.reserve(i_frames.size());
    for (const auto& frame : i_frames)
        rgb.push_back(ToRgb(frame));
    // Frame 0 is the key frame: with the use-key flag it must be, and
    // otherwise it makes the first record empty.
    const std::vector<uint8_t>& key = rgb[0];

    const size_t frameCount = rgb.size();
    const size_t firstRecordFrame = i_options.useKeyAsFirstFrame ? 1 : 0;
    std::vector<std::vector<uint8_t>> differences;
    // With delta groups, frame 1 is taken from the key, 2 from 1, and 3 from 4, which itself comes
    // from the key; a reader therefore needs 4 before 3. Records still follow frame order. Without
    // the use-key option, frame 0 is stored against frame 1.
    for (size_t f = firstRecordFrame; f < frameCount; ++f) {
        if (!i_options.deltaGroups || f % 3 == 1)
            differences.push_back(Difference(key, rgb[f]));
        else if (f % 3 == 2)
            differences.push_back(Difference(rgb[f - 1], rgb[f]));
        else
            differences.push_back(Difference(rgb[f + 1], rgb[f]));
    }

    uint32_t flags = 0;
    if (i_options.deltaGroups)
        flags |= 2;
    if (i_options.pairedPressedFrames)
        flags |= 16;

    std::vector<uint8_t>& out = result.bytes;
    AppendBigEndian32(out, i_width);
    AppendBigEndian32(out, i_height);
    // This counts records, not frames: three frames give 2 with the use-key option and 3 without.
    // The flags word does not carry that option, so the reader has to know it.
    AppendBigEndian32(out, uint32_t(differences.size()));
    AppendBigEndian32(out, flags);
    out.insert(out.end(), key.begin(), key.end());
    for (const auto& d : differences) {
        uLongf length = compressBound(uLong(d.size()));
        std::vector<uint8_t> packed(length);
        // An empty frame still gets a complete (empty) stream.
        const Bytef* source = d.empty() ? reinterpret_cast<const Bytef*>("") : d.data();
        // On entry length is the buffer's capacity; on success it becomes the real stream size,
        // which is written ahead of the data.
        if (compress2(packed.data(), &length, source, uLong(d.size()), i_options.compressionLevel) != Z_OK) {
            // Drops the header and records already appended, so a failed result never carries a
            // partial strip.
            result.bytes.clear();
            result.error = "zlib could not compress a frame";
            return result;
        }
        AppendBigEndian32(out, uint32_t(length));
        out.insert(out.end(), packed.begin(), packed.begin() + std::ptrdiff_t(length));
    }
    return result;
}

} // namespace zovud
