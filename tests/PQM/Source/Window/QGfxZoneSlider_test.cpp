// The zone slider's keys, zones, lines and knob on the pixels of a small
// picture, its removal guard and its drag.
#include "PQM/Source/Window/QGfxZoneSlider.h"

#include "Common/QGfx/FakeViewCanvas.h"
#include "Common/QGfxViews/ViewTreePicture.h"
#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QGfxCanvasEvent.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Pixels are compared as whole values with a zero top byte. A pixel that nothing has painted reads
// 0, which none of these colours equals.
constexpr uint32_t c_red = 0x00FF0000;
constexpr uint32_t c_green = 0x0000FF00;
constexpr uint32_t c_blue = 0x000000FF;
constexpr uint32_t c_white = 0x00FFFFFF;
const QGfxColor c_opaqueBlue(0.0, 0.0, 1.0, 1.0);
const QGfxColor c_opaqueWhite(1.0, 1.0, 1.0, 1.0);

class ZoneSlider : public ::testing::Test
{
protected:
    // 30 x 111 at (10, 10): length 111, the travel 99.5, key 0 at 5.75.
    QGfxZoneSlider* Add(const QAttributes& i_attributes = QAttributes())
    {
        // Lines are red and the knob green, while the tests give the zones blue and white, so a
        // single pixel tells which part was drawn last at that point.
        const QAttributes colours(QAttributes(a_xPointColor.WithColour(QGfxColor(1, 0, 0, 1)),
                                              a_capColor.WithColour(QGfxColor(0, 1, 0, 1))),
                                  i_attributes);
        auto* slider = new QGfxZoneSlider(colours);
        canvas.Root().AddChild(QGfxRectF(10, 10, 40, 121), slider);
        return slider;
    }

    static QGfxCanvasEvent At(float i_x, float i_y, int32_t i_modifiers = 0)
    {
        QGfxCanvasEvent event;
        event.x = i_x;
        event.y = i_y;
        event.modifiers = i_modifiers;
        return event;
    }

    FakeViewCanvas canvas;
    ViewTreePicture picture{64, 140};
};

TEST_F(ZoneSlider, AZoneAtAHalfHasKeyFiftyItsLineAtFiftyFiveAndThreeQuartersAndTheKnobOnTop)
{
    QGfxZoneSlider* slider = Add();
    slider->AddZone(0.0f, c_opaqueBlue);
    slider->AddZone(0.5f, c_opaqueWhite);
    ASSERT_EQ(slider->GetZones().size(), 2u);
    // The zone map is keyed by whole numbers, and the key sets the boundary: 5.75 + 50 = 55.75.
    // The last zone runs to the end of the travel, 5.75 + 99.5 = 105.25.
    EXPECT_EQ(slider->GetZones().count(50), 1u);
    const QGfxRectF upper = slider->GetZones().at(0).rect;
    const QGfxRectF lower = slider->GetZones().at(50).rect;
    EXPECT_EQ(upper, QGfxRectF(2.0f, 5.75f, 28.0f, 55.75f));
    EXPECT_EQ(lower, QGfxRectF(2.0f, 55.75f, 28.0f, 105.25f));

    // The knob follows the value itself and not the key: its centre is 5.75 + 0.5 * 99.5 = 55.5, a
    // quarter above the zone's line.
    slider->EmitSignal2(0.5f);
    EXPECT_EQ(slider->GetKnobRect(), QGfxRectF(0.0f, 52.0f, 30.0f, 59.0f));
    // The knob has to leave the middle before painting. At 0.5 it spans y 52 to 59 and would hide
    // the line checked below.
    slider->EmitSignal2(0.0f);
    EXPECT_EQ(slider->GetKnobRect(), QGfxRectF(0.0f, 2.25f, 30.0f, 9.25f));

    // The line covers three quarters of row 55 and the rest is blue, so red comes to about 0.75 *
    // 255 = 191, above the limit of 0xB0 = 176.
    picture.Paint(&canvas.Root());
    // The line covers most of row 55 (y 55.25 .. 56.25) from x 3.5 to 26.5.
    EXPECT_EQ(picture.Red(10 + 15, 10 + 55) > 0xB0, true) << std::hex << picture.Pixel(25, 65);
    EXPECT_EQ(picture.Pixel(10 + 15, 10 + 40), c_blue) << "upper zone";
    EXPECT_EQ(picture.Pixel(10 + 15, 10 + 80), c_white) << "lower zone";
    EXPECT_EQ(picture.Pixel(10 + 1, 10 + 80), 0u) << "zones stop 2 inside the breadth";
    EXPECT_EQ(picture.Pixel(10 + 15, 10 + 5), c_green) << "the knob at value 0";
}

