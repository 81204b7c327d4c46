/*
 * Builds a pixel map over a zero-filled heap buffer and hands it out through raw pointers.
 * NewGWorld passes ownership to the caller, who ends it with DisposeGWorld; the handle and base
 * address obtained from a world point into it and die with it. The two rectangle functions stand
 * apart from this.
 */
#include "Platform/GWorld.h"

#include <algorithm>

#include <memory>
#include <new>

namespace zovud {

struct GWorld {
    PixMap pixMap;
    std::unique_ptr<uint8_t[]> storage;
};

bool SectRect(const QDRect& i_a, const QDRect& i_b, QDRect* o_rect)
{
    // Built in a local, so o_rect may point at one of the inputs.
    QDRect r;
    r.top = std::max(i_a.top, i_b.top);
    r.left = std::max(i_a.left, i_b.left);
    r.bottom = std::min(i_a.bottom, i_b.bottom);
    r.right = std::min(i_a.right, i_b.right);
    // Rectangles that only share an edge do not meet: 0..10 and 10..20 give left = right = 10.
    const bool meets = r.top < r.bottom && r.left < r.right;
    if (!meets)
        r = QDRect{i_a.top, i_a.left, i_a.top, i_a.left};
    if (o_rect)
        *o_rect = r;
    return meets;
}

void OffsetRect(QDRect* io_rect, int32_t i_dh, int32_t i_dv)
{
    if (!io_rect)
        return;
    // The sum is formed in 32 bits and then narrowed: 32767 + 1 becomes -32768.
    io_rect->left = static_cast<int16_t>(io_rect->left + i_dh);
    io_rect->right = static_cast<int16_t>(io_rect->right + i_dh);
    io_rect->top = static_cast<int16_t>(io_rect->top + i_dv);
    io_rect->bottom = static_cast<int16_t>(io_rect->bottom + i_dv);
}

QDErr NewGWorld(GWorldPtr* o_world, int16_t i_depth, const QDRect* i_bounds, const void*, const void*, uint32_t)
{
    if (!o_world)
        return kQDParamErr;
    *o_world = nullptr;
    if (!i_bounds || (i_depth != 0 && i_depth != 32))
        return kQDParamErr;
    // Widened first, since -32768 to 32767 spans 65535, more than int16_t holds.
    const int32_t width = int32_t(i_bounds->right) - int32_t(i_bounds->left);
    const int32_t height = int32_t(i_bounds->bottom) - int32_t(i_bounds->top);
    if (width <= 0 || height <= 0)
        return kQDParamErr;

    // At most 65535 x 4 rounded up: always fits.
    const int32_t rowBytes = (width * 4 + 15) & ~15;
    // A width of 5 needs 20 bytes and gets a 32-byte row. The product is taken in size_t because
    // 65535 rows of 262144 bytes exceed an int32_t.
    const size_t bytes = size_t(rowBytes) * size_t(height);
    // Owned here until release(), so a failed pixel allocation frees the world too.
    std::unique_ptr<GWorld> world(new (std::nothrow) GWorld);
    if (!world)
        return kQDMemFullErr;
    world->storage.reset(new (std::nothrow) uint8_t[bytes]());
    if (!world->storage)
        return kQDMemFullErr;
    world->pixMap.baseAddr = world->storage.get();
    world->pixMap.rowBytes = rowBytes;
    world->pixMap.bounds = *i_bounds;
    world->pixMap.pixelSize = 32;
    world->pixMap.purgeable = true;
    *o_world = world.release();
    return kQDNoErr;
}

void DisposeGWorld(GWorldPtr i_world)
{
    delete i_world;
}

PixMapHandle GetGWorldPixMap(GWorldPtr i_world)
{
    return i_world ? &i_world->pixMap : nullptr;
}

uint8_t* GetPixBaseAddr(PixMapHandle i_pixMap)
{
    return i_pixMap ? i_pixMap->baseAddr : nullptr;
}

int32_t GetPixRowBytes(PixMapHandle i_pixMap)
{
    return i_pixMap ? i_pixMap->rowBytes : 0;
}

void NoPurgePixels(PixMapHandle i_pixMap)
{
    if (i_pixMap)
        i_pixMap->purgeable = false;
}

void AllowPurgePixels(PixMapHandle i_pixMap)
{
    if (i_pixMap)
        i_pixMap->purgeable = true;
}

} // namespace zovud
