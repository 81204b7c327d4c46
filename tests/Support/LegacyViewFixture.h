#pragma once
// What the legacy view tests share: a throw-away bundle holding test strips
// (each frame one flat colour, so a frame is known by a pixel), an effect
// with controls 'gain' (continuous), 'mode' (three steps) and 'freq', an
// editor root with a window port, and a scripted mouse: the button stays
// down for the scripted positions, the mouse moving one step per still-down
// query.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HostABI/EditorWindowServices.h"
#include "HostLibrary/CNoResourceView.h"
#include "Support/DesktopHost.h"
#include "Support/TempBundle.h"
#include "tests/Common/EffectLayerAddon/LegacyTestEffect.h"

namespace legacytest {

// The colour of frame f of a test strip, 0xRRGGBB.
uint32_t FrameColour(int32_t i_frame);
// A test strip of the size and frames, stored for reading with or without
// the key flag.
std::string MakeStrip(int32_t i_width, int32_t i_height, int32_t i_frames, bool i_useKey);

class LegacyViewTest : public ::testing::Test {
protected:
    LegacyViewTest();
    ~LegacyViewTest() override;

    // Writes a strip file into the bundle's resources.
    void AddStripFile(const std::string& i_name, const std::string& i_bytes) const;
    // A view from a layout string, placed on the root.
    CPlugInView* Make(const std::string& i_layout, int16_t i_left, int16_t i_top, int16_t i_width, int16_t i_height);
    template <typename T>
    T* MakeAs(const std::string& i_layout, int16_t i_left, int16_t i_top, int16_t i_width, int16_t i_height)
    {
        return dynamic_cast<T*>(Make(i_layout, i_left, i_top, i_width, i_height));
    }
    // The root gets the port; the view is attached to host control i_number
    // (0: to none).
    void Attach(CPlugInView* io_view, int32_t i_number);
    // The host sets a control's value and reports it to the editor, as it
    // does for automation and for the edits it takes from the editor.
    void HostSets(int32_t i_number, int32_t i_value);
    // The root's port, drawn whole.
    void DrawAll();
    uint32_t Pixel(int32_t i_x, int32_t i_y) const;

    // A press at (h, v), the mouse then passing the points, the release.
    ZvEventRecord Press(int16_t i_h, int16_t i_v, std::vector<std::pair<int16_t, int16_t>> i_path = {},
                        uint16_t i_modifiers = 0);
    void MoveMouse(int16_t i_h, int16_t i_v);

    // From then on the host's tick count is the test's: it stands still
    // until moved.
    void UseManualTicks(uint32_t i_start);
    static void AdvanceTicks(uint32_t i_ticks);
    static uint32_t Ticks();

    testsupport::TempBundle m_bundle;
    zovud::test::DesktopHost m_host;
    CTestEffect m_effect;
    std::unique_ptr<CNoResourceView> m_root;
    ZvWindowPort m_port{};
    std::vector<uint8_t> m_pixels;
};

} // namespace legacytest
