// The click buttons of the older effects' editors through the loaded bundle.
//
// The sibilance reducer's Listen Mode button through the command-line host:
// a click in each of its zones selects that zone's value, as the run prints,
// as the saved state holds and as the picture shows.
//
// Then every button of every such editor: the buttons are found as the host
// finds them, by the control under each point of the window (so a view
// covered by another, or bound to no control, is not a button), in every
// form of the editor (the forms a click resizes it to) and with and without
// the session's MIDI (the tape delay adds its tempo-lock switches then).
// Each is clicked through the host's editor window from each step of its
// control: a zoned button of the table below on both sides of every zone
// edge and margin, where it selects the step of the zone clicked by the
// zone rule of its layout settings; every other button (push, hover and
// toggle buttons) at its corners, edges and middle, where it advances its
// control by one step. A click that changes the step changes the button's
// pixels, and every step is reached. The tables' buttons must all be found.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "EndToEnd/HostToolRun.h"
#include "HostABI/FourCC.h"
#include "HostSim/EditorWindow.h"
#include "HostSim/Host.h"
#include "HostSim/Instance.h"
#include "HostSim/InstanceControls.h"
#include "HostSim/SessionMidi.h"
#include "HostSim/TokenServer.h"
#include "HostSim/TypeInfo.h"
#include "HostTool/ControlSettings.h"
#include "Support/PngReadBack.h"

using zovud::FourCC;

namespace {

// ---- The Listen Mode button: 247, 197, 57 x 25; zone 0 up to 26 pixels
// from its left edge ("invert"), zone 1 from there ("filtered").

constexpr int c_listenModeLeft = 247, c_listenModeTop = 197, c_listenModeRight = 304, c_listenModeBottom = 222;

struct SListenClick {
    int x;
    const char* from;  // the value before the click
    const char* to;    // the value the click selects
};
const SListenClick c_listenClicks[] = {
    {247, "filtered", "invert"}, {260, "filtered", "invert"}, {272, "filtered", "invert"},
    {273, "invert", "filtered"}, {290, "invert", "filtered"}, {303, "invert", "filtered"},
    // A click in the zone already selected changes nothing.
    {250, "invert", "invert"},   {300, "filtered", "filtered"},
};

std::string SavedListenMode(const std::string& i_path)
{
    hostsim::Host host(ZOVUD_BUNDLE_DIR);
    host.Load();
    EXPECT_EQ(host.SetSampleRate(44100), 0);
    auto instance = host.CreateInstance(FourCC("ixR1"));
    hosttool::RestoreSavedState(*instance, i_path);
    const hostsim::InstanceControls controls(*instance);
    const int32_t number = hosttool::FindControlNamed(*instance, "Listen Mode");
    return controls.ValueText(number, controls.Value(number));
}

TEST(ListenModeButton, AClickInEachZoneSelectsThatZonesValue)
{
    hosttooltest::ScratchFolder folder("zovud-listen-mode");
    for (const SListenClick& click : c_listenClicks) {
        const std::string point = std::to_string(click.x) + ",209";
        SCOPED_TRACE(point + " from " + click.from);
        const std::string setting = std::string("Listen Mode=") + click.from;
        // The untouched editor at the value before the click.
        const std::string plainPng = folder / (std::string("plain-") + click.from + ".png");
        if (!std::filesystem::exists(plainPng)) {
            const auto plain =
                hosttooltest::RunZovudHost({"editor", "--type", "ixR1", "--set", setting, "--png", plainPng});
            ASSERT_EQ(plain.status, 0) << plain.err;
        }
        const auto run = hosttooltest::RunZovudHost({"editor", "--type", "ixR1", "--set", setting, "--png",
                                                     folder / "clicked.png", "--click", point, "--save-state",
                                                     folder / "s.zvs"});
        ASSERT_EQ(run.status, 0) << run.err;
        const bool changes = std::string(click.from) != click.to;
        const std::string said = "--click " + point + ": Listen Mode " + click.from + " -> " + click.to + "\n";
        EXPECT_EQ(run.out.find(said) != std::string::npos, changes) << run.out;
        EXPECT_EQ(SavedListenMode(folder / "s.zvs"), click.to);

        int width = 0, height = 0, plainWidth = 0, plainHeight = 0;
        const std::vector<uint8_t> clicked = testsupport::ReadPngRgb(folder / "clicked.png", &width, &height);
        const std::vector<uint8_t> still = testsupport::ReadPngRgb(plainPng, &plainWidth, &plainHeight);
        ASSERT_FALSE(clicked.empty());
        ASSERT_EQ(clicked.size(), still.size());
        int inside = 0, outside = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 3;
                const bool differs = !std::equal(clicked.begin() + long(at), clicked.begin() + long(at) + 3,
                                                 still.begin() + long(at));
                const bool inButton = x >= c_listenModeLeft && x < c_listenModeRight && y >= c_listenModeTop &&
                                      y < c_listenModeBottom;
                (inButton ? inside : outside) += differs ? 1 : 0;
            }
        EXPECT_EQ(inside > 0, changes) << inside << " pixels of the button changed";
        EXPECT_EQ(outside, 0);
    }
}

