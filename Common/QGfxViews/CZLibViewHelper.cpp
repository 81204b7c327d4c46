/*
 * Loads filmstrip images and draws one chosen frame at a time into the pixel surface. A block is a
 * 16-byte header, a raw key frame of three bytes per pixel, and length-prefixed zlib records that
 * hold differences from the key frame. Load checks the block through ParseLayout, keeps it in a
 * cache shared by all helpers, and stores pointers into it. SetFrame and RestoreFrame then call
 * DecodeFrame, which inflates the needed records and subtracts them from the key frame. Drawing
 * needs both a loaded image and a surface, and uses the shifts in force at that moment.
 */
#include "Common/QGfxViews/CZLibViewHelper.h"

#include <algorithm>
#include <cstring>
#include <limits>

// Maps a key to the whole block, header included. Map entries stay in place when others are added,
// so the pointers that helpers keep into a block hold until the cache is cleared.
std::map<std::string, std::vector<uint8_t>> CZLibViewHelper::g_imageCache;
// Counts the living helpers; the cache is emptied when it falls to zero.
int32_t CZLibViewHelper::sUserCount = 0;

namespace {

uint32_t ReadBigEndian32(const uint8_t* i_bytes)
{
    // Each byte is widened first, since shifting a promoted signed int by 24 could reach its sign
    // bit. Bytes 0, 0, 1, 2 read as 258.
    return (uint32_t(i_bytes[0]) << 24) | (uint32_t(i_bytes[1]) << 16) | (uint32_t(i_bytes[2]) << 8) |
           uint32_t(i_bytes[3]);
}

} // namespace

// What the header and the record walk of one image block say.
struct CZLibViewHelper::SLayout {
    uint32_t width = 0;
    uint32_t height = 0;
    // Signed, so a count word of 0x80000000 or more reads as negative and is treated as no
    // records.
    int32_t storedCount = 0;
    uint32_t flags = 0;
    // Size of the raw key frame, and the exact size each record must inflate to.
    uint32_t frameBytes = 0;
    std::vector<size_t> recordOffsets; // of each record's stream
    std::vector<uint32_t> recordLengths;
};

// Checks every size of the stored form against the block; the record
// streams themselves are inflated only when a frame needs them.
CZLibViewHelper::ELoadError CZLibViewHelper::ParseLayout(const uint8_t* i_block, size_t i_size, SLayout& o_layout,
                                                         std::string& o_why)
{
    if (i_size < CZLibViewHelper::c_headerBytes) {
        o_why = "the header needs 16 bytes, the data hold " + std::to_string(i_size);
        return CZLibViewHelper::e_headerTruncated;
    }
    o_layout.width = ReadBigEndian32(i_block);
    o_layout.height = ReadBigEndian32(i_block + 4);
    o_layout.storedCount = int32_t(ReadBigEndian32(i_block + 8));
    o_layout.flags = ReadBigEndian32(i_block + 12);

    // The surface keeps sizes and row bytes as signed 32-bit numbers, and a
    // decode buffer's size must fit in 32 bits.
    constexpr uint64_t maxSide = uint64_t(std::numeric_limits<int32_t>::max()) / 4;
    const uint64_t frameBytes = uint64_t(o_layout.width) * uint64_t(o_layout.height) * 3;
    // The product could wrap only for sides that the first two tests refuse anyway; with both
    // sides within maxSide it fits easily in 64 bits.
    if (o_layout.width > maxSide || o_layout.height > maxSide ||
        frameBytes + CZLibViewHelper::c_bufferSlack > std::numeric_limits<uint32_t>::max()) {
        o_why = "a frame of " + std::to_string(o_layout.width) + " x " + std::to_string(o_layout.height) +
                " pixels is too large";
        return CZLibViewHelper::e_sizeTooLarge;
    }
    // The subtraction cannot wrap, because the header check has passed. A frame of 100 x 50 pixels
    // needs 15000 bytes here.
    if (frameBytes > i_size - CZLibViewHelper::c_headerBytes) {
        o_why = "the key frame of " + std::to_string(o_layout.width) + " x " + std::to_string(o_layout.height) +
                " pixels needs " + std::to_string(frameBytes) + " bytes, the data hold " +
                std::to_string(i_size - CZLibViewHelper::c_headerBytes);
        return CZLibViewHelper::e_keyFrameTruncated;
    }
    o_layout.frameBytes = uint32_t(frameBytes);

    // Without records the image is the key frame alone; the tables stay empty and any bytes after
    // the key frame are ignored.
    if (o_layout.storedCount < 1)
        return CZLibViewHelper::e_loaded;
    // One more frame than records is shown with the use-key flag.
    if (o_layout.storedCount == std::numeric_limits<int32_t>::max()) {
        o_why = "the frame count " + std::to_string(o_layout.storedCount) + " is too large";
        return CZLibViewHelper::e_sizeTooLarge;
    }
    // For a 2 x 2 image the key frame takes bytes 16 to 27, the first length word starts at 28 and
    // its stream at 32.
    size_t at = CZLibViewHelper::c_headerBytes + size_t(frameBytes);
    // Every record takes at least its length word: refuse a count the data
    // cannot hold before making tables of that size.
    if (uint64_t(o_layout.storedCount) * 4 > i_size - at) {
        o_why = std::to_string(o_layout.storedCount) + " frame records cannot fit in the " +
                std::to_string(i_size - at) + " bytes after the key frame";
        return CZLibViewHelper::e_recordsTruncated;
    }
    o_layout.recordOffsets.reserve(size_t(o_layout.storedCount));
    o_layout.recordLengths.reserve(size_t(o_layout.storedCount));
    for (int32_t i = 0; i < o_layout.storedCount; ++i) {
        // The total checked above is not enough, since the streams of earlier records may have
        // used up the room. The position never passes the end, so these subtractions cannot wrap.
        if (i_size - at < 4) {
            o_why = "frame record " + std::to_string(i) + " of " + std::to_string(o_layout.storedCount) +
                    " has no length word";
            return CZLibViewHelper::e_recordsTruncated;
        }
        const uint32_t length = ReadBigEndian32(i_block + at);
        at += 4;
        if (length > i_size - at) {
            o_why = "frame record " + std::to_string(i) + " of " + std::to_string(o_layout.storedCount) +
                    " claims " + std::to_string(length) + " bytes, the data hold " + std::to_string(i_size - at);
            return CZLibViewHelper::e_recordsTruncated;
        }
        // Offsets rather than pointers, because Load moves a new block into the cache after this
        // walk. A length of zero is accepted here and fails only when the record is inflated.
        o_layout.recordOffsets.push_back(at);
        o_layout.recordLengths.push_back(length);
        at += length;
    }
    return CZLibViewHelper::e_loaded;
}

