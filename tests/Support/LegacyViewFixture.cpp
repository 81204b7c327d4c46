/*
 * Runs legacy views without a real window: they draw into a memory buffer and read the mouse and,
 * on request, the clock from scripted state. That state is static to this file, because the
 * replaced host services are plain functions that ignore their context. A test typically writes
 * strips, makes and attaches views, then draws and reads pixels or scripts a press.
 */
#include "Support/LegacyViewFixture.h"

#include <filesystem>
#include <fstream>

#include "HostLibrary/CProcessControlView.h"
#include "HostLibrary/PlugInLibrary.h"
#include "Quanbury/LegacyViewKinds.h"
#include "HostLibrary/CViewRegistry.h"
#include "Resources/Generator/FilmstripEncoder.h"

namespace legacytest {

namespace {

struct SMouseScript {
    std::vector<std::pair<int16_t, int16_t>> path;
    size_t at = 0;
    bool down = false;
    int16_t h = 0, v = 0;
};
SMouseScript s_mouse;
uint32_t s_ticks = 0;

uint32_t TickCount(void*)
{
    return s_ticks;
}

int32_t StillDown(void*)
{
    // Each query consumes one point and answers 1; once the path is used up the button counts as
    // released and the mouse stays at the last point. Two points give 1, 1, 0, and an empty path
    // gives 0 at once.
    if (!s_mouse.down || s_mouse.at >= s_mouse.path.size()) {
        s_mouse.down = false;
        return 0;
    }
    s_mouse.h = s_mouse.path[s_mouse.at].first;
    s_mouse.v = s_mouse.path[s_mouse.at].second;
    ++s_mouse.at;
    return 1;
}

void GetMouse(void*, int16_t* o_h, int16_t* o_v)
{
    *o_h = s_mouse.h;
    *o_v = s_mouse.v;
}

} // namespace

uint32_t FrameColour(int32_t i_frame)
{
    // Frame 2 gives red 24, green 194 and blue 64, so 0x18C240. Red reaches 255 at frame 35; a
    // higher frame would spill out of its byte.
    return (uint32_t(10 + 7 * i_frame) << 16) | (uint32_t(200 - 3 * i_frame) << 8) | uint32_t(0x40);
}

std::string MakeStrip(int32_t i_width, int32_t i_height, int32_t i_frames, bool i_useKey)
{
    std::vector<std::vector<uint32_t>> frames;
    for (int32_t f = 0; f < i_frames; ++f)
        frames.emplace_back(size_t(i_width) * size_t(i_height), 0xFF000000u | FrameColour(f));
    zovud::FilmstripOptions options;
    options.useKeyAsFirstFrame = i_useKey;
    const zovud::FilmstripResult result = zovud::EncodeFilmstrip(uint32_t(i_width), uint32_t(i_height), frames, options);
    // A failed encode marks the test as failed but does not stop it; the bytes are still returned.
    EXPECT_TRUE(result.ok()) << result.error;
    return std::string(result.bytes.begin(), result.bytes.end());
}

LegacyViewTest::LegacyViewTest()
{
    zovud::SetPlugInBundle(m_bundle.Ref());
    m_host.Replace(ZV_SERVICE_EDITOR_STILL_DOWN, reinterpret_cast<void*>(&StillDown));
    m_host.Replace(ZV_SERVICE_EDITOR_GET_MOUSE, reinterpret_cast<void*>(&GetMouse));
    // Static state outlives a test, so a script left by an earlier one is dropped here.
    s_mouse = SMouseScript{};
    // The registry is global too: emptied first, so that just the legacy kinds are registered.
    CViewRegistry::Clear();
    RegisterLegacyViewKinds();
    m_effect.InitializeEffect();
    m_root = std::make_unique<CNoResourceView>(200, 150);
    m_pixels.assign(200 * 150 * 4, 0);
    m_port.pixels = m_pixels.data();
    m_port.rowBytes = 200 * 4;
    m_port.width = 200;
    m_port.height = 150;
}

LegacyViewTest::~LegacyViewTest()
{
    // Members are destroyed after this body, so the root is dropped by hand while the registry and
    // bundle are still in place.
    m_root.reset();
    CViewRegistry::Clear();
    zovud::SetPlugInBundle(zovud::BundleRef{});
}

void LegacyViewTest::AddStripFile(const std::string& i_name, const std::string& i_bytes) const
{
    std::ofstream out(std::filesystem::path(m_bundle.Ref().ResourceFolder()) / i_name, std::ios::binary);
    out << i_bytes;
}

CPlugInView* LegacyViewTest::Make(const std::string& i_layout, int16_t i_left, int16_t i_top, int16_t i_width,
                                  int16_t i_height)
{
    return CPlugInView::NewItemView(m_root.get(), i_layout, i_left, i_top, i_width, i_height, true);
}

void LegacyViewTest::Attach(CPlugInView* io_view, int32_t i_number)
{
    m_root->SetPort(&m_port);
    // Views of other types, and number 0, get no control; the root has its port either way.
    if (auto* view = dynamic_cast<CProcessControlView*>(io_view); view && i_number > 0)
        view->AttachControl(&m_effect, i_number, true);
}

void LegacyViewTest::HostSets(int32_t i_number, int32_t i_value)
{
    // The effect is set first, so a view that reads the control while being told finds the new
    // value.
    m_effect.SetControlValue(i_number, i_value);
    CProcessControlView::ControlValueChanged(*m_root, &m_effect, i_number, i_value);
}

void LegacyViewTest::DrawAll()
{
    m_root->Draw(m_root->GetViewRect());
}

uint32_t LegacyViewTest::Pixel(int32_t i_x, int32_t i_y) const
{
    // Four bytes per pixel, the first one skipped: (3, 2) starts at 2 * 800 + 3 * 4 = 1612. The
    // result compares directly with FrameColour.
    const uint8_t* p = m_pixels.data() + size_t(i_y) * size_t(m_port.rowBytes) + size_t(i_x) * 4;
    return (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

ZvEventRecord LegacyViewTest::Press(int16_t i_h, int16_t i_v, std::vector<std::pair<int16_t, int16_t>> i_path,
                                    uint16_t i_modifiers)
{
    // Arms the script and only builds the event; the test passes it to a view, whose still-down
    // queries then walk the path.
    s_mouse.path = std::move(i_path);
    s_mouse.at = 0;
    s_mouse.down = true;
    s_mouse.h = i_h;
    s_mouse.v = i_v;
    ZvEventRecord event{};
    event.what = ZV_EVENT_MOUSE_DOWN;
    event.h = i_h;
    event.v = i_v;
    event.modifiers = i_modifiers;
    return event;
}

void LegacyViewTest::UseManualTicks(uint32_t i_start)
{
    // The start value is set before the service is replaced, so the first query already sees it.
    s_ticks = i_start;
    m_host.Replace(ZV_SERVICE_EDITOR_TICK_COUNT, reinterpret_cast<void*>(&TickCount));
}

void LegacyViewTest::AdvanceTicks(uint32_t i_ticks)
{
    s_ticks += i_ticks;
}

uint32_t LegacyViewTest::Ticks()
{
    return s_ticks;
}

void LegacyViewTest::MoveMouse(int16_t i_h, int16_t i_v)
{
    s_mouse.h = i_h;
    s_mouse.v = i_v;
}

} // namespace legacytest