// ---- Every button of every older editor.

enum class EZones { e_single, e_follow, e_toggleOff, e_noteValues };

// The zoned buttons as their editors' layouts set them up: the view's
// rectangle, its margins, the start offset and zone size of its horizontal
// zones, its mode.
struct SZonedButton {
    const char* product;
    const char* control;
    int left, top, width, height;
    int marginLeft, marginRight, marginTop, marginBottom;
    int start, size;
    EZones mode;
};
const SZonedButton c_zonedButtons[] = {
    {"ixor", "lmod", 247, 197, 57, 25, 0, 0, 0, 0, 26, 100, EZones::e_single},
    {"ixor", "resp", 55, 318, 60, 48, 0, 0, 0, 0, 23, 15, EZones::e_follow},
    {"wqX3", "dot3", 328, 88, 66, 33, 2, 5, 6, 5, 33, 29, EZones::e_toggleOff},
    {"wqX3", "nval", 72, 88, 251, 33, 6, 4, 6, 4, 39, 35, EZones::e_noteValues},
    {"lprb", "mode", 160, 40, 90, 30, 0, 0, 0, 0, 30, 30, EZones::e_single},
};

// The push and hover buttons: each advances its control by one step per
// click, like the toggle switches, which are not listed. Listed so that a
// button some view covers whole, or one bound to no control, is missed.
struct SPushButton {
    const char* product;
    const char* control;
    int left, top;
};
const SPushButton c_pushButtons[] = {
    {"ixor", "bspl", 241, 257},
    {"ixor", "lstn", 249, 170},
    {"ixor", "expd", 15, 292},
    {"lprb", "mode", 264, 40},
};

std::string Place(const char* i_product, const char* i_control, int i_left, int i_top)
{
    return std::string(i_product) + " '" + i_control + "' at " + std::to_string(i_left) + "," +
           std::to_string(i_top);
}

// The zone rule: zone 0 before the start offset, then one zone per zone
// size; past the last of z zones, none (-1).
int ZoneAt(int i_position, int i_zones, int i_start, int i_size)
{
    if (i_position < i_start)
        return 0;
    for (int k = 1; k < i_zones; ++k)
        if (i_position < i_start + i_size * k)
            return k;
    return -1;
}

// What a click does to the step of a button's control.
struct SButtonModel {
    const SZonedButton* zoned = nullptr;  // null: one step on per click
    // The note values' last one: 4 until the control takes another (the
    // tape delay tells its buttons every note value it takes).
    int remembered = 4;

    void Took(int i_step)
    {
        if (zoned && zoned->mode == EZones::e_noteValues && i_step > 0)
            remembered = i_step;
    }

