/*
 * Loads a filmstrip image on attach and paints its current frame as a bitmap. OnAttached turns the
 * image name into a resource name, hands the resource's bytes to the helper and selects frame 0.
 * Draw takes the frame's pixels from the helper, and ShowFrame asks for a redraw when the helper
 * accepts another frame.
 */
#include "Common/QGfxViews/QGfxZView.h"

#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QGfxPainter.h"

QGfxZView::QGfxZView(const char* i_imageName, const QAttributes& i_attributes)
    : QGfxView(i_attributes), m_imageName(i_imageName != nullptr ? i_imageName : "")
{
}

QGfxZView::~QGfxZView() = default;

std::string QGfxZView::ResourceName(const std::string& i_imageName)
{
    // The length test runs first, so n - 2 cannot wrap below zero. The bare name ".z" has n == 2
    // and becomes ".z.z".
    const size_t n = i_imageName.size();
    if (n > 2 && i_imageName.compare(n - 2, 2, ".z") == 0)
        return i_imageName;
    return i_imageName + ".z";
}

void QGfxZView::OnAttached()
{
    QGfxView::OnAttached();
    // A helper loads one image in its life; a later attach finds it loaded.
    if (m_helper.HasImage())
        return;
    m_imageName = ResourceName(m_imageName);
    const QGfxResource resource = LoadResource(c_resourceType, m_imageName);
    if (resource.size > 0 && resource.data != nullptr) {
        const bool useKey = GetAttributes().Find(a_useKeyAsFirstFrame).GetFlag();
        if (m_helper.LoadImage(resource.name, static_cast<const uint8_t*>(resource.data), size_t(resource.size),
                               useKey, true))
            m_helper.SetFrame(0);
    }
    // Reached whether or not the image loaded, so each LoadResource here is paired with one
    // release.
    ReleaseResource(resource);
}

void QGfxZView::Draw(QGfxPainter& i_painter, const QGfxDirtyArea&)
{
    uint8_t* pixels = nullptr;
    int32_t rowBytes = 0;
    if (!m_helper.HasImage() || !m_helper.GetPixels(pixels, rowBytes))
        return;
    int32_t width = 0;
    int32_t height = 0;
    m_helper.GetImageSize(width, height);
    i_painter.DrawBitmap(QGfxPointF(0.0f, 0.0f), pixels, rowBytes, width, height);
}

void QGfxZView::ShowFrame(int32_t i_frame)
{
    if (m_helper.SetFrame(i_frame))
        Invalidate();
}
