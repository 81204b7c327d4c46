/*
 * Copies images into self-contained blocks and builds cursors on them. A cursor owns its image
 * copy and its host cursor from creation until ReleaseCocoaCursor, so the caller's image need not
 * outlive the create call.
 */
#include "Common/XPlatform/XCocoaCursor.h"

#include "Platform/HostDesktop.h"

#include <cstdlib>
#include <cstring>

struct ZvCursor {
    ZvImage* m_image;      // the cursor's own copy
    void* m_hostCursor;    // the host's cursor; null when the host has none
};

namespace {
// Larger images are no cursor; the bound also keeps the sizes from overflowing.
constexpr uint32_t c_maxImageSide = 16384;
}

ZvImage* CreateNSImageFromCGImage(const ZvImage* i_image)
{
    // The side limits are tested before the stride, so width * 4 is at most 65536 and cannot wrap.
    if (!i_image || !i_image->pixels || i_image->width == 0 || i_image->height == 0 ||
        i_image->width > c_maxImageSide || i_image->height > c_maxImageSide ||
        i_image->stride < i_image->width * 4)
        return nullptr;
    const size_t rowBytes = size_t(i_image->width) * 4;
    // Header and pixels share one block, so a single free releases both.
    auto* image = static_cast<ZvImage*>(std::malloc(sizeof(ZvImage) + rowBytes * i_image->height));
    if (!image)
        return nullptr;
    auto* pixels = reinterpret_cast<uint32_t*>(image + 1);
    const auto* source = reinterpret_cast<const uint8_t*>(i_image->pixels);
    // Source rows are stride bytes apart, copied rows are packed: with width 3 and stride 16, 12
    // bytes go from offsets 0, 16, 32 to 0, 12, 24.
    for (uint32_t row = 0; row < i_image->height; ++row)
        std::memcpy(reinterpret_cast<uint8_t*>(pixels) + row * rowBytes,
                    source + size_t(row) * i_image->stride, rowBytes);
    image->width = i_image->width;
    image->height = i_image->height;
    image->stride = uint32_t(rowBytes);
    image->pixels = pixels;
    return image;
}

ZvCursor* CreateCocoaCursor(const ZvImage* i_image, float i_hotX, float i_hotY)
{
    ZvImage* image = CreateNSImageFromCGImage(i_image);
    if (!image)
        return nullptr;
    // A null host cursor is not an error: the object is still returned, and SetCocoaCursor then
    // does nothing with it.
    auto* cursor = new ZvCursor{image, zovud::desktop::CreateImageCursor(*image, i_hotX, i_hotY)};
    return cursor;
}

void ReleaseCocoaCursor(ZvCursor* i_cursor)
{
    if (!i_cursor)
        return;
    zovud::desktop::ReleaseImageCursor(i_cursor->m_hostCursor);
    std::free(i_cursor->m_image);
    delete i_cursor;
}

void SetCocoaCursor(ZvCursor* i_cursor)
{
    if (i_cursor && i_cursor->m_hostCursor)
        zovud::desktop::SetImageCursor(i_cursor->m_hostCursor);
}

void HideCocoaCursor() { zovud::desktop::HideCursor(); }

void ShowCocoaCursor() { zovud::desktop::ShowCursor(); }
