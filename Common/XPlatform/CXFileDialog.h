#pragma once
// Modal file dialogs (choose a file, open files, save) and the standard
// alert, answered by the host. Chosen files come back as unopened CXFile
// objects carrying their paths.
#include "Common/XPlatform/CXFile.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zovud::desktop {
struct FileDialogFilter;
}

namespace XFileDialog {

// The generic type every data file conforms to, for AddFileType.
constexpr const char* kUTTypeData = "public.data";

class CXFileDialog {
public:
    enum { e_chooseFile = 0, e_openFiles = 1, e_saveFile = 2, e_alert = 3 };
    enum { e_buttonsOKCancel = 0, e_buttonsYesNo = 1 };

    explicit CXFileDialog(const std::string& i_title);
    CXFileDialog(uint32_t i_mode, const std::string& i_title, const std::string& i_message,
                 uint32_t i_alertButtons);
    virtual ~CXFileDialog();

    // Both texts must be non-empty. The first type after construction or
    // after a filter failure starts a new list.
    void AddFileType(const std::string& i_extension, const std::string& i_conformingType);
    void SetSaveFileName(const std::string& i_name) { m_saveFileName = i_name; }
    void SetMessage(const std::string& i_message) { m_message = i_message; }
    void SetMode(uint32_t i_mode) { m_mode = i_mode; }
    // 1 returns at most the first chosen item; any other value lets the user
    // choose several.
    void SetSingleSelection(uint32_t i_single) { m_singleSelection = i_single; }

    // Runs the dialog of the mode (modes 0..2 need results); false on cancel,
    // on failure and for an unknown mode.
    virtual bool Run(std::vector<CXFile>* io_results);
    virtual bool ChooseFiles(std::vector<CXFile>& io_results, bool i_chooseKind);
    virtual bool ChooseSaveFile(std::vector<CXFile>& io_results);
    // True only when the default button ("OK" or "Yes") was pressed.
    virtual bool Alert();

    bool HasTypeFilter() const { return !m_noTypeFilter; }

private:
    std::optional<std::vector<zovud::desktop::FileDialogFilter>> ApplyTypeFilter();
    bool RunDialog(uint32_t i_kind, const std::string& i_defaultTitle, std::vector<CXFile>& io_results);

    uint32_t m_mode;
    uint32_t m_singleSelection;
    uint32_t m_alertButtons;
    std::string m_title;
    std::string m_message;
    std::vector<std::map<std::string, std::string>> m_fileTypes;
    std::string m_saveFileName;
    uint32_t m_fileType;
    uint32_t m_fileCreator;
    bool m_noTypeFilter;
};

} // namespace XFileDialog
