#pragma once
// A PNG picture of the plug-in bundle (a background or a decoration), drawn
// once at the view's origin or tiled over its bounds with a_tileImage. The
// file is decoded once, at the view's first attach, into premultiplied ARGB,
// so painting is a plain wrap of the pixels.
#include "Common/QGfx/QGfxImage.h"
#include "Common/QGfx/QGfxView.h"

#include <cstdint>
#include <string>

class QGfxPng : public QGfxView
{
public:
    QGfxPng(const char* i_fileName, const QAttributes& i_attributes);

    void ApplyAttributes(const QAttributes& i_attributes) override;
    void OnAttached() override;
    void Draw(QGfxPainter& i_painter, const QGfxDirtyArea& i_dirty) override;

    const std::string& GetFileName() const { return m_fileName; }
    QGfxImage& GetImage() { return m_image; }
    bool IsTiled() const { return m_tile != 0; }
    // Why the last load left the image empty; empty after a success or
    // when the bundle has no file of that name.
    const std::string& GetLoadError() const { return m_loadError; }

    // Decodes a PNG file into i_image as premultiplied ARGB. A file that
    // cannot be read or decoded, or whose sides exceed what the painter can
    // draw, leaves the image empty and answers false with the reason.
    static bool Decode(const std::string& i_path, QGfxImage& o_image, std::string& o_why);

    // One RGBA pixel (0..255 each) as the premultiplied word the painter
    // wants: each colour becomes (C x A + 255) >> 8.
    static uint32_t PremultipliedWord(uint8_t i_red, uint8_t i_green, uint8_t i_blue, uint8_t i_alpha);

private:
    std::string m_fileName;
    QGfxImage m_image;
    uint8_t m_tile = 0;
    std::string m_loadError;
};
