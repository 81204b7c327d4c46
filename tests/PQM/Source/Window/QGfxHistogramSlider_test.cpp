#include "PQM/Source/Window/QGfxHistogramSlider.h"

#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QGfxCanvasEvent.h"
#include "Common/QGfxViews/ViewTreePicture.h"
#include "PQM/Source/Waveform/CHistogramDataSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

std::unique_ptr<QGfxHistogramSlider> Slider(float i_width, float i_height, const QAttributes& i_attributes = {},
                                            IHistogramDataSource* i_source = nullptr)
{
    auto slider = std::make_unique<QGfxHistogramSlider>(i_attributes, i_source);
    slider->SetFrame(QGfxRectF(0, 0, i_width, i_height), 1, true);
    slider->SetFrame(QGfxRectF(0, 0, i_width, i_height), 0, true);
    return slider;
}

// Pixel columns (horizontal slider) holding a bar: lit near the track's base.
std::set<int> BarColumns(ViewTreePicture& i_picture, int i_width, int i_y)
{
    std::set<int> columns;
    for (int x = 12; x < i_width; ++x)
        if (i_picture.Red(x, i_y) + i_picture.Green(x, i_y) + i_picture.Blue(x, i_y) > 60)
            columns.insert(x);
    return columns;
}

class CCountingClient : public IHistogramDataClient {
public:
    int changes = 0;
    void HistogramChanged() override { ++changes; }
};

} // namespace

TEST(QGfxHistogramSlider, ValuesFallIntoTheBinOfTheirTrackPixel)
{
    auto slider = Slider(110, 20);
    EXPECT_EQ(slider->GetTrackLength(), 100.0);
    const struct {
        float value;
        size_t bin;
    } cases[] = {{0.5f, 50}, {1.0f, 100}, {-0.3f, 0}, {1.7f, 100}, {0.304f, 30}, {0.306f, 31}};
    for (const auto& c : cases) {
        slider->ClearData();
        slider->AddValue(c.value, false);
        const auto& bins = slider->GetSource()->GetBins();
        ASSERT_EQ(bins.size(), c.bin + 1) << c.value;
        EXPECT_EQ(bins[c.bin].m_count, 1u) << c.value;
    }
}

TEST(QGfxHistogramSlider, DrawsOneBarPerNonEmptyBin)
{
    // A horizontal slider 110 x 30: bars rise from y = 27.5 over 25 pixels.
    auto slider = Slider(110, 30);
    const std::vector<float> values = {0.2f, 0.2f, 0.2f, 0.45f, 0.7f, 0.7f, 0.9f};
    for (float v : values)
        slider->AddValue(v, false);
    slider->AddValue(0.6f, true);
    slider->Update();
    ViewTreePicture picture(110, 30);
    picture.Paint(slider.get());
    // Bin i is drawn in pixel column 5 + i.
    EXPECT_EQ(BarColumns(picture, 110, 26), (std::set<int>{25, 50, 65, 75, 95}));
    // The fullest bin (3 values) spans the breadth scale, one value a third.
    EXPECT_EQ(BarColumns(picture, 110, 6), (std::set<int>{25}));
    EXPECT_EQ(BarColumns(picture, 110, 20), (std::set<int>{25, 50, 65, 75, 95}));
    EXPECT_EQ(BarColumns(picture, 110, 15), (std::set<int>{25, 75}));
    // The excluded value is grey: no gradient colour in its column.
    EXPECT_EQ(picture.Red(65, 26), picture.Blue(65, 26));
    EXPECT_NE(picture.Red(25, 26), picture.Blue(25, 26));
}

TEST(QGfxHistogramSlider, EmptyBinsDrawNothingAndNothingDividesByZero)
{
    auto slider = Slider(110, 30);
    CHistogramDataSource* source = static_cast<CHistogramDataSource*>(slider->GetSource());
    ViewTreePicture picture(110, 30);

    slider->Update();  // no bins at all
    picture.Paint(slider.get());
    EXPECT_TRUE(BarColumns(picture, 110, 26).empty());

    // Bins emptied by removals: the largest count is 0.
    slider->AddValue(0.5f, false);
    source->RemoveSample(50, 0.5f, false);
    slider->Update();
    ASSERT_EQ(source->GetBins().size(), 51u);
    for (const SHistogramBin& bin : source->GetBins()) {
        EXPECT_EQ(bin.m_countLength, 0.0f);
        EXPECT_EQ(bin.m_includedLength, 0.0f);
    }
    picture.Paint(slider.get());
    EXPECT_TRUE(BarColumns(picture, 110, 26).empty());

    // A slider too short for a track still counts and draws safely.
    auto tiny = Slider(6, 6);
    tiny->AddValue(0.5f, false);
    tiny->Update();
    EXPECT_EQ(tiny->GetSource()->GetBins().size(), 1u);
    ViewTreePicture small(6, 6);
    small.Paint(tiny.get());
}

