#pragma once
// The window's MIDI drag: a press on the drag button writes the included
// triggers of the analysed range as a MIDI file (through the plug-in
// object's "ExportMIDI") and drags that file out of the window; a drag that
// is not dropped, or a plain click, shows the file on the desktop instead.
//
// The folder is found once (the session's settings folder, else the user's
// documents, else the temporary folder) and kept. The file is "HPX.mid" in
// it, unless a file of that name is there that this drag did not write last
// (the user kept an earlier drag's file, or another instance wrote it): then
// the first free "HPX n.mid" (n from 2), so that no kept file is lost. The
// file this drag wrote last is written over by the next press.
#include "Common/QGfx/EpMessage.h"
#include "Common/QGfx/QGfxCanvasEvent.h"

#include <cstdint>
#include <functional>
#include <string>

class CKbxMidiDrag {
public:
    static constexpr int32_t c_buttonId = 8;
    // How many numbered names a press tries before it gives up.
    static constexpr int32_t c_maxNumberedNames = 999;

    // Sends a request to the plug-in object; replies come back through
    // HandleReply before it returns.
    using Sender = std::function<void(const EpMessage<4096>&)>;
    explicit CKbxMidiDrag(Sender i_send);

    // A press of the button with the id; i_triggers is the number of
    // included triggers in the analysed range.
    void Begin(int32_t i_id, int32_t i_triggers, const QGfxCanvasEvent& i_event);
    // A release; i_inside: the mouse is inside the button.
    void End(int32_t i_id, bool i_inside, int32_t i_triggers);
    // Takes "SessionSettingsFolder" and "Exported"; false for other names.
    bool HandleReply(const IEpMessage& i_message);

    // The folder with its trailing "/", empty until the first press.
    const std::string& GetFolder() const { return m_folder; }
    // The file the last press exported to, empty before.
    const std::string& GetPath() const { return m_path; }

private:
    // The file name the next export goes to, empty when none is free.
    std::string ChooseFile() const;
    bool IsOurLastFile(const std::string& i_path) const;
    void RememberWritten();

    Sender m_send;
    std::string m_folder;
    std::string m_path;
    bool m_exported = false;
    // What the last export left on disk, to know it again.
    std::string m_written;
    int64_t m_writtenSize = -1;
    int64_t m_writtenTime = 0;
};
