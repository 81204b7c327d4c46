// The tape delay's run-time work on its editor's views: the unit indicator,
// which delay strip and display show, the LED meter ladders and the locked
// strip's glide. Every view is held through HoldEditorView and is null while
// no editor is open.
#include <cmath>

#include "Effects/Legacy/CLEDDisplay.h"
#include "Effects/Legacy/CNoteValueButtons.h"
#include "Effects/Legacy/CZLibView.h"
#include "Effects/TapeDelay/CTapeDelay.h"
#include "HostLibrary/PlugInUtilities.h"

using namespace tapedelay;

int32_t CTapeDelay::ControlValueChanged(int32_t i_number, int32_t i_value)
{
    if (i_number == e_time || i_number == e_noteValue)
        UpdateUnitIndicator();
    if (i_number == e_noteValue)
        ShowTempoViews();
    return CLegacyEffect::ControlValueChanged(i_number, i_value);
}

void CTapeDelay::UpdateUnitIndicator()
{
    if (!m_unitIndicator)
        return;
    // Frame 0 stands for any locked note value. With the note free, a time of 0.999 gives frame 1
    // and 1.0 gives frame 2.
    if (GetDiscreteControlValue(e_noteValue) != e_noteFree)
        m_unitIndicator->SetFrameIndex(0);
    else
        m_unitIndicator->SetFrameIndex(GetContinuousControlValue(e_time) >= 1.0 ? 2 : 1);
}

void CTapeDelay::ShowTempoViews()
{
    // All four views switch together or not at all, so a partly held set is never left half
    // changed.
    if (!m_freeStrip || !m_lockedStrip || !m_tempoDisplay || !m_timeDisplay)
        return;
    if (GetDiscreteControlValue(e_noteValue) != e_noteFree) {
        m_timeDisplay->Hide();
        m_freeStrip->Hide();
        m_lockedStrip->Show();
        m_tempoDisplay->Show();
    } else {
        m_tempoDisplay->Hide();
        m_lockedStrip->Hide();
        m_freeStrip->Show();
        m_timeDisplay->Show();
    }
}

void CTapeDelay::NoteValueShown(int32_t i_noteValue)
{
    if (m_noteButtons)
        m_noteButtons->SetRememberedStep(i_noteValue);
}

void CTapeDelay::ReleaseTempoDisplay()
{
    if (m_tempoDisplay)
        m_tempoDisplay->ReleaseNumber();
}

void CTapeDelay::UpdateMeterLEDs(uint32_t i_tick)
{
    const std::vector<int32_t> values = ReadMeterValues();
    // The first reading takes no decay; later ones use an unsigned difference, which stays right
    // when the tick counter wraps.
    const uint32_t elapsed = m_metersShown ? i_tick - m_meterTicks : 0;
    m_metersShown = true;
    m_meterTicks = i_tick;
    const double factor = std::pow(0.7, double(elapsed));
    for (size_t m = 0; m < 2 && m < values.size(); ++m) {
        // Peak hold with decay: a level of 1.0 falls to 0.49 after two ticks unless a louder
        // reading, scaled from 2^31, replaces it.
        m_meterLevel[m] = std::fmax(m_meterLevel[m] * factor, double(values[m]) / 2147483648.0);
        if (CZLibView* view = m_meterViews[m]) {
            const int32_t frames = view->GetFrameCount();
            // Step 4 of the ladder's 8 on a 9-frame view gives frame 4.
            if (frames > 1)
                view->SetFrameIndex(int32_t(std::lround(LadderStep(m_meterLevel[m]) / 8.0 * (frames - 1))));
        }
    }
}

void CTapeDelay::UpdateEditorDisplays(uint32_t i_tick, uint32_t)
{
    UpdateMeterLEDs(i_tick);
    // The meters above run on every call, but a repeated tick stops here, so the glide advances
    // once per tick value.
    if (i_tick == m_lastIdleTicks)
        return;
    if (m_noteValue != e_noteFree) {
        // Covers a fifth of the remaining distance per pass: from 0 towards 1 it reads 0.2, then
        // 0.36.
        m_shownDelay += (m_delay - m_shownDelay) * 0.2;
        if (m_lockedStrip) {
            // The strip's frame of the shown delay as a control value over
            // the delay's range.
            const int32_t frames = m_lockedStrip->GetFrameCount();
            const double value = double(ContinuousToControlLong(m_shownDelay, c_shortestDelay, c_longestDelay));
            // The signed 32-bit span is shifted to 0..1 in double, so the sum cannot overflow; on
            // 101 frames, 0 gives frame 50 and the top value frame 100.
            if (frames > 1)
                m_lockedStrip->SetFrameIndex(
                    int32_t(std::floor((value + 2147483648.0) / 4294967295.0 * (frames - 1) + 0.5)));
        }
    }
    if (m_tempoLock && !IsDSPCardProcess() && m_tempoDisplay)
        m_tempoDisplay->HoldNumber(float(m_hostTempo));
    m_lastIdleTicks = i_tick;
}
