#pragma once
// Dragging files out of an editor to other applications.
#include "Platform/HostDesktop.h"

#include <cstdint>

class CXFileDrag {
public:
    CXFileDrag();
    virtual ~CXFileDrag();
    CXFileDrag(const CXFileDrag&) = delete;
    CXFileDrag& operator=(const CXFileDrag&) = delete;

    // Adds the file (a UTF-8 path; relative to the working folder when not
    // absolute) as the next file URL item; false when it cannot be added.
    virtual bool SetFile(const char* i_path);
    // Runs the drag from a 40 by 40 region centred on the mouse position (in
    // window pixels, truncated) with the event's modifier bits (1 shift,
    // 2 option, 4 control); the desktop's result, 0 when dropped.
    virtual int32_t TrackDrag(float i_x, float i_y, uint32_t i_modifiers);
    // The same from a mouse event record (its position and modifier word).
    template <typename TEvent>
    int32_t TrackDrag(const TEvent& i_event)
    {
        return TrackDrag(i_event.x, i_event.y, i_event.modifiers);
    }

    uint32_t NextItem() const { return m_nextItem; }

private:
    zovud::desktop::DragPasteboard m_pasteboard;
    uint32_t m_nextItem;
};
