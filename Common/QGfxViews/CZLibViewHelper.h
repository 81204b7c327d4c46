#pragma once
// Filmstrip images: a full-colour key frame followed by zlib-compressed
// difference frames, one frame per control position. The helper loads one
// image through the process-wide image cache, selects a frame and decodes it
// into its pixel surface.
//
// Stored form (numbers unsigned 32-bit big-endian):
//   0  width W            4  height H
//   8  stored frame count N (signed; below 1 means none)
//  12  flags: 2 delta groups, 16 paired pressed frames
//  16  key frame K: W x H x 3 bytes, rows top down, bytes red, green, blue
//  then N records: length L, then one complete zlib stream of L bytes that
//  inflates to a difference image D laid out like K.
// A frame is K minus differences, byte by byte, modulo 256. With the use-key
// flag frame 0 is K and frame f uses record f - 1; without it frame f uses
// record f. With delta groups, frames whose number is 1 modulo 3 are K - D;
// their neighbours are K - D(neighbour's group reference) - D(own).
//
// Images are outside input: every size, count and record length is checked
// against the bytes offered, or the image is refused (the helper then has no
// image, draws nothing and stays usable; the reason is kept). A record whose
// stream is damaged (it does not inflate completely, or not to exactly one
// frame) fails only the frames that need it, when they are selected: a frame
// whose own record fails shows its group's reference frame K - D(reference);
// when its only record or its group's reference fails, the key frame is
// drawn with the use-key flag, and without it nothing is drawn, so the
// surface keeps what it showed. A damaged strip thus shows what it can.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Common/QGfxViews/COffscreenHelper.h"
#include "Common/QGfxViews/CZLib.h"

class CZLibViewHelper : public CZLib, public COffscreenHelper
{
public:
    // Header flags.
    static constexpr uint32_t c_flagDeltaGroups = 2;
    static constexpr uint32_t c_flagPairedPressedFrames = 16;
    static constexpr uint32_t c_headerBytes = 16;
    // Spare room in each decode buffer beyond one frame.
    static constexpr uint32_t c_bufferSlack = 128;

    enum ELoadError : int32_t {
        e_loaded = 0,
        e_noData,            // nothing offered and nothing cached under the key
        e_headerTruncated,   // fewer than 16 bytes
        e_sizeTooLarge,      // width, height or frame count out of range
        e_keyFrameTruncated, // the key frame runs past the end of the data
        e_recordsTruncated   // a record length or body runs past the end
    };

    // The bytes of an image, asked for only when the cache does not hold the
    // key yet; an empty answer means there are none.
    using ImageFetch = std::function<std::vector<uint8_t>()>;

    CZLibViewHelper();
    ~CZLibViewHelper() override;

    // Loads the image stored under the key, copying the offered bytes into
    // the cache when the key is new; bytes offered for a key already cached
    // are not looked at. A helper loads one image in its life: later calls
    // only change the use-key flag. True when the helper has an image.
    bool LoadImage(const std::string& i_key, const uint8_t* i_data, size_t i_size, bool i_useKeyAsFirstFrame,
                   bool i_makePixelBuffer);
    // The same, keyed by the id's decimal text.
    bool LoadImageById(int32_t i_id, const uint8_t* i_data, size_t i_size, bool i_useKeyAsFirstFrame,
                       bool i_makePixelBuffer);
    // The same, with the bytes read by the callback only on a cache miss.
    bool LoadImageFrom(const std::string& i_key, const ImageFetch& i_fetch, bool i_useKeyAsFirstFrame,
                       bool i_makePixelBuffer);

    // Selects a frame, limited to 0 .. frame count - 1, and decodes it into
    // the surface. True when the current frame changed (whether or not
    // anything could be drawn); selecting the current frame costs nothing.
    virtual bool SetFrame(int32_t i_index);
    // Decodes the current frame into the surface again (over what was drawn
    // on it since); nothing before a frame was selected.
    void RestoreFrame();

    // Frames the image shows; 0 without an image.
    int32_t GetFrameCount() const;
    // Width and height of a frame; 0 and 0 without an image.
    void GetImageSize(int32_t& o_width, int32_t& o_height) const;
    // Whether frames come in pairs, a state and its pressed look.
    bool HasPressedFrames() const;

    int32_t GetCurrentFrame() const { return m_currentFrame; }
    bool HasImage() const { return m_image != nullptr; }
    ELoadError GetLoadError() const { return m_loadError; }
    // One line saying why the last load was refused; empty after a success.
    const std::string& GetLoadErrorText() const { return m_loadErrorText; }

protected:
    // Where red, green and blue go in a destination pixel word.
    void SetShifts(int32_t i_red, int32_t i_green, int32_t i_blue);

private:
    struct SLayout;

    bool Load(const std::string& i_key, const uint8_t* i_data, size_t i_size, const ImageFetch* i_fetch,
              bool i_useKeyAsFirstFrame, bool i_makePixelBuffer);
    static ELoadError ParseLayout(const uint8_t* i_block, size_t i_size, SLayout& o_layout, std::string& o_why);
    bool Refuse(const std::string& i_key, ELoadError i_error, const std::string& i_why);
    bool InflateRecord(int32_t i_record, uint8_t* o_buffer);
    void DecodeFrame(int32_t i_frame);

    // Compressed images keyed by name or id text, shared by every helper of
    // the process and released when the last helper goes.
    static std::map<std::string, std::vector<uint8_t>> g_imageCache;
    static int32_t sUserCount;

    std::vector<const uint8_t*> m_frameData;
    std::vector<uint32_t> m_frameSize;
    std::vector<uint8_t> m_bufferA;
    std::vector<uint8_t> m_bufferB;
    uint32_t m_bufferSize = 0;
    const uint8_t* m_image = nullptr;
    bool m_useKeyAsFirstFrame = false;
    int32_t m_currentFrame = -1;
    int32_t m_redShift = 8;
    int32_t m_greenShift = 16;
    int32_t m_blueShift = 24;

    uint32_t m_width = 0;
    uint32_t m_height = 0;
    int32_t m_storedCount = 0;
    uint32_t m_flags = 0;
    ELoadError m_loadError = e_loaded;
    std::string m_loadErrorText;
};
