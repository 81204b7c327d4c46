#pragma once
// A view (kind "BackgroundPictView") that paints a picture resource ('PICT')
// of the bundle, named in its layout's argument group as the text item
// `PictureID` followed by the resource number:
//
//   !BackgroundPictView[('NoID')(`PictureID` 900)]
//
// The picture is drawn once into an offscreen world of the view's size when
// the view first gets a port; every view of the same picture shares that
// world through one cache, which lives from the first view that needs it to
// the destruction of the last view. A missing picture leaves the rectangle
// filled with the foreground colour (black).
#include <cstdint>

#include "HostLibrary/CCustomView.h"
#include "Platform/GWorld.h"

class CGWorldListManager;

class CBackgroundPictView : public CCustomView {
public:
    static constexpr uint16_t c_noPicture = 65535;

    CBackgroundPictView();
    ~CBackgroundPictView() override;

    // Registers the kind with the library's view registry.
    static void RegisterViewClass();

    bool InitFromItemParse(const CItemParse& i_parse, std::string& o_why) override;
    void SetPort(ZvWindowPort* i_port) override;
    void Draw(const zovud::QDRect& i_area) override;
    // The part of the update area that meets the view, from the offscreen.
    void DrawRect(const zovud::QDRect& i_area);
    // Pictures do not take clicks.
    bool TakesClicks() const override { return false; }

    uint16_t GetPictureID() const { return m_pictureID; }
    // The shared cache's worlds (0 without a cache).
    static size_t CachedPictures();

protected:
    // Finds the picture's world in the cache, or makes and draws one.
    virtual void BuildOffscreen();

private:
    uint16_t m_pictureID = c_noPicture;
    zovud::GWorldPtr m_offscreen = nullptr;  // owned by the cache
    static int32_t s_instances;
    static CGWorldListManager* s_cache;
};

// The view creator of the kind.
CPlugInView* CreateBackgroundPictView();
