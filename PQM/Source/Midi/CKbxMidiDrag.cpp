/*
 * Turns a press on one button into an exported MIDI file and a drag of it. Begin settles the
 * folder, picks a name, asks for the export through the sender and then tracks the drag.
 * HandleReply runs inside those sends and fills in m_folder and m_exported, which Begin reads
 * right after each send. The written file's stamp is kept so that the next press can tell it from
 * a file changed since.
 */
#include "PQM/Source/Midi/CKbxMidiDrag.h"

#include "Common/XPlatform/CXDirectory.h"
#include "Common/XPlatform/CXFileDrag.h"
#include "Common/XPlatform/XDesktop.h"
#include "PQM/Source/KbxMessages.h"

#include <sys/stat.h>

#include <utility>

namespace M = KbxMessages;

namespace {
struct SFileStamp {
    bool exists = false;
    int64_t size = -1;
    int64_t time = 0;  // nanoseconds of the last change
};

SFileStamp StampOf(const std::string& i_path)
{
    struct stat info {};
    // A failed stat counts as a missing file, with size -1, which no real file has.
    if (::stat(i_path.c_str(), &info) != 0)
        return SFileStamp{};
    return SFileStamp{true, int64_t(info.st_size),
                      int64_t(info.st_mtim.tv_sec) * 1000000000 + int64_t(info.st_mtim.tv_nsec)};
}
} // namespace

CKbxMidiDrag::CKbxMidiDrag(Sender i_send) : m_send(std::move(i_send)) {}

bool CKbxMidiDrag::HandleReply(const IEpMessage& i_message)
{
    EpMessage<4096> message(i_message);
    if (message.IsNamed(M::c_sessionSettingsFolder)) {
        m_folder = message.GetString(M::c_pathKey);
        if (!m_folder.empty() && m_folder.back() != '/')
            m_folder += '/';
        return true;
    }
    if (message.IsNamed(M::c_exported)) {
        m_exported = true;
        return true;
    }
    return false;
}

// Path, size and change time must all match. A file edited or replaced since the last export
// therefore counts as foreign, and ChooseFile moves on to the next name.
bool CKbxMidiDrag::IsOurLastFile(const std::string& i_path) const
{
    if (i_path != m_written)
        return false;
    const SFileStamp stamp = StampOf(i_path);
    return stamp.size == m_writtenSize && stamp.time == m_writtenTime;
}

std::string CKbxMidiDrag::ChooseFile() const
{
    for (int32_t n = 1; n <= c_maxNumberedNames; ++n) {
        const std::string name = n == 1 ? std::string(M::c_dragMidiFileName) : "HPX " + std::to_string(n) + ".mid";
        const std::string path = m_folder + name;
        if (!StampOf(path).exists || IsOurLastFile(path))
            return path;
    }
    return std::string();
}

void CKbxMidiDrag::RememberWritten()
{
    const SFileStamp stamp = StampOf(m_path);
    // If the export was reported but no file is there, m_written becomes empty, and as ChooseFile
    // builds no empty path nothing then matches it.
    m_written = stamp.exists ? m_path : std::string();
    m_writtenSize = stamp.size;
    m_writtenTime = stamp.time;
}

void CKbxMidiDrag::Begin(int32_t i_id, int32_t i_triggers, const QGfxCanvasEvent& i_event)
{
    if (i_id != c_buttonId || i_triggers <= 0 || !m_send)
        return;
    if (m_folder.empty()) {
        EpMessage<4096> ask;
        ask.SetName(M::c_sessionSettingsFolder);
        m_send(ask);
        if (m_folder.empty())
            m_folder = CXDirectory::DocumentsFolder().GetPath();
        if (m_folder.empty())
            m_folder = CXDirectory::TemporaryFolder().GetPath();
        if (m_folder.empty())
            return;
    }
    const std::string path = ChooseFile();
    if (path.empty())
        return;
    m_path = path;
    // Cleared before the send, because the reply arrives during it; a flag left from an earlier
    // press would let a failed export go on to the drag.
    m_exported = false;
    EpMessage<4096> request;
    request.SetName(M::c_exportMidi);
    request.AddString(M::c_pathKey, m_path.c_str());
    m_send(request);
    if (!m_exported)
        return;
    RememberWritten();
    // Copied: the drag runs the host's modal loop, which may take this
    // object's window away before it returns.
    const std::string file = m_path;
    bool reveal = false;
    {
        CXFileDrag drag;
        if (drag.SetFile(file.c_str()))
            reveal = drag.TrackDrag(i_event) != 0;
    }
    if (reveal)
        RevealInFinder(file.c_str());
}

void CKbxMidiDrag::End(int32_t i_id, bool i_inside, int32_t i_triggers)
{
    if (i_id != c_buttonId || !i_inside || i_triggers <= 0 || m_path.empty())
        return;
    RevealInFinder(m_path.c_str());
}
