#pragma once
// A stand-in canvas that serves resources from memory or from a folder, as
// the view adapter's resource handler does: LoadResource answers the bytes of
// a named resource, GetResourcePath its file, and every load and release is
// recorded. Also draws a view into a pixel surface for pixel checks.
#include "Common/QGfx/FakeViewCanvas.h"
#include "Common/QGfx/QGfxCairoSurface.h"

#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

class ResourceCanvas : public FakeViewCanvas
{
public:
    QGfxResource LoadResource(uint32_t i_type, const std::string& i_name) override
    {
        loadedTypes.push_back(i_type);
        loadedNames.push_back(i_name);
        QGfxResource resource;
        auto found = resources.find(i_name);
        if (found == resources.end() && !folder.empty()) {
            std::ifstream file(folder / i_name, std::ios::binary);
            if (file)
                found = resources.emplace(i_name, std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {})).first;
        }
        if (found == resources.end() || found->second.empty())
            return resource;
        resource.owner = this;
        resource.data = found->second.data();
        resource.size = int32_t(found->second.size());
        resource.name = i_name;
        resource.fromFile = true;
        return resource;
    }
    void ReleaseResource(const QGfxResource& i_resource) override { released.push_back(i_resource.name); }
    std::string GetResourcePath(const std::string& i_name) override
    {
        if (folder.empty() || !std::filesystem::exists(folder / i_name))
            return std::string();
        return (folder / i_name).string();
    }

    std::map<std::string, std::vector<uint8_t>> resources;
    std::filesystem::path folder;
    std::vector<uint32_t> loadedTypes;
    std::vector<std::string> loadedNames;
    std::vector<std::string> released;
};

// A surface of the given size filled with one colour, a view drawn into it
// at the origin, and its pixels read back as 0x00RRGGBB words.
class DrawnPixels
{
public:
    DrawnPixels(int32_t i_width, int32_t i_height, uint32_t i_fill = 0x00FF00FFu) : m_width(i_width)
    {
        m_surface.SetSize(i_width, i_height);
        m_surface.FillRect(QGfxRectF(0, 0, float(i_width), float(i_height)), i_fill);
    }
    void Draw(QGfxView& i_view)
    {
        QGfxDirtyArea dirty;
        dirty.rect = i_view.GetBounds(1);
        i_view.Draw(*m_surface.GetPainter(), dirty);
    }
    uint32_t At(int32_t i_x, int32_t i_y)
    {
        cairo_surface_flush(cairo_get_target(static_cast<QGfxPainterCairo*>(m_surface.GetPainter())->GetContext()));
        const auto* row = reinterpret_cast<const uint32_t*>(m_surface.GetPixels() + size_t(i_y) * m_surface.GetStride());
        return row[i_x] & 0x00FFFFFFu;
    }

private:
    QGfxCairoSurface m_surface;
    int32_t m_width;
};