CZLibViewHelper::CZLibViewHelper()
{
    ++sUserCount;
}

CZLibViewHelper::~CZLibViewHelper()
{
    if (--sUserCount == 0)
        g_imageCache.clear();
    // Tables and buffers go with their vectors; the image belongs to the cache.
}

void CZLibViewHelper::SetShifts(int32_t i_red, int32_t i_green, int32_t i_blue)
{
    // Pixels already drawn keep their old layout until a frame is decoded again, for instance by
    // RestoreFrame.
    m_redShift = i_red;
    m_greenShift = i_green;
    m_blueShift = i_blue;
}

bool CZLibViewHelper::LoadImage(const std::string& i_key, const uint8_t* i_data, size_t i_size,
                                bool i_useKeyAsFirstFrame, bool i_makePixelBuffer)
{
    return Load(i_key, i_data, i_size, nullptr, i_useKeyAsFirstFrame, i_makePixelBuffer);
}

bool CZLibViewHelper::LoadImageById(int32_t i_id, const uint8_t* i_data, size_t i_size, bool i_useKeyAsFirstFrame,
                                    bool i_makePixelBuffer)
{
    // The number becomes a decimal key, so id 12 and the string key "12" name the same cached
    // image.
    return Load(std::to_string(i_id), i_data, i_size, nullptr, i_useKeyAsFirstFrame, i_makePixelBuffer);
}

bool CZLibViewHelper::LoadImageFrom(const std::string& i_key, const ImageFetch& i_fetch, bool i_useKeyAsFirstFrame,
                                    bool i_makePixelBuffer)
{
    return Load(i_key, nullptr, 0, &i_fetch, i_useKeyAsFirstFrame, i_makePixelBuffer);
}

bool CZLibViewHelper::Refuse(const std::string& i_key, ELoadError i_error, const std::string& i_why)
{
    m_loadError = i_error;
    m_loadErrorText = "filmstrip image \"" + i_key + "\" refused: " + i_why;
    // The tables and buffers are emptied together with the image pointer, so the frame count and
    // image size read as zero afterwards.
    m_frameData.clear();
    m_frameSize.clear();
    m_bufferA.clear();
    m_bufferB.clear();
    m_bufferSize = 0;
    m_image = nullptr;
    return false;
}

