#pragma once
// The part of the live process the render engine asks about previews: the
// host's preview pass is stopped once it has played the selection.
class IKbxPreviewControl {
public:
    virtual ~IKbxPreviewControl() = default;
    virtual bool IsPreviewing() = 0;
    virtual void StopPreview(bool i_userStopped) = 0;
};
