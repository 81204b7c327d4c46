#pragma once
// A view showing one frame of a filmstrip image of the bundle. It draws
// nothing of its own: the helper holds the image, the current frame and a
// pixel buffer of exactly the image's size, which is drawn unscaled at the
// view's origin. The image is loaded once, after the first attach, from the
// bundle resource "<name>.z"; without it the view draws nothing.
#include "Common/QGfx/QGfxView.h"
#include "Common/QGfxViews/QGfxZLibViewHelper.h"

#include <cstdint>
#include <string>

class QGfxZView : public QGfxView
{
public:
    // Resource type of filmstrip images.
    static constexpr uint32_t c_resourceType = 0x71676678u; // 'qgfx'

    QGfxZView(const char* i_imageName, const QAttributes& i_attributes);
    ~QGfxZView() override;

    void OnAttached() override;
    void Draw(QGfxPainter& i_painter, const QGfxDirtyArea& i_dirty) override;

    // The name as looked up (with ".z" once attached).
    const std::string& GetImageName() const { return m_imageName; }
    QGfxZLibViewHelper& GetHelper() { return m_helper; }
    const QGfxZLibViewHelper& GetHelper() const { return m_helper; }

    // ".z" is appended unless the name is longer than two characters and
    // already ends with it.
    static std::string ResourceName(const std::string& i_imageName);

protected:
    // Selects a frame; redraws when it changed.
    void ShowFrame(int32_t i_frame);

private:
    std::string m_imageName;
    QGfxZLibViewHelper m_helper;
};