TEST_F(ZoneSlider, CrossfadeWithTwoZonesDrawsTwoOppositeTrianglesOverTheWholeTrack)
{
    QGfxZoneSlider* slider = Add();
    slider->AddZone(0.0f, c_opaqueBlue);
    slider->AddZone(0.5f, c_opaqueWhite);
    slider->SetCrossfade(true);
    const auto& zones = slider->GetZones();
    // Crossfade stretches both rects over the whole travel but leaves the keys at 0 and 50; the
    // zones now differ in their tips, one at each end.
    for (const auto& [key, zone] : zones) {
        EXPECT_FLOAT_EQ(zone.rect.top, 5.75f) << key;
        EXPECT_FLOAT_EQ(zone.rect.bottom, 105.25f) << key;
    }
    EXPECT_DOUBLE_EQ(zones.at(0).tip, 5.75);
    EXPECT_DOUBLE_EQ(zones.at(50).tip, 105.25);

    slider->EmitSignal2(1.0f);  // the knob out of the way, at the bottom
    picture.Paint(&canvas.Root());
    // The triangles meet on a diagonal from the top right to the bottom left. It crosses row 20
    // near x 24 and row 90 near x 6, and each pair of samples lies on either side of it.
    EXPECT_EQ(picture.Pixel(10 + 5, 10 + 20), c_blue) << "the first zone's triangle hangs from the top left";
    EXPECT_EQ(picture.Pixel(10 + 25, 10 + 20), c_white) << "the second rises from the bottom right";
    EXPECT_EQ(picture.Pixel(10 + 3, 10 + 90), c_blue);
    EXPECT_EQ(picture.Pixel(10 + 25, 10 + 90), c_white);
}

TEST_F(ZoneSlider, RemovalIsGuardedByTheCountOfAdditions)
{
    QGfxZoneSlider* slider = Add();
    slider->AddZone(0.5f, c_opaqueBlue);
    slider->AddZone(0.5f, c_opaqueWhite);
    ASSERT_EQ(slider->GetZones().size(), 1u) << "one zone, recoloured";
    EXPECT_EQ(slider->GetZones().at(50).color, c_opaqueWhite);
    EXPECT_EQ(slider->GetAdditions(), 2u);

    slider->AddZone(0.25f, c_opaqueBlue);
    // The third addition made the count 3, and this call takes it to 2 although no zone matches. A
    // removal is counted whether or not it finds its key.
    slider->RemoveZone(0.3f);  // key 30 is no zone's key
    EXPECT_EQ(slider->GetZones().size(), 2u);
    EXPECT_EQ(slider->GetAdditions(), 2u);
    slider->RemoveZone(0.5f);
    EXPECT_EQ(slider->GetZones().size(), 1u);
    slider->RemoveZone(0.5f);  // counted, but finds nothing
    EXPECT_EQ(slider->GetAdditions(), 0u);
    slider->RemoveZone(0.25f);  // no additions left: a no-op
    EXPECT_EQ(slider->GetZones().size(), 1u);

    // Clearing does not depend on the count: it removes the zone at key 25, which RemoveZone no
    // longer could.
    slider->ClearZones();
    EXPECT_TRUE(slider->GetZones().empty());
    EXPECT_EQ(slider->GetAdditions(), 0u);
}

TEST_F(ZoneSlider, ADragOverTheTrackLengthMovesTheValueByOneOverTheFactor)
{
    QGfxZoneSlider* slider =
        Add(QAttributes(a_coarseFactor.WithNumber(2.0), a_fineFactor.WithNumber(4.0)));
    slider->EmitSignal2(0.1f);
    std::vector<float> values;
    // Connected after the start value is set, so the list holds what the gesture sends: one value
    // for each of the three drags and none for the press.
    slider->SignalValue().connect([&values](float i_value) { values.push_back(i_value); });
    ASSERT_TRUE(slider->OnMouseDown(At(15, 20)));
    const float track = 111.0f - 4.5f;
    // Each drag is measured from the press, not from the previous event. One track length adds 1 /
    // 2 to 0.1, or 1 / 4 with the command key, giving 0.6 and 0.35; two lengths upwards would give
    // -0.9.
    slider->OnMouseDrag(At(80, 20 + track));  // across does not count
    slider->OnMouseDrag(At(15, 20 + track, QGfxCanvasEvent::e_command));
    slider->OnMouseDrag(At(15, 20 - 2 * track));
    ASSERT_EQ(values.size(), 3u);
    EXPECT_FLOAT_EQ(values[0], 0.6f);
    EXPECT_FLOAT_EQ(values[1], 0.35f);
    EXPECT_FLOAT_EQ(values[2], 0.0f) << "held at 0";
}

} // namespace
