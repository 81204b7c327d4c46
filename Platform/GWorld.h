#pragma once
// Offscreen graphics worlds: a 32-bit pixel map in memory that the system
// draws into and later copies into the host's window port.
//
// Pixels are 32-bit words, bytes 0, red, green, blue in memory (the word
// 0xBBGGRR00 on a little-endian host). Row bytes are padded to a multiple of
// 16, so code that walks the pixels must step by the row bytes, never by
// width x 4. A new world's pixels are all zero. The pixel base address stays
// where it is for the world's whole life (nothing here ever moves or purges
// pixels), so a caller may keep it between calls.
#include <cstdint>

namespace zovud {

// A rectangle in the window system's 16-bit coordinates, vertical axis
// downward, fields in this order.
struct QDRect {
    int16_t top = 0;
    int16_t left = 0;
    int16_t bottom = 0;
    int16_t right = 0;
};

// Moves a rectangle by dh horizontally and dv vertically (16-bit wrap, as the
// fields are 16-bit).
void OffsetRect(QDRect* io_rect, int32_t i_dh, int32_t i_dv);

// The intersection of two rectangles in *o_rect; false (and an empty
// rectangle at the first one's corner) when they do not meet.
bool SectRect(const QDRect& i_a, const QDRect& i_b, QDRect* o_rect);

// The pixel map of a world. Fields are open so the port copy can read them.
struct PixMap {
    uint8_t* baseAddr = nullptr;
    int32_t rowBytes = 0;
    QDRect bounds;
    int16_t pixelSize = 32;
    bool purgeable = true;
};
using PixMapHandle = PixMap*;

struct GWorld;
using GWorldPtr = GWorld*;

using QDErr = int16_t;
constexpr QDErr kQDNoErr = 0;
constexpr QDErr kQDParamErr = -50;
constexpr QDErr kQDMemFullErr = -108;

// Creates a world of the rectangle's size. Depth 32, or 0 for the screen's
// depth, which is 32 here; colour table, device and flags are accepted and
// not used. Fails with kQDParamErr for a null output, another depth or an
// empty rectangle, with kQDMemFullErr when the pixels cannot be allocated;
// *o_world is null after a failure.
QDErr NewGWorld(GWorldPtr* o_world, int16_t i_depth, const QDRect* i_bounds, const void* i_colorTable,
                const void* i_device, uint32_t i_flags);

// Frees the world and its pixels; null is allowed.
void DisposeGWorld(GWorldPtr i_world);

// The world's pixel map; null for a null world.
PixMapHandle GetGWorldPixMap(GWorldPtr i_world);

// Base address and row bytes of a pixel map; null and 0 for a null map.
uint8_t* GetPixBaseAddr(PixMapHandle i_pixMap);
int32_t GetPixRowBytes(PixMapHandle i_pixMap);

// Marks whether the pixels may be purged. Nothing purges them here; the mark
// is kept so callers' pairing can be checked.
void NoPurgePixels(PixMapHandle i_pixMap);
void AllowPurgePixels(PixMapHandle i_pixMap);

} // namespace zovud
