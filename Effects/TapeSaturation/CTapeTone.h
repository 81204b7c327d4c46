#pragma once
// The tape saturation's effect process: its three controls and output meter,
// the colour's filter (set up here so that both variants use the same
// numbers), and the editor's level display, updated at idle time. Drive and
// trim are mapped by each variant's ApplyControlValue, which calls this
// class's first.
#include <cstdint>

#include "Effects/Legacy/CLegacyEffect.h"
#include "Effects/TapeSaturation/TapeToneDesign.h"

class CZLibView;

class CTapeTone : public CLegacyEffect {
public:
    static constexpr int32_t c_driveControl = 1;
    static constexpr int32_t c_trimControl = 2;
    static constexpr int32_t c_colourControl = 3;

    // Frames of the level display's filmstrip.
    static constexpr int32_t c_levelFrames = 8;

    CTapeTone();
    ~CTapeTone() override;

    // The controls in host order, the output meter; colour 2100 Hz.
    int32_t InitializeEffect() override;
    // The colour: its frequency, then the filter set up again (the filter
    // states run on).
    void ApplyControlValue(int32_t i_number) override;

    // The 410 x 132 editor: background, drive knob, colour switch, trim
    // knob and level display, from layout strings.
    CPlugInView* CreateView() override;
    static constexpr int16_t c_editorWidth = 410;
    static constexpr int16_t c_editorHeight = 132;
    // The editor's level display while the editor is open, else null.
    CZLibView* GetLevelDisplay() const { return m_levelDisplay; }

    // The filter for the colour frequency at the process's rate.
    virtual void SetupFilter();
    const STapeToneFilter& GetFilter() const { return m_filter; }
    double GetColourFrequency() const { return m_filter.m_frequency; }

    // The level display's frame for a displayed level (linear): below -30 dB
    // frame 0, then -20, -10, -7, -5, -3 and -1 dB, at and above -1 dB 7.
    static int32_t LevelFrame(float i_level);
    // The level display's state: the decaying peak (-1 before the first
    // idle) and the frame last shown (-1 before).
    float GetDisplayedLevel() const { return m_displayedLevel; }
    int32_t GetDisplayedFrame() const { return m_displayedFrame; }

protected:
    // Falls by 0.7 each idle, whatever the time between; the frame is shown
    // when it changes. Nothing while the editor is closed (the host's own
    // meter reads then have the meter to themselves).
    void UpdateEditorDisplays(uint32_t i_tick, uint32_t i_elapsed) override;
    virtual void UpdateLevelDisplay();
    // Shows a frame on the editor's level display, when it is open.
    virtual void ShowLevelFrame(int32_t i_frame);

private:
    STapeToneFilter m_filter;
    float m_displayedLevel = -1.0f;
    int32_t m_displayedFrame = -1;
    CZLibView* m_levelDisplay = nullptr;  // in the editor tree, held: null once it closes
};
