/*
 * Collects files as numbered URL items on one drag pasteboard, then starts the drag from it.
 * SetFile has to run before TrackDrag for a file to be part of the drag.
 */
#include "Common/XPlatform/CXFileDrag.h"

#include "Platform/UrlText.h"

#include <climits>
#include <cmath>
#include <string>
#include <unistd.h>

CXFileDrag::CXFileDrag() : m_nextItem(1) {}

CXFileDrag::~CXFileDrag() = default;

bool CXFileDrag::SetFile(const char* i_path)
{
    if (!i_path || !*i_path || !m_pasteboard.IsValid())
        return false;
    std::string path(i_path);
    if (path[0] != '/') {
        char cwd[PATH_MAX];
        if (!::getcwd(cwd, sizeof cwd))
            return false;
        path = std::string(cwd) + "/" + path;
    }
    const std::string url = zovud::desktop::FileURLFromPath(path);
    if (!m_pasteboard.PutItem(m_nextItem, ZV_FLAVOR_FILE_URL, url))
        return false;
    // Advances only after a successful put, so a failed file leaves no gap and its number is used
    // again.
    ++m_nextItem;
    return true;
}

namespace {
// Window pixels; a position beyond any window is held at its edge.
int32_t ToPixel(float i_value)
{
    if (!std::isfinite(i_value))
        return 0;
    // Clamping comes before the cast because converting an out-of-range float to int32_t is
    // undefined. 12.9 becomes 12.
    return int32_t(std::fmax(-1.0e6f, std::fmin(1.0e6f, i_value)));
}
} // namespace

int32_t CXFileDrag::TrackDrag(float i_x, float i_y, uint32_t i_modifiers)
{
    ZvDragStart start{};
    start.x = ToPixel(i_x);
    start.y = ToPixel(i_y);
    start.modifiers = ((i_modifiers & 1) ? 512u : 0u) | ((i_modifiers & 2) ? 2048u : 0u) |
                      ((i_modifiers & 4) ? 4096u : 0u);
    // A mouse at (100, 50) gives left 80, top 30, right 120, bottom 70.
    start.left = start.x - 20;
    start.top = start.y - 20;
    start.right = start.x + 20;
    start.bottom = start.y + 20;
    return m_pasteboard.Track(start);
}
