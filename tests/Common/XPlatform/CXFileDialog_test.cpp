/*
 * Drives CXFileDialog against a scripted desktop: a test sets the reply, calls Run or Alert, then
 * checks the result, the list of files and the request the desktop recorded. A reply is used up by
 * one run, and without one the desktop cancels. The results list follows its own rule: an answer
 * replaces its contents, a cancel empties it and an error leaves it as it was.
 */
#include "Common/XPlatform/CXFileDialog.h"

#include "HostABI/FourCC.h"
#include "Support/DesktopHost.h"

#include <gtest/gtest.h>

namespace {

using XFileDialog::CXFileDialog;
using zovud::test::DesktopHost;

std::vector<std::string> Paths(const std::vector<CXFile>& i_files)
{
    std::vector<std::string> paths;
    for (const auto& file : i_files) {
        // Run hands back files that are named but not yet opened, so opening them is left to the
        // caller.
        EXPECT_FALSE(file.IsOpen());
        paths.push_back(file.GetPath());
    }
    return paths;
}

// The test framework builds a new fixture for each test, so the recorded dialogs start empty and
// can be counted from zero.
class FileDialogs : public ::testing::Test {
protected:
    DesktopHost m_host;
    zovud::hostsim::DesktopSim& Sim() { return m_host.Sim(); }
};

TEST_F(FileDialogs, EveryModeReturnsTheScriptedAnswerOrACancel)
{
    const struct {
        uint32_t mode;
        uint32_t kind;
        std::string answer, expected, defaultTitle;
    } cases[] = {
        {CXFileDialog::e_chooseFile, ZV_DIALOG_CHOOSE_FILE, "/audio/kick.wav", "/audio/kick.wav", "Open"},
        {CXFileDialog::e_openFiles, ZV_DIALOG_OPEN, "/audio/snare.aif", "/audio/snare.aif", "Open"},
        {CXFileDialog::e_saveFile, ZV_DIALOG_SAVE, "/tmp/x.pkg", "/tmp/x.pkg", "Save"},
        {CXFileDialog::e_saveFile, ZV_DIALOG_SAVE, "/root.pkg", "/root.pkg", "Save"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // The title is empty on purpose: the dialog has to fill in "Open" or "Save" according to
        // its mode.
        CXFileDialog dialog(c.mode, "", "", CXFileDialog::e_buttonsOKCancel);
        std::vector<CXFile> results;
        Sim().ScriptDialog({c.answer});
        ASSERT_TRUE(dialog.Run(&results));
        EXPECT_EQ(Paths(results), std::vector<std::string>{c.expected});
        ASSERT_FALSE(Sim().dialogs.empty());
        EXPECT_EQ(Sim().dialogs.back().kind, c.kind);
        EXPECT_EQ(Sim().dialogs.back().title, c.defaultTitle);

        // The same dialog object runs again with the earlier results still in the list, so these
        // must be gone after the cancel.
        Sim().ScriptDialogCancel();
        EXPECT_FALSE(dialog.Run(&results));
        EXPECT_TRUE(results.empty());
        // Nothing scripted: the user cancels too.
        results.emplace_back("/keep", 0);
        EXPECT_FALSE(dialog.Run(&results));
        EXPECT_TRUE(results.empty());
    }
}

TEST_F(FileDialogs, TitlesMessagesAndTheSaveOptions)
{
    CXFileDialog save(CXFileDialog::e_saveFile, "Save Sample Package", "Choose a place", 0);
    save.SetSaveFileName("Drums.pkg");
    std::vector<CXFile> results;
    Sim().ScriptDialog({"/home/user/Drums.pkg"});
    ASSERT_TRUE(save.Run(&results));
    // The reference points into the list of recorded dialogs. Another run adds an entry and may
    // move the stored ones, so its checks come before the next dialog.
    const auto& record = Sim().dialogs.back();
    EXPECT_EQ(record.title, "Save Sample Package");
    EXPECT_EQ(record.message, "Choose a place");
    EXPECT_EQ(record.defaultName, "Drums.pkg");
    EXPECT_EQ(record.options, 131072u);
    EXPECT_EQ(record.fileType, zovud::FourCC("****"));
    EXPECT_EQ(record.fileCreator, zovud::FourCC("****"));

    // The same mode with no title, message or file name: the options are 0 here, against 131072
    // above.
    CXFileDialog plain(CXFileDialog::e_saveFile, "", "", 0);
    Sim().ScriptDialog({"/tmp/a"});
    ASSERT_TRUE(plain.Run(&results));
    EXPECT_EQ(Sim().dialogs.back().options, 0u);
    EXPECT_EQ(Sim().dialogs.back().message, "");

    CXFileDialog open("Choose Samples");
    Sim().ScriptDialog({"/a"});
    ASSERT_TRUE(open.Run(&results));
    EXPECT_EQ(Sim().dialogs.back().title, "Choose Samples");
    EXPECT_EQ(Sim().dialogs.back().kind, uint32_t(ZV_DIALOG_OPEN));  // constructor 1 opens
}

TEST_F(FileDialogs, SingleSelectionKeepsTheFirstOfSeveral)
{
    // Nothing is set after construction, so this shows the default: one file, even if the script
    // offers three.
    CXFileDialog dialog("Samples");
    std::vector<CXFile> results;
    Sim().ScriptDialog({"/s/1.wav", "/s/2.wav", "/s/3.wav"});
    ASSERT_TRUE(dialog.Run(&results));
    EXPECT_EQ(Paths(results), std::vector<std::string>{"/s/1.wav"});
    EXPECT_FALSE(Sim().dialogs.back().allowMultiple);

    // Passing 3 turns multiple selection on: the request now allows several files and the three
    // come back in order.
    dialog.SetSingleSelection(3);
    Sim().ScriptDialog({"/s/1.wav", "/s/2.wav", "/s/3.wav"});
    ASSERT_TRUE(dialog.Run(&results));
    EXPECT_EQ(Paths(results), (std::vector<std::string>{"/s/1.wav", "/s/2.wav", "/s/3.wav"}));
    EXPECT_TRUE(Sim().dialogs.back().allowMultiple);
}

// A desktop that hands back several files although one was asked for.
int32_t GenerousDialog(void*, const ZvFileDialogRequest*, ZvFileDialogItemFn i_onItem, void* i_reply)
{
    // The callback is called once for each path whatever the request says, so the limit has to be
    // applied by the receiver.
    for (const char* path : {"/g/1.wav", "/g/2.wav", "/g/3.wav"})
        i_onItem(i_reply, path, nullptr);
    return ZV_DESKTOP_OK;
}

TEST_F(FileDialogs, SingleSelectionHoldsWhateverTheDesktopReturns)
{
    // The cast removes the function's type, so the compiler cannot check it: GenerousDialog must
    // keep the exact signature of this service.
    m_host.Replace(ZV_SERVICE_RUN_FILE_DIALOG, reinterpret_cast<void*>(&GenerousDialog));
    CXFileDialog dialog("Samples");
    std::vector<CXFile> results;
    ASSERT_TRUE(dialog.Run(&results));
    EXPECT_EQ(Paths(results), std::vector<std::string>{"/g/1.wav"});
}

TEST_F(FileDialogs, TypeFilters)
{
    using Filters = std::vector<std::pair<std::string, std::string>>;
    CXFileDialog dialog("Open Package");
    std::vector<CXFile> results;

    dialog.AddFileType("", "public.data");  // ignored: still every file
    // A type needs both texts; with either one empty it is not added.
    dialog.AddFileType("pkg", "");
    EXPECT_FALSE(dialog.HasTypeFilter());
    // No reply is scripted, so this run is cancelled. Its return value does not matter, as the
    // test is about the recorded request.
    dialog.Run(&results);
    EXPECT_FALSE(Sim().dialogs.back().filters.has_value());

    dialog.AddFileType("pkg", "public.data");
    dialog.AddFileType("wav", "public.audio");
    dialog.Run(&results);
    EXPECT_EQ(Sim().dialogs.back().filters, (Filters{{"pkg", "public.data"}, {"wav", "public.audio"}}));

    // The desktop refuses the filter: the dialog still runs, showing every
    // file, and the next type starts a new list.
    Sim().refuseFilters = true;
    Sim().ScriptDialog({"/any/file.txt"});
    ASSERT_TRUE(dialog.Run(&results));
    EXPECT_EQ(Paths(results), std::vector<std::string>{"/any/file.txt"});
    // Two runs came before, so index 2 is the request with filters that was refused and index 3
    // the second attempt without them, made within the same Run.
    ASSERT_EQ(Sim().dialogs.size(), 4u);
    EXPECT_TRUE(Sim().dialogs[2].filters.has_value());
    EXPECT_FALSE(Sim().dialogs[3].filters.has_value());
    EXPECT_FALSE(dialog.HasTypeFilter());
    Sim().refuseFilters = false;
    // The refused list was dropped for good, so the next request holds "aif" alone and not "pkg"
    // and "wav" as well.
    dialog.AddFileType("aif", "public.aiff-audio");
    dialog.Run(&results);
    EXPECT_EQ(Sim().dialogs.back().filters, (Filters{{"aif", "public.aiff-audio"}}));

    // A type text that cannot be handed over drops the filter as well.
    CXFileDialog odd("Open");
    // The escapes are the two UTF-8 bytes of one non-ASCII letter; the k after them is no hex
    // digit, so it ends the second escape.
    odd.AddFileType("p\xc3\xa4k", "public.data");
    odd.Run(&results);
    EXPECT_FALSE(Sim().dialogs.back().filters.has_value());
    EXPECT_FALSE(odd.HasTypeFilter());
}

TEST_F(FileDialogs, ErrorsLeaveResultsAsTheyWere)
{
    CXFileDialog dialog("Open");
    std::vector<CXFile> results;
    results.emplace_back("/before", 0);
    Sim().ScriptDialogError(-43);
    EXPECT_FALSE(dialog.Run(&results));
    EXPECT_EQ(Paths(results), std::vector<std::string>{"/before"});

    // A missing service counts as an error and not as a cancel, so the list keeps its entry.
    m_host.Withhold(ZV_SERVICE_RUN_FILE_DIALOG);  // a host without dialogs
    EXPECT_FALSE(dialog.Run(&results));
    EXPECT_EQ(Paths(results), std::vector<std::string>{"/before"});

    EXPECT_FALSE(dialog.Run(nullptr));  // the file modes need a results list
}

TEST_F(FileDialogs, AlertAnswersByButton)
{
    const struct {
        uint32_t buttons;
        int32_t pressed;
        bool result;
        const char* defaultText;
        const char* cancelText;
    } cases[] = {
        {CXFileDialog::e_buttonsOKCancel, 1, true, "OK", "Cancel"},
        {CXFileDialog::e_buttonsOKCancel, 2, false, "OK", "Cancel"},
        {CXFileDialog::e_buttonsYesNo, 1, true, "Yes", "No"},
        {CXFileDialog::e_buttonsYesNo, 2, false, "Yes", "No"},
    };
    for (const auto& c : cases) {
        // The first text becomes the headline and the second the explanation; for an alert they
        // are not a window title and a prompt.
        CXFileDialog alert(CXFileDialog::e_alert, "Replace the samples?", "This cannot be undone.",
                           c.buttons);
        // Button 1 is the default and gives true, button 2 is the cancel button and gives false,
        // for both pairs of labels.
        Sim().ScriptAlert(c.pressed);
        EXPECT_EQ(alert.Run(nullptr), c.result);  // an alert needs no results
        const auto& record = Sim().alerts.back();
        EXPECT_EQ(record.type, ZV_ALERT_CAUTION);
        EXPECT_EQ(record.text, "Replace the samples?");
        EXPECT_EQ(record.explanation, "This cannot be undone.");
        EXPECT_EQ(record.defaultButton, c.defaultText);
        EXPECT_EQ(record.cancelButton, c.cancelText);
    }
    CXFileDialog alert(CXFileDialog::e_alert, "t", "m", CXFileDialog::e_buttonsYesNo);
    Sim().ScriptAlertError(-1);
    // An error gives the same false as a cancel, so the caller cannot tell them apart.
    EXPECT_FALSE(alert.Alert());
    EXPECT_FALSE(alert.Alert());  // unscripted: the user cancels

    CXFileDialog unknown(5, "t", "m", 0);
    std::vector<CXFile> results;
    // Dialogs and alerts are counted together, so an unknown mode that fell through to either kind
    // would be noticed.
    const size_t shown = Sim().dialogs.size() + Sim().alerts.size();
    EXPECT_FALSE(unknown.Run(&results));
    EXPECT_EQ(Sim().dialogs.size() + Sim().alerts.size(), shown);  // nothing shown
}

} // namespace
