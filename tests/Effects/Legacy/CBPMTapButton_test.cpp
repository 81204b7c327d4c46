// The tap-tempo button on a manual clock: which taps make a tempo and
// which restart the estimate, the ring of the last 20 taps, and the strip's
// animation after a tap.
#include "Effects/Legacy/CBPMTapButton.h"

#include <cmath>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "Effects/Legacy/IBPMTapButtonReceiver.h"
#include "Support/LegacyViewFixture.h"

using legacytest::MakeStrip;

namespace {

struct Receiver : IBPMTapButtonReceiver {
    void TapTempo(double i_bpm) override { tempo = i_bpm; }
    std::optional<double> tempo;
};

struct TapButton : legacytest::LegacyViewTest {
    void SetUp() override { UseManualTicks(1000); }

    // Taps at the given seconds after the button was made; the tempo each
    // tap reported (0 for none).
    std::vector<double> TapAt(const std::vector<double>& i_seconds, int64_t i_madeAt = 0)
    {
        CXManualClock clock(i_madeAt);
        CBPMTapButton button(clock);
        Receiver receiver;
        button.SetReceiver(&receiver);
        std::vector<double> reports;
        for (double second : i_seconds) {
            clock.Set(i_madeAt + int64_t(std::llround(second * 1e6)));
            receiver.tempo.reset();
            button.Click(ZvEventRecord{});
            reports.push_back(receiver.tempo ? std::round(*receiver.tempo * 1000.0) / 1000.0 : 0.0);
        }
        return reports;
    }
};

} // namespace

TEST_F(TapButton, RegularTapsHalfASecondApartMake120BeatsPerMinuteFromTheThirdTap)
{
    // The button made on a whole second and half-way through one; the
    // first tap at the very moment of making counts as well.
    for (const int64_t madeAt : {int64_t(0), int64_t(7500000)}) {
        EXPECT_EQ(TapAt({0.0, 0.5, 1.0, 1.5}, madeAt), (std::vector<double>{0, 0, 120, 120})) << madeAt;
    }
    // Every interval is longer than 1.2 s: nothing.
    EXPECT_EQ(TapAt({0.0, 1.3, 2.6, 3.9}), (std::vector<double>{0, 0, 0, 0}));
}

TEST_F(TapButton, APauseRestartsTheEstimateEarlyAndLateInTheButtonsLife)
{
    // Two taps, a pause of 3 s, two taps: the taps before the pause no
    // longer count; a third regular tap makes the tempo again. Early on
    // (newest tap less than 22.92 s after the button was made) as later.
    for (const double from : {0.0, 40.0}) {
        EXPECT_EQ(TapAt({from, from + 0.5, from + 3.5, from + 4.0, from + 4.5}),
                  (std::vector<double>{0, 0, 0, 0, 120}))
            << from;
    }
    // The run after the pause keeps its own tempo: the two taps before it
    // never mix their pause into the mean (which would report about 85 and
    // then creep up towards 120 over the following taps).
    EXPECT_EQ(TapAt({40.0, 40.5, 43.5, 44.0, 44.5, 45.0, 45.5, 46.0}),
              (std::vector<double>{0, 0, 0, 0, 120, 120, 120, 120}));
    // A tap much later than the others counts as the first of a new run.
    EXPECT_EQ(TapAt({30.0, 30.6, 31.2, 41.2, 41.8, 42.4}), (std::vector<double>{0, 0, 100, 0, 0, 100}));
}

TEST_F(TapButton, TwentyOneRegularTapsAt100BeatsPerMinuteReport100)
{
    std::vector<double> seconds;
    for (int tap = 0; tap < 21; ++tap)
        seconds.push_back(25.0 + 0.6 * tap);
    const std::vector<double> reports = TapAt(seconds);
    EXPECT_EQ(reports.front(), 0.0);
    for (size_t tap = 2; tap < reports.size(); ++tap)
        EXPECT_EQ(reports[tap], 100.0) << tap;
}

TEST_F(TapButton, TheStripRunsFromFrameZeroToTheLastInTwentyTicks)
{
    AddStripFile("tap.z", MakeStrip(8, 8, 8, false));
    auto* button = MakeAs<CBPMTapButton>("!BPMTapButton[('NoID')('NoID')(0 `zfile` `tap.z`)]", 0, 0, 8, 8);
    ASSERT_NE(button, nullptr);
    Attach(button, 0);
    EXPECT_EQ(button->GetShownStripFrame(), 7) << "at rest before any tap";
    m_root->MouseDown(Press(3, 3));
    EXPECT_EQ(button->GetShownStripFrame(), 0);
    std::vector<int32_t> frames;
    for (const uint32_t ticks : {5u, 10u, 20u, 21u, 100u}) {
        AdvanceTicks(ticks);
        m_root->Idle(ZvEventRecord{});
        frames.push_back(button->GetShownStripFrame());
        AdvanceTicks(0u - ticks);
    }
    // truncate(e / 20 x 7 + 0.5)
    EXPECT_EQ(frames, (std::vector<int32_t>{2, 4, 7, 7, 7}));
}
