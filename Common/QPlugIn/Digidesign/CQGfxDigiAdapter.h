#pragma once
// Puts a framework editor into the host's editor window. As the library's
// editor view it sizes itself from the UI shell, renders the canvas into an
// offscreen world and copies it into the window's port, turns the host's
// mouse, key and idle events into canvas events and lets the canvas
// invalidate parts of the window and load bundle resources. As the UI shell's
// host side it touches, sets, releases, resets and describes the host's
// controls for the bound views (framework index + offset = host number).
#include "Common/QGfx/IQGfxCanvasHost.h"
#include "Common/QGfx/IQGfxCanvasResourceHandler.h"
#include "Common/QGfxViews/COffscreenHelper.h"
#include "Common/QPlugIn/IQPlugUIAdapterInterface.h"
#include "HostLibrary/CPlugInView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CEffectProcess;
class CQPlugInUIShell;
class IQDigiHostControls;
class QGfxCanvas;
struct QGfxCanvasEvent;

class CQGfxDigiAdapter : public CPlugInView,
                         public IQGfxCanvasHost,
                         public IQGfxCanvasResourceHandler,
                         public IQPlugUIAdapterInterface {
public:
    // Bundle files larger than this are not read.
    static constexpr int32_t c_maxBundleFileSize = 9999999;
    static constexpr uint32_t c_resizeTokenLength = 38;

    // Throws CDAEError -33 without a UI shell and -31 when it has no canvas;
    // otherwise becomes the canvas's host and resource handler.
    CQGfxDigiAdapter(CQPlugInUIShell* i_uiShell, int32_t i_indexOffset);
    ~CQGfxDigiAdapter() override;

    // The host process, once the window's port is attached (null detaches).
    void SetHostProcess(CEffectProcess* i_process);
    // Tests: the host process's controls directly (not owned).
    void SetHostControls(IQDigiHostControls* i_controls);
    IQDigiHostControls* GetHostControls() const { return m_hostControls; }
    // One canvas idle pass with a default event.
    void RunCanvasIdle();

    // CPlugInView
    void LoseFocus() override;
    zovud::QDRect GetRect() override;
    int32_t KeyDown(const ZvEventRecord& i_event, bool* o_handled) override;
    int32_t MouseDown(const ZvEventRecord& i_event) override;
    void Idle(const ZvEventRecord& i_event) override;
    void Draw(const zovud::QDRect& i_area) override;

    // IQGfxCanvasHost
    void InvalidateRect(const QGfxRectF& i_rect) override;
    void InvalidateAll() override;

    // IQGfxCanvasResourceHandler
    QGfxResource LoadResource(uint32_t i_type, const std::string& i_name) override;
    void ReleaseResource(const QGfxResource& i_resource) override;
    std::string GetResourcePath(uint32_t i_type, const std::string& i_name) override;
    // The bundle's resource file of that name, read whole; the empty record
    // when it is missing, empty, too large or the name leaves the folder.
    QGfxResource ReadBundleFile(const std::string& i_name);

    // IQPlugUIAdapterInterface
    bool AcceptControl(int32_t i_index) override;
    int32_t GetNumSteps(int32_t i_index) override;
    void TouchControl(int32_t i_index) override;
    void GetValueString(int32_t i_index, std::string& io_text, int32_t i_maxLength) override;
    void SetValueFromText(int32_t i_index, const std::string& i_text) override;
    void ResetToDefault(int32_t i_index) override;
    bool IsValidChar(int32_t i_index, uint16_t i_char) override;
    int32_t GetDiscreteStep(int32_t i_index) override;
    void SetDiscreteStep(int32_t i_index, int32_t i_step) override;
    void SetNormalized(int32_t i_index, float i_value) override;
    void ReleaseControl(int32_t i_index) override;
    void SendMessageToPlugIn(const IEpMessage& i_message) override;
    void RequestWindowResize(int32_t i_width, int32_t i_height) override;

    // A canvas event from a host event record: its mouse point and the
    // canvas's modifier bits.
    static QGfxCanvasEvent MouseEventOf(const ZvEventRecord& i_event);
    static uint32_t ModifiersOf(uint16_t i_hostModifiers);
    // The canvas's pixel word as the port's: red, green and blue of the low
    // three bytes into bytes 1-3 in memory, byte 0 zero.
    static uint32_t PortPixelOf(uint32_t i_canvasPixel)
    {
        return ((i_canvasPixel >> 8) & 0xFF00u) | ((i_canvasPixel << 8) & 0xFF0000u) | (i_canvasPixel << 24);
    }
    // The host rectangle covering a canvas rectangle.
    static zovud::QDRect HostRectOf(const QGfxRectF& i_rect);

    CQPlugInUIShell* GetUIShell() const { return m_uiShell; }
    const COffscreenHelper& GetOffscreen() const { return *m_offscreen; }
    uint32_t GetLastClickTime() const { return m_lastClickTime; }

private:
    // The host number of an index, 0 when there is no host process or the
    // number is beyond the host's controls.
    int32_t HostNumber(int32_t i_index);

    CQPlugInUIShell* m_uiShell;
    int32_t m_indexOffset;
    QGfxCanvas* m_canvas = nullptr;
    std::unique_ptr<COffscreenHelper> m_offscreen;
    const void* m_lastResource = nullptr;
    uint32_t m_lastClickTime = 0;
    bool m_clickedBefore = false;
    CEffectProcess* m_hostProcess = nullptr;
    std::unique_ptr<IQDigiHostControls> m_ownedControls;
    IQDigiHostControls* m_hostControls = nullptr;
};
