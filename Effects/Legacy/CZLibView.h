#pragma once
// The filmstrip view of the older effects' editors (view kind "ZView"): a
// rectangle showing one frame of a compressed image strip, the frame chosen
// by the value of its control, and a vertical (or horizontal) drag that
// changes the value one frame per pixel at scale 1. Every strip-based legacy
// view derives from it.
//
// Layout arguments (third group): the resource identifier first (an integer,
// low 16 bits; 0: none), then in any order `zfile` and the strip's file name
// among the bundle's resources, `reverse` (frames in reverse order),
// `reverse_ctrl` (the drag runs the other way), `horizontal`, and `use_key`
// or any further integer (the strip has a key frame). The strip is read from
// the file first, then from the bundle's resource 'xxxx' of the identifier.
//
// A view without a strip draws nothing; with a strip of one frame (or none)
// every value shows frame 0 and no value is ever divided by the frame count.
#include <cstdint>
#include <string>

#include "Common/QGfxViews/CZLib.h"
#include "Common/QGfxViews/CZLibViewHelper.h"
#include "HostLibrary/CControlEditor.h"

class CZLibView : public CControlEditor, public CZLib {
public:
    static constexpr uint32_t c_stripResourceType = 0x78787878u;  // 'xxxx'
    static constexpr size_t c_maxFileNameLength = 255;
    static constexpr int64_t c_maxStripBytes = 9999999;

    CZLibView();
    ~CZLibView() override;

    bool TakesClicks() const override { return true; }
    bool InitFromItemParse(const CItemParse& i_parse, std::string& o_why) override;
    void SetPort(ZvWindowPort* i_port) override;
    int32_t Click(const ZvEventRecord& i_event) override;
    void Draw(const zovud::QDRect& i_area) override;
    void UpdateFromControl() override;

    virtual void SetDragScales(float i_coarse, float i_fine);
    virtual void SetFrameIndex(int32_t i_index);
    virtual void SetHorizontal();
    // Asks the host to redraw the view.
    virtual void Invalidate();
    using CPlugInView::Invalidate;
    // The strip's frame count, 0 without a strip.
    virtual int32_t GetFrameCount();
    // The frame the current value shows (0 with fewer than two frames).
    virtual int32_t GetFrameIndex();

    bool IsLoaded() const { return m_loaded; }
    int16_t GetResourceID() const { return m_resourceID; }
    const std::string& GetFileName() const { return m_fileName; }
    bool HasKeyFrame() const { return m_keyFrame; }
    bool IsReversed() const { return m_reverseFrames; }
    bool IsDragReversed() const { return m_reverseDrag; }
    bool IsHorizontal() const { return m_horizontal; }
    // The strip frame now in the offscreen (-1 before the first update).
    int32_t GetShownStripFrame() const { return m_strip.GetCurrentFrame(); }
    // How many updates copied a frame and asked for a redraw.
    uint32_t GetFrameCopies() const { return m_frameCopies; }

protected:
    // The frame index forgets what it showed, so the next update copies.
    void ForgetShownFrame() { m_lastFrame = -1; }
    CZLibViewHelper& Strip() { return m_strip; }

private:
    void ReadItems(const CItemParse& i_parse);
    void LoadFromFile();
    void LoadFromResource();

    CZLibViewHelper m_strip;
    bool m_loaded = false;
    int32_t m_lastFrame = -1;
    bool m_lastHighlight = false;
    bool m_reverseFrames = false;
    bool m_reverseDrag = false;
    bool m_horizontal = false;
    bool m_keyFrame = false;
    float m_coarse = 1.0f;
    float m_fine = 4.0f;
    int16_t m_resourceID = 0;
    std::string m_fileName;
    uint32_t m_frameCopies = 0;
};