bool CZLibViewHelper::Load(const std::string& i_key, const uint8_t* i_data, size_t i_size, const ImageFetch* i_fetch,
                           bool i_useKeyAsFirstFrame, bool i_makePixelBuffer)
{
    m_useKeyAsFirstFrame = i_useKeyAsFirstFrame;
    // A helper stays with its first image: once loaded, a later call ignores the key and data and
    // makes no pixel buffer, and only the use-key choice takes effect.
    if (m_image) {
        // An image without records has exactly one frame, the key frame,
        // whatever a later caller asks.
        if (m_storedCount < 1)
            m_useKeyAsFirstFrame = true;
        return true;
    }

    // A cached key wins over the bytes offered: they are not compared, and the fetch function is
    // not called.
    auto cached = g_imageCache.find(i_key);
    const bool isNew = cached == g_imageCache.end();
    std::vector<uint8_t> offered;
    const uint8_t* block = nullptr;
    size_t blockSize = 0;
    if (isNew) {
        if (i_fetch) {
            if (*i_fetch)
                offered = (*i_fetch)();
        } else if (i_data && i_size > 0) {
            offered.assign(i_data, i_data + i_size);
        }
        if (offered.empty())
            return Refuse(i_key, e_noData, "no data");
        block = offered.data();
        blockSize = offered.size();
    } else {
        block = cached->second.data();
        blockSize = cached->second.size();
    }

    SLayout layout;
    std::string why;
    // Cached blocks are parsed again too, as each helper needs its own tables. New bytes enter the
    // cache only after this succeeds.
    const ELoadError error = ParseLayout(block, blockSize, layout, why);
    if (error != e_loaded)
        return Refuse(i_key, error, why);

    m_width = layout.width;
    m_height = layout.height;
    m_storedCount = layout.storedCount;
    m_flags = layout.flags;
    if (layout.frameBytes > 0) {
        // The second buffer is needed only for grouped deltas, where a frame's own record and its
        // reference must be held at once. An empty image gets no buffers, and DecodeFrame stops on
        // that.
        m_bufferSize = layout.frameBytes + c_bufferSlack;
        m_bufferA.assign(m_bufferSize, 0);
        if (m_flags & c_flagDeltaGroups)
            m_bufferB.assign(m_bufferSize, 0);
    }
    if (isNew) {
        cached = g_imageCache.emplace(i_key, std::move(offered)).first;
        block = cached->second.data();
    }
    m_image = block;
    if (m_storedCount < 1) {
        m_useKeyAsFirstFrame = true;
    } else {
        m_frameData.resize(size_t(m_storedCount));
        m_frameSize.resize(size_t(m_storedCount));
        for (size_t i = 0; i < size_t(m_storedCount); ++i) {
            m_frameData[i] = block + layout.recordOffsets[i];
            m_frameSize[i] = layout.recordLengths[i];
        }
    }
    m_loadError = e_loaded;
    m_loadErrorText.clear();

    // The buffer starts zeroed and nothing is drawn into it here; the first pixels come from
    // SetFrame or RestoreFrame.
    if (i_makePixelBuffer)
        SetPixelBuffer(nullptr, 0, int32_t(m_width), int32_t(m_height));
    return true;
}

int32_t CZLibViewHelper::GetFrameCount() const
{
    if (!m_image)
        return 0;
    if (m_storedCount < 1)
        return 1;
    // Five records make six frames with the key frame shown first, otherwise five.
    return m_useKeyAsFirstFrame ? m_storedCount + 1 : m_storedCount;
}

void CZLibViewHelper::GetImageSize(int32_t& o_width, int32_t& o_height) const
{
    o_width = m_image ? int32_t(m_width) : 0;
    o_height = m_image ? int32_t(m_height) : 0;
}

bool CZLibViewHelper::HasPressedFrames() const
{
    if (!m_image)
        return false;
    if (m_flags & c_flagPairedPressedFrames)
        return true;
    const int32_t frames = GetFrameCount();
    // Without the flag, an even count from 4 upward is taken to mean pressed frames: 4 qualifies,
    // 2 and 5 do not.
    return frames >= 3 && frames % 2 == 0;
}

bool CZLibViewHelper::SetFrame(int32_t i_index)
{
    if (i_index == m_currentFrame)
        return false;
    const int32_t frames = GetFrameCount();
    // With six frames, 9 becomes 5 and -3 becomes 0. With no image the count is 0, so an index of
    // 0 or more becomes -1.
    const int32_t target = i_index < 0 ? 0 : (i_index < frames ? i_index : frames - 1);
    if (target == m_currentFrame)
        return false;
    // Stored before the surface is looked for, so a change made without a surface still returns
    // true and RestoreFrame can draw it later.
    m_currentFrame = target;

    uint8_t* pixels = nullptr;
    int32_t rowBytes = 0;
    if (!m_image || !GetPixels(pixels, rowBytes))
        return true;
    DecodeFrame(m_currentFrame);
    return true;
}

void CZLibViewHelper::RestoreFrame()
{
    uint8_t* pixels = nullptr;
    int32_t rowBytes = 0;
    // Decodes even though the frame number is unchanged, which SetFrame refuses to do; this brings
    // the picture back after the surface was replaced or drawn over.
    if (m_currentFrame >= 0 && m_image && GetPixels(pixels, rowBytes))
        DecodeFrame(m_currentFrame);
}

