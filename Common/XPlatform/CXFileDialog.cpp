/*
 * Builds dialog requests for the desktop and turns the answers into CXFile objects. Run picks the
 * path by m_mode: the three file modes meet in RunDialog, while the alert goes to the desktop by
 * itself with title, message and button pair. m_noTypeFilter is state shared between calls: adding
 * a type clears it, a refused filter sets it again, and types must therefore be added before the
 * run they are meant for.
 */
#include "Common/XPlatform/CXFileDialog.h"

#include "HostABI/FourCC.h"
#include "Platform/HostDesktop.h"

namespace XFileDialog {

namespace {

// Window titles of the dialogs whose caller set none.
const std::string c_defaultOpenTitle = "Open";
const std::string c_defaultSaveTitle = "Save";

// A NUL counts as non-ASCII here, so text that passes is also whole when read as a C string.
bool IsASCII(const std::string& i_text)
{
    for (char c : i_text)
        if (static_cast<unsigned char>(c) > 127 || c == '\0')
            return false;
    return true;
}

// Avoids a doubled slash: "/tmp/" and "/tmp" both give "/tmp/a" for the name "a". An empty folder
// gives "/a".
std::string JoinPath(const std::string& i_folder, const std::string& i_name)
{
    if (!i_folder.empty() && i_folder.back() == '/')
        return i_folder + i_name;
    return i_folder + "/" + i_name;
}

} // namespace

CXFileDialog::CXFileDialog(const std::string& i_title)
    : CXFileDialog(e_openFiles, i_title, std::string(), e_buttonsOKCancel)
{
}

// Starts without a filter and with single selection; both hold until AddFileType or
// SetSingleSelection changes them.
CXFileDialog::CXFileDialog(uint32_t i_mode, const std::string& i_title, const std::string& i_message,
                           uint32_t i_alertButtons)
    : m_mode(i_mode), m_singleSelection(1), m_alertButtons(i_alertButtons), m_title(i_title),
      m_message(i_message), m_fileType(zovud::FourCC("****")), m_fileCreator(zovud::FourCC("****")),
      m_noTypeFilter(true)
{
}

CXFileDialog::~CXFileDialog() = default;

void CXFileDialog::AddFileType(const std::string& i_extension, const std::string& i_conformingType)
{
    if (i_extension.empty() || i_conformingType.empty())
        return;
    // After a refused filter the old entries are still in the list; clearing them here keeps them
    // from being sent again with the new type.
    if (m_noTypeFilter) {
        m_fileTypes.clear();
        m_noTypeFilter = false;
    }
    m_fileTypes.push_back({{i_extension, i_conformingType}});
}

bool CXFileDialog::Run(std::vector<CXFile>* io_results)
{
    switch (m_mode) {
    case e_chooseFile: return io_results && ChooseFiles(*io_results, true);
    case e_openFiles: return io_results && ChooseFiles(*io_results, false);
    case e_saveFile: return io_results && ChooseSaveFile(*io_results);
    case e_alert: return Alert();
    default: return false;
    }
}

std::optional<std::vector<zovud::desktop::FileDialogFilter>> CXFileDialog::ApplyTypeFilter()
{
    if (m_fileTypes.empty() || m_noTypeFilter)
        return std::nullopt;
    std::vector<zovud::desktop::FileDialogFilter> filters;
    for (const auto& entry : m_fileTypes) {
        // AddFileType stores one pair per map, so begin() is valid and is the whole entry.
        const auto& [extension, type] = *entry.begin();
        if (!IsASCII(extension) || !IsASCII(type)) {
            // One non-ASCII entry drops the whole filter, not just itself, and the flag keeps it
            // off in later runs.
            m_noTypeFilter = true;
            return std::nullopt;
        }
        filters.push_back({extension, type});
    }
    return filters;
}

bool CXFileDialog::RunDialog(uint32_t i_kind, const std::string& i_defaultTitle,
                             std::vector<CXFile>& io_results)
{
    zovud::desktop::FileDialogRequest request;
    request.kind = i_kind;
    request.title = m_title.empty() ? i_defaultTitle : m_title;
    request.message = m_message;
    request.allowMultiple = i_kind != ZV_DIALOG_SAVE && m_singleSelection != 1;
    if (i_kind == ZV_DIALOG_SAVE) {
        request.fileType = m_fileType;
        request.fileCreator = m_fileCreator;
        if (!m_saveFileName.empty()) {
            request.defaultName = m_saveFileName;
            request.options |= ZV_DIALOG_OPTION_DEFAULT_NAME;
        }
    }
    request.filters = ApplyTypeFilter();

    std::vector<zovud::desktop::FileDialogItem> items;
    int32_t status = zovud::desktop::RunFileDialog(request, items);
    if (status == ZV_DESKTOP_BAD_FILTER && request.filters) {
        // A filter the desktop refuses never stops the dialog: show every file.
        m_noTypeFilter = true;
        // The reset makes the second attempt differ from the first; it is tried once, and its
        // status is handled below like a first answer.
        request.filters.reset();
        status = zovud::desktop::RunFileDialog(request, items);
    }
    if (status == ZV_DESKTOP_CANCELLED) {
        // Cancelling empties the caller's list, whereas the failure below leaves it as it was.
        io_results.clear();
        return false;
    }
    if (status != ZV_DESKTOP_OK)
        return false;

    // Holds the single-selection promise even if the desktop returns several items.
    if (m_singleSelection == 1 && items.size() > 1)
        items.resize(1);
    std::vector<CXFile> results;
    for (const auto& item : items) {
        const std::string path = i_kind == ZV_DIALOG_SAVE ? JoinPath(item.path, item.name) : item.path;
        // Flags 0 store the path without touching the disk, so a save target is not created or
        // truncated here.
        results.emplace_back(path, 0);
    }
    io_results = std::move(results);
    return true;
}

bool CXFileDialog::ChooseFiles(std::vector<CXFile>& io_results, bool i_chooseKind)
{
    return RunDialog(i_chooseKind ? ZV_DIALOG_CHOOSE_FILE : ZV_DIALOG_OPEN, c_defaultOpenTitle, io_results);
}

bool CXFileDialog::ChooseSaveFile(std::vector<CXFile>& io_results)
{
    return RunDialog(ZV_DIALOG_SAVE, c_defaultSaveTitle, io_results);
}

bool CXFileDialog::Alert()
{
    const bool yesNo = m_alertButtons == e_buttonsYesNo;
    // Starts at 0 so that an answer which sets no button cannot pass for the default button, 1.
    int32_t button = 0;
    const int32_t status = zovud::desktop::RunAlert(ZV_ALERT_CAUTION, m_title, m_message,
                                                    yesNo ? "Yes" : "OK", yesNo ? "No" : "Cancel",
                                                    button);
    return status == ZV_DESKTOP_OK && button == 1;
}

} // namespace XFileDialog
