#pragma once
// The library's static text view. Layout items: the view identifier, then
// a group with the alignment keyword ("left", "center", "right") and the
// text, then style items: `FontColor` red green blue (16-bit each),
// `FontSize` n, `FontType` n, `FontFace` n. Items it does not know are
// ignored. The view keeps its text, alignment, style and background colour
// for the views that draw them.
#include <cstdint>
#include <string>

#include "HostLibrary/CCustomView.h"

struct SRGBColour16 {
    uint16_t red = 0, green = 0, blue = 0;
};

class CStaticCustomText : public CCustomView {
public:
    enum EAlignment : int32_t { e_left = 0, e_center = 1, e_right = 2 };

    CStaticCustomText() = default;
    ~CStaticCustomText() override = default;

    // Registers "StaticCustomText" and its alignment keywords.
    static void RegisterViewClass();

    bool InitFromItemParse(const CItemParse& i_parse, std::string& o_why) override;
    // Static text takes no clicks.
    bool TakesClicks() const override { return false; }

    const std::string& GetText() const { return m_text; }
    // Changes the text and asks for a redraw.
    void SetText(const std::string& i_text);
    int32_t GetAlignment() const { return m_alignment; }
    const SRGBColour16& GetFontColour() const { return m_fontColour; }
    int32_t GetFontSize() const { return m_fontSize; }
    int32_t GetFontType() const { return m_fontType; }
    int32_t GetFontFace() const { return m_fontFace; }
    const SRGBColour16& GetBackgroundColour() const { return m_background; }
    void SetBackgroundColour(const SRGBColour16& i_colour) { m_background = i_colour; }

private:
    std::string m_text;
    int32_t m_alignment = e_left;
    SRGBColour16 m_fontColour;
    int32_t m_fontSize = 12;
    int32_t m_fontType = 0;
    int32_t m_fontFace = 0;
    SRGBColour16 m_background;
};
