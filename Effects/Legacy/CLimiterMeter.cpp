/*
 * Turns levels in dB into pixel rows inside the view and paints them. The setters store a lit
 * rectangle and a marker row worked out from the current view rectangle and then ask for a redraw,
 * so Draw measures no bar-mode level itself. Outside bar mode the raw level is kept and measured
 * while painting. SetPort empties the bar at the edge it grows from, so the mode should be chosen
 * before it, or a SetLevel should follow.
 */
#include "Effects/Legacy/CLimiterMeter.h"

#include <algorithm>
#include <cmath>

#include "HostLibrary/CItemParse.h"

namespace {

constexpr float c_levelFloorDb = -40.0f;
constexpr float c_reductionFloorDb = -50.0f;
// The compressed scale reaches this far below a full view.
constexpr int32_t c_reductionOvershoot = 15;

int16_t To16(double i_value)
{
    // Only a NaN differs from itself; it must leave here, because the clamp would let it through
    // to the integer cast.
    if (!(i_value == i_value))
        return 0;
    return int16_t(std::clamp(std::trunc(i_value), -32768.0, 32767.0));
}

// Level meters rise from the bottom; a floor at or below which nothing
// shows (not-a-number included).
float AtLeast(float i_db, float i_floor)
{
    return i_db >= i_floor ? i_db : i_floor;
}

// Pixels below the top that a reduction of i_db reaches on a meter of height
// i_height.
int32_t ReductionExtent(float i_db, int32_t i_height)
{
    // The magnitude is used, so +3.2 and -3.2 give the same extent. With a height of 100, 3.2 dB
    // gives log10(2) = 0.301, times 115 is 34.6, cut to 34 and raised to 35 pixels.
    const double x = std::log10(std::fabs(double(i_db)) / 3.2 + 1.0);
    // The scale ends at 28.8 dB, where the logarithm reaches 1.
    const float f = std::min(float(x), 1.0f);
    int32_t d = int32_t(std::trunc(f * float(i_height + c_reductionOvershoot)));
    // Turns the last lit row into an exclusive bottom edge; a zero extent stays empty.
    if (d > 0)
        ++d;
    return d;
}

} // namespace

CLimiterMeter::CLimiterMeter() = default;

CLimiterMeter::~CLimiterMeter() = default;

bool CLimiterMeter::InitFromItemParse(const CItemParse& i_parse, std::string& o_why)
{
    if (!CCustomView::InitFromItemParse(i_parse, o_why))
        return false;
    if (i_parse.GroupCount() < 3) {
        o_why = "missing the meter's third group";
        return false;
    }
    return true;
}

void CLimiterMeter::SetPort(ZvWindowPort* i_port)
{
    CCustomView::SetPort(i_port);
    if (!i_port)
        return;
    m_bar = GetViewRect();
    if (m_gainReduction)
        m_bar.bottom = m_bar.top;
    else
        m_bar.top = m_bar.bottom;
}

int32_t CLimiterMeter::Click(const ZvEventRecord&)
{
    if (m_gainReduction && m_barMode)
        m_marker = -1;
    InvalidateAll();
    return 0;
}

void CLimiterMeter::SetBarMode()
{
    m_barMode = true;
}

void CLimiterMeter::SetGainReductionMode(float i_range)
{
    // SetBarMode does not clear this flag, so a reduction meter stays one.
    m_gainReduction = true;
    m_barMode = true;
    m_range = i_range;
}

void CLimiterMeter::SetLevel(float i_db)
{
    const zovud::QDRect& rect = GetViewRect();
    const int32_t h = Height();
    if (!m_barMode) {
        m_level = i_db;
    } else if (!m_gainReduction) {
        const float v = AtLeast(i_db, c_levelFloorDb);
        m_bar = rect;
        // At -10 dB in a view 200 high, 30/40 of the height is lit and the top lies 50 pixels
        // down. Above 0 dB the top passes the view's top, which leaves DrawBar no unlit part.
        m_bar.top = To16(float(rect.bottom) - ((v - c_levelFloorDb) / -c_levelFloorDb) * float(h));
    } else {
        const float v = AtLeast(i_db, c_reductionFloorDb);
        m_bar = rect;
        const int32_t d = ReductionExtent(v, h) + rect.top;
        // An extent past the view keeps the full rectangle just copied.
        if (d < rect.bottom)
            m_bar.bottom = int16_t(d);
        // Holds the deepest last lit row. An empty bar gives -1 and so never moves the marker.
        m_marker = std::max(m_marker, int32_t(m_bar.bottom) - rect.top - 1);
    }
    InvalidateAll();
}