TEST(QGfxHistogramSlider, ExcludedOnlyBinIsGreyAndDataStyleDrawsFullLength)
{
    for (int style : {0, 1}) {
        auto slider = Slider(110, 30, QAttributes(a_dataStyle.WithInteger(style)));
        slider->AddValue(0.3f, true);
        slider->AddValue(0.6f, false);
        slider->AddValue(0.6f, false);
        slider->AddValue(0.8f, false);
        slider->Update();
        ViewTreePicture picture(110, 30);
        picture.Paint(slider.get());
        const auto grey = [&](int i_x, int i_y) {
            return picture.Red(i_x, i_y) > 30 && picture.Red(i_x, i_y) == picture.Blue(i_x, i_y);
        };
        // Without included values the grey part starts where the included
        // bar would end: at the bottom, or at full length with data style 1.
        EXPECT_TRUE(grey(35, style != 0 ? 10 : 20)) << style;
        EXPECT_EQ(BarColumns(picture, 110, 4).count(85), style != 0 ? 1u : 0u) << "a single value at full length";
        EXPECT_EQ(BarColumns(picture, 110, 4).count(65), 1u);
    }
}

TEST(QGfxHistogramSlider, SourcesAndClientsLeaveEachOther)
{
    CHistogramDataSource shared;
    std::vector<CCountingClient> clients(8);
    for (CCountingClient& client : clients)
        client.SetSource(&shared);
    auto ninth = Slider(110, 20, {}, &shared);
    EXPECT_EQ(ninth->GetSource(), nullptr) << "a ninth client is refused";
    EXPECT_FALSE(ninth->OwnsSource());
    clients[3].Detach();
    auto slider = Slider(110, 20, {}, &shared);
    EXPECT_EQ(slider->GetSource(), &shared);
    shared.Update();
    EXPECT_EQ(clients[0].changes, 1);
    EXPECT_EQ(clients[3].changes, 0);

    // A slider destroyed first leaves the source's table.
    slider.reset();
    shared.Update();
    EXPECT_EQ(clients[0].changes, 2);

    // A source destroyed first detaches every client.
    {
        CHistogramDataSource brief;
        slider = Slider(110, 20, {}, &brief);
        ASSERT_EQ(slider->GetSource(), &brief);
    }
    EXPECT_EQ(slider->GetSource(), nullptr);
    slider->AddValue(0.5f, false);
    for (CCountingClient& client : clients)
        client.Detach();
}

TEST(QGfxHistogramSlider, CommandDragMovesByTheFineFactor)
{
    auto slider = Slider(110, 20);
    float last = -1.0f;
    slider->SignalValue().connect([&last](float i_value) { last = i_value; });
    QGfxCanvasEvent press;
    press.x = 20;
    press.y = 10;
    slider->StoreValue(0.2f);
    ASSERT_TRUE(slider->OnMouseDown(press));
    QGfxCanvasEvent drag = press;
    drag.x = 50;
    slider->OnMouseDrag(drag);
    const float coarse = last - 0.2f;
    drag.modifiers = QGfxCanvasEvent::e_command;
    slider->OnMouseDrag(drag);
    const float fine = last - 0.2f;
    EXPECT_NEAR(coarse, 30.5f / 100.0f, 1e-5f);
    EXPECT_NEAR(fine * 3.0f, coarse, 1e-5f);
}

// The knob marks a slider the user can move: it is drawn only while the
// slider takes clicks, so neither a disabled slider nor one made to reject
// clicks (the Samples page's level histograms) shows one.
TEST(QGfxHistogramSlider, TheKnobIsDrawnOnlyWhileTheSliderTakesClicks)
{
    const struct {
        const char* what;
        bool rejectClicks;
        bool disabled;
        bool knob;
    } cases[] = {
        {"takes clicks", false, false, true},
        {"rejects clicks", true, false, false},
        {"disabled", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto slider = Slider(110, 30);
        if (c.rejectClicks)
            slider->ApplyAttributes(QAttributes(a_rejectClick.WithFlag(true)));
        if (c.disabled)
            slider->SetEnabled(false, 1.0f);
        slider->Update();
        EXPECT_EQ(slider->AcceptsClicks(), c.knob);
        ViewTreePicture picture(110, 30);
        picture.Paint(slider.get());
        // No data: the knob (7 pixels wide, full height, in the knob's
        // cyan) is all that can light a pixel of the middle row.
        int lit = 0;
        for (int x = 0; x < 110; ++x)
            lit += picture.Green(x, 15) > 40 ? 1 : 0;
        EXPECT_EQ(lit > 0, c.knob) << lit;
        EXPECT_LE(lit, 9);
    }
}