    int After(int i_x, int i_y, int i_step, int i_steps)
    {
        if (!zoned)
            return (i_step + 1) % i_steps;
        const SZonedButton& z = *zoned;
        if (i_x < z.left + z.marginLeft || i_x >= z.left + z.width - z.marginRight || i_y < z.top + z.marginTop ||
            i_y >= z.top + z.height - z.marginBottom)
            return i_step;
        const bool toggleOff = z.mode == EZones::e_toggleOff;
        const int zones = i_steps - (toggleOff ? 1 : 0);
        const int k = ZoneAt(i_x - z.left, zones, z.start, z.size);
        if (zones <= 0 || k < 0)
            return i_step;
        switch (z.mode) {
        case EZones::e_toggleOff: return k != i_step - 1 ? k + 1 : 0;
        case EZones::e_noteValues:
            if (k != i_step)
                return k;
            return k == 0 ? remembered : i_step;
        default: return k;
        }
    }
};

std::string Code(uint32_t i_id)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += char((i_id >> shift) & 0xFF);
    return text;
}

// A connected area of the window under one control: one view, or views of
// one control side by side. Right and bottom exclusive.
struct SButtonArea {
    int32_t control = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The control under every point, and the connected areas of each control.
// Editors built from views answer no control over their background; the
// framework's editors answer a control everywhere and have none of these
// buttons (o_views false).
std::vector<SButtonArea> FindAreas(hostsim::EditorWindow& io_window, bool* o_views)
{
    const int width = io_window.Width(), height = io_window.Height();
    std::vector<int32_t> under(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            under[size_t(y) * size_t(width) + size_t(x)] = io_window.ControlAtPoint(x, y);
    *o_views = std::count(under.begin(), under.end(), 0) > 0;
    std::vector<bool> seen(under.size());
    std::vector<SButtonArea> areas;
    for (size_t first = 0; first < under.size(); ++first) {
        if (seen[first] || under[first] == 0)
            continue;
        SButtonArea area{under[first], width, height, 0, 0};
        std::vector<size_t> todo{first};
        seen[first] = true;
        while (!todo.empty()) {
            const size_t at = todo.back();
            todo.pop_back();
            const int x = int(at % size_t(width)), y = int(at / size_t(width));
            area.left = std::min(area.left, x);
            area.top = std::min(area.top, y);
            area.right = std::max(area.right, x + 1);
            area.bottom = std::max(area.bottom, y + 1);
            const std::array<std::pair<int, int>, 4> next{{{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}};
            for (const auto& [nx, ny] : next) {
                if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                    continue;
                const size_t n = size_t(ny) * size_t(width) + size_t(nx);
                if (!seen[n] && under[n] == area.control) {
                    seen[n] = true;
                    todo.push_back(n);
                }
            }
        }
        areas.push_back(area);
    }
    return areas;
}

std::vector<uint32_t> Pixels(const hostsim::EditorWindow& i_window, const SButtonArea& i_area)
{
    std::vector<uint32_t> pixels;
    for (int y = i_area.top; y < i_area.bottom; ++y)
        for (int x = i_area.left; x < i_area.right; ++x)
            pixels.push_back(i_window.Pixel(x, y));
    return pixels;
}

// Where a button is clicked: its corners, edges' middles and middle; for
// a zoned button, along its middle row both sides of every zone's edges and
// of the margins, and each zone's middle, and down its middle column both
// sides of the margins.
std::vector<std::pair<int, int>> ClickPoints(const SButtonArea& i_area, const SZonedButton* i_zoned)
{
    const int midX = (i_area.left + i_area.right) / 2, midY = (i_area.top + i_area.bottom) / 2;
    std::set<int> xs{i_area.left, midX, i_area.right - 1}, ys{i_area.top, midY, i_area.bottom - 1};
    if (i_zoned) {
        const SZonedButton& z = *i_zoned;
        for (const int edge : {z.left + z.marginLeft, z.left + z.width - z.marginRight})
            xs.insert({edge - 1, edge});
        for (const int edge : {z.top + z.marginTop, z.top + z.height - z.marginBottom})
            ys.insert({edge - 1, edge});
        for (int edge = z.left + z.start, k = 0; edge < z.left + z.width; edge += z.size, ++k) {
            xs.insert({edge - 1, edge, edge - (k == 0 ? z.start : z.size) / 2});
            if (z.size <= 0)
                break;
        }
    }
    std::vector<std::pair<int, int>> points;
    const auto inside = [&](int i_x, int i_y) {
        return i_x >= i_area.left && i_x < i_area.right && i_y >= i_area.top && i_y < i_area.bottom;
    };
    for (const int x : xs)
        for (const int y : ys)
            if (inside(x, y) && (x == midX || y == midY || !i_zoned))
                points.emplace_back(x, y);
    return points;
}

// The host's value of step i of n: the steps spread over the 32-bit range.
int32_t StepValue(int i_step, int i_steps)
{
    const double span = 4294967295.0;
    const double value = double(i_step) / double(i_steps - 1) * span - 2147483648.0;
    return int32_t(std::clamp(std::nearbyint(value), -2147483648.0, 2147483647.0));
}

struct SSweepTotals {
    int buttons = 0;
    int clicks = 0;
    std::set<std::string> found;  // Place of every button met
};

// One form of one type's editor: the controls preset to the form's values.
using Form = std::vector<std::pair<int32_t, int32_t>>;

class EveryEditorButton : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        tokens.Install(host.Services());
        if (GetParam()) {
            midi.tempo = 120.0;
            midi.sampleRate = 44100;
            midi.Install(host.Services());
        }
        host.OfferTestTypes(true);
        ASSERT_NO_THROW(host.Load());
        ASSERT_EQ(host.SetSampleRate(44100), 0);
    }

    // Sweeps every button of one form; new forms (window sizes) a click
    // leads to are added to io_forms.
    void SweepForm(const hostsim::TypeInfo& i_type, const Form& i_form, std::vector<Form>& io_forms,
                   std::set<std::pair<int, int>>& io_sizes);

    hostsim::Host host{ZOVUD_BUNDLE_DIR};
    hostsim::TokenServer tokens;
    hostsim::SessionMidi midi;
    SSweepTotals totals;
};

void EveryEditorButton::SweepForm(const hostsim::TypeInfo& i_type, const Form& i_form, std::vector<Form>& io_forms,
                                  std::set<std::pair<int, int>>& io_sizes)
{
    auto instance = host.CreateInstance(i_type.typeID);
    hostsim::InstanceControls controls(*instance);
    host.Idle(*instance);
    hostsim::EditorWindow window(host, *instance, &tokens);
    window.Idle(2);
    // As the click did: with the editor open.
    for (const auto& [number, value] : i_form)
        ASSERT_EQ(controls.SetValue(number, value), 0);
    window.Idle(2);
    const std::pair<int, int> size{window.Width(), window.Height()};
    io_sizes.insert(size);
    bool views = false;
    const std::vector<SButtonArea> areas = FindAreas(window, &views);
    if (!views)
        return;
    for (const SButtonArea& area : areas) {
        const int32_t c = area.control;
        if (controls.IsContinuous(c))
            continue;
        const int steps = controls.NumSteps(c);
        const std::string name =
            Code(i_type.typeID) + " '" + Code(controls.ID(c)) + "' at " + std::to_string(area.left) + "," +
            std::to_string(area.top) + " " + std::to_string(area.right - area.left) + " x " +
            std::to_string(area.bottom - area.top);
        SCOPED_TRACE(name);
        ASSERT_GE(steps, 2);
        std::vector<std::string> texts;
        for (int s = 0; s < steps; ++s)
            texts.push_back(controls.ValueText(c, StepValue(s, steps)));
        ASSERT_EQ(std::set<std::string>(texts.begin(), texts.end()).size(), texts.size()) << "steps by text";
        const auto stepNow = [&] {
            const auto at = std::find(texts.begin(), texts.end(), controls.ValueText(c, controls.Value(c)));
            return at == texts.end() ? -1 : int(at - texts.begin());
        };

        SButtonModel model;
        for (const SZonedButton& zoned : c_zonedButtons)
            if (Code(i_type.productID) == zoned.product && Code(controls.ID(c)) == zoned.control &&
                area.left < zoned.left + zoned.width && zoned.left < area.right &&
                area.top < zoned.top + zoned.height && zoned.top < area.bottom) {
                model.zoned = &zoned;
                // The whole view takes the clicks: nothing covers it.
                EXPECT_EQ(area.left, zoned.left);
                EXPECT_EQ(area.top, zoned.top);
                EXPECT_EQ(area.right, zoned.left + zoned.width);
                EXPECT_EQ(area.bottom, zoned.top + zoned.height);
            }
        ++totals.buttons;
        totals.found.insert(
            Place(Code(i_type.productID).c_str(), Code(controls.ID(c)).c_str(), area.left, area.top));

        const std::vector<std::pair<int, int>> points = ClickPoints(area, model.zoned);
        int wrong = 0, unseen = 0;
        std::set<int> reached;
        for (const auto& [x, y] : points)
            for (int from = 0; from < steps; ++from) {
                ASSERT_EQ(controls.SetValue(c, StepValue(from, steps)), 0);
                window.Idle(1);
                model.Took(from);
                const bool sameSize = window.Width() == size.first && window.Height() == size.second;
                const std::vector<uint32_t> before = sameSize ? Pixels(window, area) : std::vector<uint32_t>{};
                window.Click(x, y);
                // The edit, then the window's resize when the click asked for one.
                window.Idle(2);
                ++totals.clicks;
                const int expected = model.After(x, y, from, steps);
                const int got = stepNow();
                model.Took(got);
                reached.insert(got);
                if (got != expected && ++wrong <= 3)
                    ADD_FAILURE() << "a click at " << x << "," << y << " from " << texts[size_t(from)] << " gave "
                                  << (got < 0 ? "no step" : texts[size_t(got)]) << ", not "
                                  << texts[size_t(expected)];
                const std::pair<int, int> now{window.Width(), window.Height()};
                if (now != size) {
                    if (io_sizes.insert(now).second) {
                        Form next = i_form;
                        next.emplace_back(c, controls.Value(c));
                        io_forms.push_back(next);
                    }
                } else if (sameSize && got != from && Pixels(window, area) == before && ++unseen <= 3) {
                    ADD_FAILURE() << "a click at " << x << "," << y << " from " << texts[size_t(from)] << " to "
                                  << texts[size_t(got)] << " left the button's pixels as they were";
                }
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(unseen, 0);
        // No step is out of the clicks' reach.
        for (int s = 0; s < steps; ++s)
            EXPECT_EQ(reached.count(s), 1u) << texts[size_t(s)] << " is never selected";
    }
}

TEST_P(EveryEditorButton, EachZoneSelectsItsStepAndEveryOtherButtonAdvancesItsControl)
{
    for (const hostsim::TypeInfo& type : host.Types()) {
        if (!type.hasFactory)
            continue;
        SCOPED_TRACE(Code(type.typeID));
        {
            auto probe = host.CreateInstance(type.typeID);
            if (!hostsim::OpensAnEditor(*probe))
                continue;
        }
        std::vector<Form> forms{Form{}};
        std::set<std::pair<int, int>> sizes;
        for (size_t f = 0; f < forms.size(); ++f) {
            const Form form = forms[f];
            SweepForm(type, form, forms, sizes);
            if (HasFatalFailure())
                return;
        }
    }
    RecordProperty("buttons", totals.buttons);
    RecordProperty("clicks", totals.clicks);
    // Every button of the tables is among those found, without the
    // session's MIDI as well as with it.
    for (const SZonedButton& zoned : c_zonedButtons)
        EXPECT_EQ(totals.found.count(Place(zoned.product, zoned.control, zoned.left, zoned.top)), 1u)
            << Place(zoned.product, zoned.control, zoned.left, zoned.top) << " was not found";
    for (const SPushButton& push : c_pushButtons)
        EXPECT_EQ(totals.found.count(Place(push.product, push.control, push.left, push.top)), 1u)
            << Place(push.product, push.control, push.left, push.top) << " was not found";
}

INSTANTIATE_TEST_SUITE_P(Sessions, EveryEditorButton, ::testing::Bool(),
                         [](const auto& i_info) { return i_info.param ? "WithSessionMidi" : "WithoutMidi"; });

} // namespace
