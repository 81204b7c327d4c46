#pragma once
// The library's dial: a control view shown as one frame of a picture strip
// (consecutive 'PICT' resources from its base picture identifier, one per
// position of the dial) and turned by dragging the mouse up (more) or down
// (less). Layout items: the view identifier, the control identifier, then
// the base picture identifier and the strip's frame count (integers; the
// count is at least 1, 1 when left out).
#include <cstdint>

#include "HostLibrary/CControlEditor.h"

class CPictDialControlEditor : public CControlEditor {
public:
    static constexpr uint32_t c_pictureType = 0x50494354u;  // 'PICT'
    // Pixels of vertical travel that turn the dial over its whole range.
    static constexpr int32_t c_dragTravel = 128;

    CPictDialControlEditor() = default;
    ~CPictDialControlEditor() override = default;

    // Registers "PictDialControlEditor".
    static void RegisterViewClass();

    bool InitFromItemParse(const CItemParse& i_parse, std::string& o_why) override;
    bool TakesClicks() const override { return true; }

    int16_t GetBasePictureID() const { return m_basePicture; }
    int32_t GetFrameCount() const { return m_frames; }
    // The strip's frame for the value: its place in the range, rounded to
    // the nearest of the frames.
    int32_t GetFrameIndex();
    // The picture the dial shows now.
    int16_t GetPictureID() { return int16_t(m_basePicture + GetFrameIndex()); }

    // Touches the control, follows the mouse while the button is down and
    // releases the control.
    int32_t Click(const ZvEventRecord& i_event) override;
    void UpdateFromControl() override { InvalidateAll(); }

private:
    int16_t m_basePicture = 0;
    int32_t m_frames = 1;
};