bool CZLibViewHelper::InflateRecord(int32_t i_record, uint8_t* o_buffer)
{
    // DecodeFrame relies on this range test, as the reference it works out may lie before the
    // first record or past the last.
    if (i_record < 0 || i_record >= m_storedCount || m_frameData.empty() || !o_buffer)
        return false;
    uint32_t produced = 0;
    const size_t record = size_t(i_record);
    const bool complete = Inflate(o_buffer, m_bufferSize, m_frameData[record], m_frameSize[record], &produced);
    // The buffer is larger than a frame by the slack, so a stream can end properly and still be
    // too long; the exact count rejects that as well as a short one.
    return complete && produced == m_bufferSize - c_bufferSlack;
}

void CZLibViewHelper::DecodeFrame(int32_t i_frame)
{
    uint8_t* pixels = nullptr;
    int32_t rowBytes = 0;
    if (!GetPixels(pixels, rowBytes))
        return;
    const uint64_t sourceRowBytes = uint64_t(m_width) * 3;
    if (sourceRowBytes <= 4 || m_bufferA.empty())
        return;
    // The image's own size is m_width, the surface's is GetWidth. Only their overlap is drawn,
    // from the top left corner, without scaling.
    const int32_t regionWidth = std::max<int32_t>(0, std::min<int64_t>(m_width, GetWidth()));
    const int32_t regionHeight = std::max<int32_t>(0, std::min<int64_t>(m_height, GetHeight()));
    if (regionWidth == 0 || regionHeight == 0)
        return;

    // Which buffers are subtracted from the key frame.
    const uint8_t* key = m_image + c_headerBytes;
    const uint8_t* subtractA = nullptr;
    const uint8_t* subtractB = nullptr;
    bool draw = true;
    if (!(m_useKeyAsFirstFrame && i_frame == 0)) {
        const int32_t record = m_useKeyAsFirstFrame ? i_frame - 1 : i_frame;
        // With the key frame first, frame 1 uses record 0 alone, frame 2 uses record 1 with
        // reference 0, and frame 3 uses record 2 with reference 3.
        if (!(m_flags & c_flagDeltaGroups) || i_frame % 3 == 1) {
            if (InflateRecord(record, m_bufferA.data()))
                subtractA = m_bufferA.data();
            else
                draw = m_useKeyAsFirstFrame;
        } else {
            // The group's reference is the frame numbered 1 modulo 3 beside
            // this one: before it for 2, after it for 0.
            const int32_t reference = i_frame % 3 == 2 ? record - 1 : record + 1;
            const bool ownDecoded = InflateRecord(record, m_bufferA.data());
            // The reference decides: when it inflates but the frame's own record does not, key
            // minus reference is drawn.
            if (InflateRecord(reference, m_bufferB.data())) {
                subtractB = m_bufferB.data();
                if (ownDecoded)
                    subtractA = m_bufferA.data();
            } else {
                // Without the reference, the frame's own difference is left out too. The plain key
                // frame is drawn if it counts as a frame; otherwise the surface keeps its former
                // pixels.
                draw = m_useKeyAsFirstFrame;
            }
        }
    }
    if (!draw)
        return;

    for (int32_t y = 0; y < regionHeight; ++y) {
        // The key frame and the inflated records share one layout without row padding, so a single
        // offset serves all three; the surface has its own row bytes.
        const size_t sourceRow = size_t(y) * size_t(sourceRowBytes);
        const uint8_t* k = key + sourceRow;
        const uint8_t* a = subtractA ? subtractA + sourceRow : nullptr;
        const uint8_t* b = subtractB ? subtractB + sourceRow : nullptr;
        uint8_t* out = pixels + size_t(y) * size_t(rowBytes);
        for (int32_t x = 0; x < regionWidth; ++x) {
            uint8_t rgb[3] = {k[0], k[1], k[2]};
            for (int c = 0; c < 3; ++c) {
                // Subtraction wraps modulo 256, which lets a stored byte raise a value: key 10
                // minus 250 gives 16.
                if (b)
                    rgb[c] = uint8_t(rgb[c] - b[c]);
                if (a)
                    rgb[c] = uint8_t(rgb[c] - a[c]);
            }
            // With shifts 16, 8 and 0, the bytes 1, 2, 3 make 0x00010203. Bits that no shift
            // covers are written as zero.
            const uint32_t word = (uint32_t(rgb[0]) << m_redShift) | (uint32_t(rgb[1]) << m_greenShift) |
                                  (uint32_t(rgb[2]) << m_blueShift);
            std::memcpy(out + size_t(x) * 4, &word, 4);
            k += 3;
            if (a)
                a += 3;
            if (b)
                b += 3;
        }
    }
}
