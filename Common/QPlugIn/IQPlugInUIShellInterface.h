#pragma once
// What a product's UI object calls on its UI shell while it builds and runs
// its editor: the canvas size, binding views to control indices, text fields
// to message sources and views to meters, and messages to the plug-in object.
#include <cstdint>

class IEpMessage;
class QGfxView;

class IQPlugInUIShellInterface {
public:
    virtual ~IQPlugInUIShellInterface() = default;

    // Sizes the canvas and its root view; answers the root view (null
    // without a canvas).
    virtual QGfxView* SetCanvasSize(int32_t i_width, int32_t i_height) = 0;
    // Writes the canvas size (truncated) and answers the root view; writes
    // nothing and answers null without a canvas.
    virtual QGfxView* GetSize(int32_t* o_width, int32_t* o_height) = 0;
    // Resizes the canvas and asks the host window to follow; nothing before
    // the editor's host side is attached.
    virtual void Resize(int32_t i_width, int32_t i_height) = 0;
    virtual void SendMessageToPlugIn(const IEpMessage& i_message) = 0;
    // Binds the view to control i_index: its gestures and edits reach the
    // control through the host and the control's values reach the view.
    virtual QGfxView* BindView(int32_t i_index, QGfxView* i_view) = 0;
    // A text field whose accepted text is sent to the plug-in object as a
    // "TextChange" message from source i_source; other views stay unbound.
    virtual QGfxView* BindTextField(int32_t i_source, QGfxView* i_view) = 0;
    // The meter's values reach the view (a meter may feed several views).
    virtual void BindMeterView(int32_t i_meter, QGfxView* i_view) = 0;
};
