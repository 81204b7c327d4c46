#pragma once
// A vertical meter (view kind "LimiterMeter") drawn straight into the
// editor window's port. In bar mode a level meter shows a level in dB as a
// bar rising from the bottom (-40 dB at the bottom, 0 dB at the top, a scale
// line every 2 dB) with a marker line (the threshold or the ceiling); a
// gain-reduction meter shows the reduction as a bar growing down from the top
// on a compressed scale (log10(r / 3.2 + 1) of the height plus 15 pixels),
// with a marker that holds the deepest extent until it is cleared (a click on
// the meter, or a marker above the view). Out of bar mode the view paints a
// plain level bar (a fraction of its height) over a scale of 25 lines.
//
// Layout items: the view identifier, the control identifier and a third
// group that must be present (its content is not read).
#include <cstdint>
#include <string>

#include "HostLibrary/CCustomView.h"
#include "Platform/PortPainter.h"

class CLimiterMeter : public CCustomView {
public:
    // Colours of the level meter and of the gain-reduction meter.
    struct SColours {
        zovud::RGBColor16 lit, unlit, scale, marker;
    };
    static constexpr SColours c_levelColours = {{21248, 59136, 60672}, {8704, 23296, 23552}, {9574, 27955, 25907},
                                                {65280, 65280, 65280}};
    static constexpr SColours c_reductionColours = {{57856, 56320, 14080}, {15616, 16384, 4352},
                                                    {17177, 19660, 4787}, {37120, 35840, 15104}};

    CLimiterMeter();
    ~CLimiterMeter() override;

    void SetPort(ZvWindowPort* i_port) override;
    // A gain-reduction meter in bar mode drops its marker; every click
    // redraws the meter.
    int32_t Click(const ZvEventRecord& i_event) override;
    void Draw(const zovud::QDRect& i_area) override;
    bool InitFromItemParse(const CItemParse& i_parse, std::string& o_why) override;

    // Bar mode for a level meter.
    virtual void SetBarMode();
    // Bar mode for a gain-reduction meter whose scale lines cover i_range dB
    // (negative).
    virtual void SetGainReductionMode(float i_range);
    // Bar mode: the level or the reduction in dB. Otherwise: the bar's
    // height as a fraction of the view's.
    virtual void SetLevel(float i_db);
    // The marker at the level in dB (-40 dB at the bottom of the view).
    virtual void SetMarker(float i_db);

    bool IsBarMode() const { return m_barMode; }
    bool IsGainReduction() const { return m_gainReduction; }
    // The lit rectangle (window coordinates).
    const zovud::QDRect& GetBar() const { return m_bar; }
    // Pixels below the view's top; negative: none.
    int32_t GetMarker() const { return m_marker; }
    void SetForeColour(const zovud::RGBColor16& i_colour) { m_foreColour = i_colour; }

protected:
    virtual void DrawBar(const zovud::QDRect& i_area);
    void DrawLevelOnly(const zovud::QDRect& i_area);

private:
    int32_t Height() const { return GetViewRect().bottom - GetViewRect().top; }

    float m_level = 0.0f;
    bool m_barMode = false;
    bool m_gainReduction = false;
    zovud::QDRect m_bar;
    int32_t m_marker = -1;
    float m_range = -30.0f;
    zovud::RGBColor16 m_foreColour{65535, 0, 0};
};