void CLimiterMeter::SetMarker(float i_db)
{
    const float pixels = float(Height()) * i_db / -40.0f;
    // -10 dB in a view 200 high gives row 50. In a reduction meter this overwrites the held
    // extent.
    m_marker = pixels == pixels ? To16(pixels) : -1;
    InvalidateAll();
}

void CLimiterMeter::Draw(const zovud::QDRect& i_area)
{
    if (GetPort()) {
        if (m_barMode)
            DrawBar(i_area);
        else
            DrawLevelOnly(i_area);
    }
    DrawChildren(i_area);
}

void CLimiterMeter::DrawBar(const zovud::QDRect& i_area)
{
    const zovud::QDRect& r = GetViewRect();
    zovud::CPortPainter painter(GetPort(), zovud::SectRect(r, i_area));
    const SColours& colours = m_gainReduction ? c_reductionColours : c_levelColours;
    zovud::QDRect unlit = r;
    if (m_gainReduction)
        unlit.top = m_bar.bottom;
    else
        unlit.bottom = m_bar.top;
    if (m_bar.top < m_bar.bottom)
        painter.PaintRect(m_bar, colours.lit);
    if (unlit.top < unlit.bottom)
        painter.PaintRect(unlit, colours.unlit);

    const int32_t h = Height();
    if (!m_gainReduction) {
        // One line every 2 dB from -2 to -38 dB.
        for (int32_t k = 2; k <= 38; k += 2)
            painter.HorizontalLine(r.left, r.right - 1, int32_t(std::trunc(r.top - (h * k) / -40.0)), colours.scale);
    } else {
        // One line per dB of reduction.
        for (int32_t k = 1; float(k) < -m_range; ++k) {
            // The same scale as ReductionExtent without its extra pixel, so a line falls on the
            // last row lit by that reduction.
            int32_t y = int32_t(
                std::trunc(float(std::log10(k / 3.2 + 1.0)) * float(h + c_reductionOvershoot) + float(r.top)));
            // At a height of 100, 21 dB lands on row 101 and is drawn on row 99 instead.
            if (y >= r.bottom)
                y = r.bottom - 1;
            painter.HorizontalLine(r.left, r.right - 1, y, colours.scale);
        }
    }
    if (m_marker >= 0)
        painter.HorizontalLine(r.left, r.right - 1, r.top + m_marker, colours.marker);
}

void CLimiterMeter::DrawLevelOnly(const zovud::QDRect& i_area)
{
    const zovud::RGBColor16 green{0, 65535, 0};
    const zovud::RGBColor16 yellow{65535, 65535, 0};
    zovud::QDRect r = GetViewRect();
    r.right = int16_t(r.right - 20);  // room for the scale's labels
    zovud::CPortPainter painter(GetPort(), zovud::SectRect(GetViewRect(), i_area));
    painter.PaintRect(r, green);
    const int32_t h = Height();
    for (int32_t k = 1; k <= 49; k += 2)
        painter.HorizontalLine(r.left, r.right - 1, int32_t(std::trunc(float(h * k) / 50.0 + r.top)), yellow);
    // The bar is inset by one pixel, so the green ground stays visible around it.
    r.top = int16_t(r.top + 1);
    r.left = int16_t(r.left + 1);
    r.bottom = int16_t(r.bottom - 1);
    r.right = int16_t(r.right - 1);
    // The limits allow a bar beyond either end; a negative fraction puts the top below the bottom
    // and paints nothing.
    const float fraction = m_level == m_level ? std::clamp(m_level, -1.0f, 2.0f) : 0.0f;
    r.top = To16(r.bottom - (r.bottom - r.top) * fraction);
    if (r.top < r.bottom)
        painter.PaintRect(r, m_foreColour);
}
