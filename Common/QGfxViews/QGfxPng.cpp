/*
 * Loads a PNG file into premultiplied pixels and paints it once or as tiles. OnAttached finds the
 * file's path and passes it to Decode, which fills m_image or leaves it empty with a reason in
 * m_loadError. Draw uses only m_image and m_tile, so a picture that failed to load simply paints
 * nothing.
 */
#include "Common/QGfxViews/QGfxPng.h"

#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QGfxPainter.h"

#include <png++/png.hpp>

#include <cmath>
#include <exception>
#include <fstream>

QGfxPng::QGfxPng(const char* i_fileName, const QAttributes& i_attributes)
    : QGfxView(i_attributes), m_fileName(i_fileName != nullptr ? i_fileName : "")
{
}

void QGfxPng::ApplyAttributes(const QAttributes& i_attributes)
{
    QGfxView::ApplyAttributes(i_attributes);
    m_tile = i_attributes.Find(a_tileImage).GetFlag() ? 1 : 0;
}

uint32_t QGfxPng::PremultipliedWord(uint8_t i_red, uint8_t i_green, uint8_t i_blue, uint8_t i_alpha)
{
    // Adding 255 before the shift keeps full alpha exact: 255 x 255 + 255 = 65280, which shifts to
    // 255. A colour of 255 at alpha 128 becomes 128, and alpha 0 turns every colour into 0.
    const auto scale = [i_alpha](uint8_t i_c) { return (uint32_t(i_c) * i_alpha + 255) >> 8; };
    return (uint32_t(i_alpha) << 24) | (scale(i_red) << 16) | (scale(i_green) << 8) | scale(i_blue);
}

bool QGfxPng::Decode(const std::string& i_path, QGfxImage& o_image, std::string& o_why)
{
    // Emptied first, so the early returns below leave no earlier picture behind.
    o_image.SetSize(0, 0);
    // A bundle file is outside input: a damaged or hostile one is refused
    // here instead of escaping as an exception, and its size is checked
    // from the header before any pixel memory is asked for.
    try {
        std::ifstream header(i_path, std::ios::binary);
        if (!header) {
            o_why = "cannot open " + i_path;
            return false;
        }
        png::reader<std::istream> reader(header);
        reader.read_info();
        const uint32_t width = reader.get_width();
        const uint32_t height = reader.get_height();
        if (width > QGfxImage::c_maxSide || height > QGfxImage::c_maxSide) {
            o_why = i_path + ": a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels is too large";
            return false;
        }

        png::image<png::rgba_pixel> picture;
        picture.read(i_path);
        // The file is opened a second time for the pixels, so its size is compared with the one
        // that was checked. The loops below run to the header's width and height and rely on both
        // being the same.
        if (picture.get_width() != width || picture.get_height() != height ||
            !o_image.SetSize(picture.get_width(), picture.get_height())) {
            o_why = i_path + ": unexpected picture size";
            o_image.SetSize(0, 0);
            return false;
        }
        for (uint32_t y = 0; y < height; ++y) {
            const auto& row = picture.get_row(y);
            for (uint32_t x = 0; x < width; ++x) {
                const png::rgba_pixel& p = row[x];
                const uint32_t word = PremultipliedWord(p.red, p.green, p.blue, p.alpha);
                o_image.SetPixel(x, y, &word);
            }
        }
    } catch (const std::exception& error) {
        // An exception can arrive with the image already sized and partly filled, so it is emptied
        // again.
        o_why = i_path + ": " + error.what();
        o_image.SetSize(0, 0);
        return false;
    }
    o_why.clear();
    return true;
}

void QGfxPng::OnAttached()
{
    QGfxView::OnAttached();
    // A loaded picture is kept when the view is attached again; after a failed load the width is
    // still 0, so the next attach tries once more.
    if (m_image.GetWidth() != 0)
        return;
    const std::string path = GetResourcePath(m_fileName);
    if (path.empty())
        return;
    // The result can be ignored: a failure leaves the image empty, which Draw skips, and the
    // reason stays in m_loadError.
    Decode(path, m_image, m_loadError);
}

void QGfxPng::Draw(QGfxPainter& i_painter, const QGfxDirtyArea&)
{
    const uint32_t width = m_image.GetWidth();
    const uint32_t height = m_image.GetHeight();
    if (width == 0 || height == 0)
        return;
    if (m_tile == 0) {
        i_painter.DrawImage(QGfxPointF(0.0f, 0.0f), m_image);
        return;
    }
    const QGfxRectF bounds = GetBounds(1);
    // Rounded up so the last tile covers the remainder: a width of 250 with a picture of 100 gives
    // 3 columns, the last reaching 50 past the bounds.
    const double columns = std::ceil(double(bounds.Width()) / width);
    const double rows = std::ceil(double(bounds.Height()) / height);
    // Bounds without a positive size, or that are not a number, fail this test before the counts
    // are converted to integers.
    if (!(rows >= 1.0) || !(columns >= 1.0))
        return;
    // The 64-bit counters keep the products with the picture's size from wrapping in 32 bits.
    for (int64_t r = 0; r < int64_t(rows); ++r)
        for (int64_t c = 0; c < int64_t(columns); ++c)
            i_painter.DrawImage(QGfxPointF(float(c * width), float(r * height)), m_image);
}
