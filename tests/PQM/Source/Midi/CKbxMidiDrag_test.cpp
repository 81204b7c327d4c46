/*
 * Exercises the drag button that exports MIDI to a file and hands that file to the desktop. The
 * drag under test sends its questions through a callback, and the fixture answers them from inside
 * that call with HandleReply, so the folder question, the export and the desktop drag are all over
 * when Begin returns. The tests then compare the recorded questions and export paths with the
 * drags and reveals the simulated desktop has seen.
 */
#include "PQM/Source/Midi/CKbxMidiDrag.h"

#include "PQM/Source/KbxMessages.h"
#include "Platform/UrlText.h"
#include "Support/DesktopHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace M = KbxMessages;
using zovud::test::DesktopHost;
using zovud::test::ScopedEnv;
using zovud::test::TempFolder;

// A file that can't be opened reads as an empty string.
std::string Read(const std::string& i_path)
{
    std::ifstream in(i_path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The plug-in object's side: answers the folder question (when it knows a
// folder) and writes the file of an export (unless told to fail).
class MidiDrag : public ::testing::Test {
protected:
    // The initialisers read root.Path(), so root has to be declared above home and config; HOME is
    // then in place before drag is built. The session folder exists on disk from here on, but drag
    // learns of it only when a test fills sessionFolder.
    MidiDrag()
        : home("HOME", root.Path() + "/home"),
          config("XDG_CONFIG_HOME", root.Path() + "/config"),
          drag([this](const EpMessage<4096>& i_message) { Answer(i_message); })
    {
        fs::create_directories(root.Path() + "/home/Documents");
        fs::create_directories(root.Path() + "/config");
        fs::create_directories(root.Path() + "/session");
    }

    void Answer(const EpMessage<4096>& i_message)
    {
        EpMessage<4096> message(i_message);
        for (const char* name : {M::c_sessionSettingsFolder, M::c_exportMidi})
            if (message.IsNamed(name))
                asked.push_back(name);
        EpMessage<4096> reply;
        if (message.IsNamed(M::c_sessionSettingsFolder)) {
            // Sends no reply at all, which is what makes Begin fall back to the Documents folder.
            if (sessionFolder.empty())
                return;
            reply.SetName(M::c_sessionSettingsFolder);
            reply.AddString(M::c_pathKey, sessionFolder);
        } else if (message.IsNamed(M::c_exportMidi)) {
            const std::string path = message.GetString(M::c_pathKey);
            // Noted before the failure check, so a failed export still counts as asked for.
            exports.push_back(path);
            if (failExport)
                return;
            // The running number tells a rewritten file from one left alone. The temporary stream
            // closes at the end of this statement, so the file is complete before the reply goes
            // out.
            std::ofstream(path, std::ios::binary) << "MThd export " << exports.size();
            reply.SetName(M::c_exported);
        } else {
            return;
        }
        drag.HandleReply(reply);
    }

    QGfxCanvasEvent Press(float i_x = 30.0f, float i_y = 12.0f)
    {
        QGfxCanvasEvent event;
        event.x = i_x;
        event.y = i_y;
        return event;
    }

    std::string LastDraggedFile()
    {
        const auto& drags = desktop.Sim().drags;
        // back() on an empty vector is undefined, so no drag, or a drag without items, gives an
        // empty string.
        if (drags.empty() || drags.back().items.empty())
            return std::string();
        return drags.back().items[0].bytes;
    }

    DesktopHost desktop;
    TempFolder root;
    ScopedEnv home, config;
    std::string sessionFolder;
    bool failExport = false;
    std::vector<std::string> asked;
    std::vector<std::string> exports;
    // Declared last: its callback uses the members above, which are therefore built before it and
    // destroyed after it.
    CKbxMidiDrag drag;
};

TEST_F(MidiDrag, ExportsIntoTheSessionFolderAndDragsThatFileThenReusesTheFolder)
{
    sessionFolder = root.Path() + "/session/";
    drag.Begin(CKbxMidiDrag::c_buttonId, 3, Press(30, 12));
    const std::string file = root.Path() + "/session/HPX.mid";
    ASSERT_EQ(exports, std::vector<std::string>{file});
    EXPECT_EQ(LastDraggedFile(), zovud::desktop::FileURLFromPath(file));
    // The press was at x = 30, so the start rectangle begins 20 to its left.
    EXPECT_EQ(desktop.Sim().drags.back().start.left, 10);
    EXPECT_TRUE(desktop.Sim().reveals.empty()) << "the drag was dropped";

    drag.Begin(CKbxMidiDrag::c_buttonId, 3, Press());
    EXPECT_EQ(exports, (std::vector<std::string>{file, file})) << "its own last file is written over";
    EXPECT_EQ(Read(file), "MThd export 2");
    // The second drag went by the folder it already had.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), std::string(M::c_sessionSettingsFolder)), 1);
    EXPECT_EQ(desktop.Sim().drags.size(), 2u);
}

TEST_F(MidiDrag, WithoutASessionFolderTheFileGoesToTheDocumentsFolder)
{
    drag.Begin(CKbxMidiDrag::c_buttonId, 1, Press());
    ASSERT_EQ(exports, std::vector<std::string>{root.Path() + "/home/Documents/HPX.mid"});
    EXPECT_EQ(drag.GetFolder(), root.Path() + "/home/Documents/");
}

TEST_F(MidiDrag, AFileThisDragDidNotWriteLastIsKeptAndANewNameIsUsed)
{
    const std::string documents = root.Path() + "/home/Documents/";
    std::ofstream(documents + "HPX.mid") << "kept by the user";
    drag.Begin(CKbxMidiDrag::c_buttonId, 1, Press());
    // The plain name is taken by a file from elsewhere, so numbering goes on from 2.
    ASSERT_EQ(exports.back(), documents + "HPX 2.mid");
    EXPECT_EQ(Read(documents + "HPX.mid"), "kept by the user");
    EXPECT_EQ(LastDraggedFile(), zovud::desktop::FileURLFromPath(documents + "HPX 2.mid"));

    // Its own file is written over by the next drag...
    drag.Begin(CKbxMidiDrag::c_buttonId, 1, Press());
    EXPECT_EQ(exports.back(), documents + "HPX 2.mid");
    // ... unless someone has replaced it since.
    std::ofstream(documents + "HPX 2.mid") << "replaced by another program, longer";
    // The new text has 35 characters against the 13 of the export, so the size differs as well as
    // the content.
    drag.Begin(CKbxMidiDrag::c_buttonId, 1, Press());
    EXPECT_EQ(exports.back(), documents + "HPX 3.mid");
    EXPECT_EQ(Read(documents + "HPX 2.mid"), "replaced by another program, longer");

    // Another window never writes over this one's file.
    CKbxMidiDrag other([this](const EpMessage<4096>& i_message) {
        // Sends no replies: the folder question goes unanswered, so this window lands in Documents
        // too, and its export is only noted. HPX.mid, HPX 2.mid and HPX 3.mid exist by now, which
        // leaves 4.
        EpMessage<4096> message(i_message);
        if (message.IsNamed(M::c_exportMidi))
            exports.push_back(message.GetString(M::c_pathKey));
    });
    other.Begin(CKbxMidiDrag::c_buttonId, 1, Press());
    EXPECT_EQ(exports.back(), documents + "HPX 4.mid");
}

TEST_F(MidiDrag, PressesThatDoNothingAndTheReveals)
{
    sessionFolder = root.Path() + "/session";
    struct Case {
        const char* what;
        int32_t id;
        int32_t triggers;
    };
    // Begin gives up before it sends anything, so not even the folder question is asked.
    for (const Case& c : {Case{"another drag button", 7, 5}, Case{"no included trigger", 8, 0}}) {
        drag.Begin(c.id, c.triggers, Press());
        EXPECT_TRUE(asked.empty()) << c.what;
        EXPECT_TRUE(desktop.Sim().drags.empty()) << c.what;
    }
    // A release before any export reveals nothing.
    drag.End(CKbxMidiDrag::c_buttonId, true, 5);
    EXPECT_TRUE(desktop.Sim().reveals.empty());

    failExport = true;
    drag.Begin(CKbxMidiDrag::c_buttonId, 2, Press());
    // The path was asked for, but without the exported reply no drag starts. The folder answer is
    // kept all the same.
    EXPECT_EQ(exports.size(), 1u);
    EXPECT_TRUE(desktop.Sim().drags.empty()) << "no drag without the export";
    EXPECT_EQ(drag.GetFolder(), root.Path() + "/session/") << "the folder gets its slash";

    failExport = false;
    desktop.Sim().dragResult = ZV_DESKTOP_DRAG_NOT_DROPPED;
    // The failed export left no file behind, so HPX.mid is still free.
    drag.Begin(CKbxMidiDrag::c_buttonId, 2, Press());
    const std::string file = root.Path() + "/session/HPX.mid";
    EXPECT_EQ(desktop.Sim().reveals, std::vector<std::string>{file}) << "an undropped drag shows the file";

    // A click: the release inside reveals it; outside, or on another button, not.
    drag.End(CKbxMidiDrag::c_buttonId, false, 2);
    drag.End(7, true, 2);
    drag.End(CKbxMidiDrag::c_buttonId, true, 0);
    // Still the one reveal from the undropped drag: each of the three releases fails one
    // condition, being outside, on button 7, or with no trigger.
    EXPECT_EQ(desktop.Sim().reveals.size(), 1u);
    drag.End(CKbxMidiDrag::c_buttonId, true, 2);
    EXPECT_EQ(desktop.Sim().reveals, (std::vector<std::string>{file, file}));
}

} // namespace
