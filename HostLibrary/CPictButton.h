#pragma once
// The library's picture button: a control view that shows a picture
// resource ('PICT', numbered from its base picture identifier) and steps its
// control on a click. Layout items: the view identifier, the control
// identifier, then the base picture identifier (an integer, low 16 bits).
#include <cstdint>

#include "HostLibrary/CControlEditor.h"

class CPictButton : public CControlEditor {
public:
    static constexpr uint32_t c_pictureType = 0x50494354u;  // 'PICT'

    CPictButton() = default;
    ~CPictButton() override = default;

    // Registers "PictButton".
    static void RegisterViewClass();

    bool InitFromItemParse(const CItemParse& i_parse, std::string& o_why) override;

    int16_t GetBasePictureID() const { return m_basePicture; }
    void SetBasePictureID(int16_t i_id) { m_basePicture = i_id; }
    // The picture the button shows now.
    virtual int16_t GetPictureID() { return m_basePicture; }

    // Steps the control and asks for a redraw.
    int32_t Click(const ZvEventRecord& i_event) override;
    void UpdateFromControl() override { InvalidateAll(); }

private:
    int16_t m_basePicture = 0;
};
