/*
 * Shows a bundle picture by copying from an offscreen world that views with the same picture
 * number share. Parsing the layout stores the number, the first non-null port finds or builds the
 * world, and drawing then only copies from it. The number must therefore be parsed before the port
 * is set. The instance count and the cache are shared by all views of the class.
 */
#include "Effects/SibilanceReducer/CBackgroundPictView.h"

#include "HostLibrary/CGWorldListManager.h"
#include "HostLibrary/CItemParse.h"
#include "HostLibrary/CViewRegistry.h"
#include "HostLibrary/PlugInLibrary.h"
#include "Platform/BundleResourceMap.h"
#include "Platform/Pictures.h"
#include "Platform/WindowPort.h"

int32_t CBackgroundPictView::s_instances = 0;
CGWorldListManager* CBackgroundPictView::s_cache = nullptr;

namespace {
constexpr uint32_t c_foreground = 0x000000;  // black
} // namespace

CBackgroundPictView::CBackgroundPictView()
{
    ++s_instances;
}

CBackgroundPictView::~CBackgroundPictView()
{
    // The cache owns the worlds that other views still point to, so it goes only with the last
    // view. The null lets a later view start a new cache.
    if (--s_instances == 0 && s_cache) {
        s_cache->DisposeAll();
        delete s_cache;
        s_cache = nullptr;
    }
}

void CBackgroundPictView::RegisterViewClass()
{
    CViewRegistry::RegisterViewClass("BackgroundPictView", &CreateBackgroundPictView);
}

CPlugInView* CreateBackgroundPictView()
{
    return new CBackgroundPictView();
}

size_t CBackgroundPictView::CachedPictures()
{
    return s_cache ? s_cache->Count() : 0;
}

bool CBackgroundPictView::InitFromItemParse(const CItemParse& i_parse, std::string& o_why)
{
    if (!CCustomView::InitFromItemParse(i_parse, o_why))
        return false;
    // The argument group follows the identifiers the custom view took.
    uint32_t code = 0;
    const size_t group = i_parse.CodeOfGroup(1, &code) ? 2 : 1;
    if (group >= i_parse.GroupCount()) {
        o_why = "missing picture argument group";
        return false;
    }
    const auto& items = i_parse.Group(group).items;
    for (size_t i = 0; i < items.size(); ++i) {
        // The bounds test precedes the look at the next item, so a trailing `PictureID` without a
        // number ends in the error below. If the pair is repeated, the last number wins; an empty
        // group leaves c_noPicture.
        if (items[i].IsText("PictureID") && i + 1 < items.size() && items[i + 1].kind == SLayoutItem::e_integer) {
            // Only the low 16 bits are kept: 900 stays 900, 65636 becomes 100.
            m_pictureID = uint16_t(items[i + 1].integer & 0xFFFF);
            ++i;
            continue;
        }
        o_why = "a background picture takes only `PictureID` and its number";
        return false;
    }
    return true;
}

void CBackgroundPictView::SetPort(ZvWindowPort* i_port)
{
    CCustomView::SetPort(i_port);
    if (!i_port)
        return;
    if (!s_cache)
        s_cache = new CGWorldListManager();
    // A null port leaves the world in place for the next one. If building failed, the pointer is
    // still null and the next port tries again.
    if (!m_offscreen)
        BuildOffscreen();
}

void CBackgroundPictView::BuildOffscreen()
{
    // The number alone is the key, so the first view to build a picture sets the world's size for
    // the others.
    if (zovud::GWorldPtr found = s_cache->Find(m_pictureID)) {
        m_offscreen = found;
        return;
    }
    zovud::QDRect bounds = GetViewRect();
    // The world starts at 0, 0: a view from (10, 20) to (110, 70) gets bounds of (0, 0) to (100,
    // 50). DrawRect makes the same shift.
    zovud::OffsetRect(&bounds, -bounds.left, -bounds.top);
    zovud::GWorldPtr world = nullptr;
    if (zovud::NewGWorld(&world, 0, &bounds, nullptr, nullptr, 0) != zovud::kQDNoErr)
        return;
    zovud::PixMapHandle pixels = zovud::GetGWorldPixMap(world);
    zovud::NoPurgePixels(pixels);
    bool drawn = false;
    if (const auto map = zovud::BundleResourceMap::Open(zovud::GetPlugInBundle()))
        if (const auto picture = map->Get(zovud::c_pictureResourceType, int16_t(m_pictureID)))
            drawn = zovud::DrawPicture(*picture, pixels, bounds);
    // The filled world is cached like a drawn one, so a missing picture is not looked up again by
    // the next view.
    if (!drawn)
        zovud::PaintRect(pixels, bounds, c_foreground);
    // Ownership passes to the cache only when Add succeeds; otherwise the world is disposed of
    // here and the view draws nothing.
    if (s_cache->Add(m_pictureID, world) != zovud::kQDNoErr) {
        zovud::DisposeGWorld(world);
        return;
    }
    m_offscreen = world;
}

void CBackgroundPictView::Draw(const zovud::QDRect& i_area)
{
    DrawRect(i_area);
    DrawChildren(i_area);
}

void CBackgroundPictView::DrawRect(const zovud::QDRect& i_area)
{
    const zovud::QDRect& rect = GetViewRect();
    zovud::QDRect dest;
    ZvWindowPort* port = GetPort();
    if (!zovud::SectRect(i_area, rect, &dest) || !port || !m_offscreen)
        return;
    zovud::QDRect source = dest;
    zovud::OffsetRect(&source, -rect.left, -rect.top);
    // CopyBits tints its result with the port's colours; black on white keeps the picture's own.
    zovud::ForeColor(port, zovud::c_blackColor);
    zovud::BackColor(port, zovud::c_whiteColor);
    zovud::CopyBits(zovud::GetGWorldPixMap(m_offscreen), port, source, dest, zovud::c_srcCopy);
}
