#pragma once

#include "files/name_list.h"
#include "files/native_search_files.h"
#include "files/working_directory.h"
#include "form/list_rows.h"
#include "form/main_view.h"
#include "form/name_rules.h"
#include "platform/drive_entry.h"
#include "search/search_command.h"
#include "search/search_host.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace vellicor {

// MainForm: the main window's behaviour, without a window. The handlers carry the
// names of the events they answer; a front end calls them from its controls' events
// and shows what the form tells its MainView. The form keeps the state the lists
// stand for: the directory shown and its listing, the file rows that match the
// filter, each drive's current directory, the filter shown and which secondary window
// is open. It is the search command's host.
//
// A change the form makes to a control itself (the filter at start, the drive set
// back) runs that control's handler here, explicitly: a native control does not
// notify a change the program makes.
class MainForm final : public SearchHost {
public:
    // Starts on workingDirectory, which is also where gauges.txt and Help.ned are;
    // installedDirectory holds the installed copy of Help.ned (empty: none).
    MainForm(MainView& view, const NameRules& rules, WorkingDirectory workingDirectory,
             std::vector<DriveEntry> drives, std::filesystem::path installedDirectory = {});
    MainForm(const MainForm&) = delete;
    MainForm& operator=(const MainForm&) = delete;
    ~MainForm() override;

    // Before the window is first shown: the lists on the working directory (or, when
    // it cannot be listed, its nearest ancestor that can be), the filters with the
    // first chosen, the path box, the status line.
    void Form_Load();
    // A filter chosen by the user, by index; also the one shown. Lists the directory
    // again; any index outside the filters changes nothing.
    void cboFileTypes_Click(int index);
    // The directory list's path changed: the file list, the path box and the drive
    // list follow.
    void Directory_Change();
    // The user opens the directory list's row (double-click or Enter).
    void Directory_DblClick(int row);
    // A drive chosen, by the user or by the form, by index.
    void Drive_Change(int index);
    void File_DblClick();
    void cmdSearch_Click();
    void mnuSearch_Click();
    void cmdExit_Click();
    void mnuExit_Click();
    void mnuHelp_Click();
    void mnuAbout_Click();
    // The close box: ends the program at once, unless a secondary window is open
    // (then its Close is the only way on). Returns whether the program ends.
    [[nodiscard]] bool Form_Unload();
    // A secondary window's Close (cmdClose_Click of frmResults, frmHelp, frmAbout).
    void cmdClose_Click(SecondaryForm window);

    // What the lists stand for.
    [[nodiscard]] const std::filesystem::path& directoryPath() const { return path_; }
    [[nodiscard]] const DirectoryRows& directoryRows() const { return rows_; }
    [[nodiscard]] const FileRows& fileRows() const { return fileRows_; }
    // The file a row of the file list stands for, in the system's own encoding;
    // empty past the end.
    [[nodiscard]] std::filesystem::path fileRowName(std::size_t row) const;
    [[nodiscard]] int shownFilter() const { return shownFilter_; }
    [[nodiscard]] int shownDrive() const { return shownDrive_; }
    [[nodiscard]] const std::vector<DriveEntry>& drives() const { return drives_; }
    // The drive's current directory: the last directory shown on it, at first its root.
    [[nodiscard]] std::filesystem::path currentDirectory(int drive) const;
    // The drive that holds path, by the longest root; -1 when none does.
    [[nodiscard]] int driveIndexOf(const std::filesystem::path& path) const;
    [[nodiscard]] std::optional<SecondaryForm> openWindow() const { return openWindow_; }
    [[nodiscard]] const WorkingDirectory& workingDirectory() const {
        return searchFiles_.heldDirectory();
    }

    // SearchHost
    [[nodiscard]] std::filesystem::path selectedFileName() const override;
    [[nodiscard]] std::filesystem::path fileListDirectory() const override;
    void setStatus(std::string_view text) override;
    void showInformation(std::string_view text, std::string_view title) override;
    Answer askWarning(std::string_view text, std::string_view title) override;
    void showWarning(std::string_view text, std::string_view title) override;
    void showError(std::string_view text, std::string_view title) override;
    void setResultsText(std::string_view resultBytes) override;
    void showResults() override;

private:
    // Lists path and shows it in the directory list, then runs Directory_Change.
    // When path cannot be listed, returns the reason and changes nothing.
    [[nodiscard]] std::error_code setDirectory(const std::filesystem::path& path);
    // The file list's pattern for filter (empty: none yet).
    [[nodiscard]] static std::string_view patternOf(int filter);
    // The order of the files of the next listing, for filter's pattern; none before
    // the first filter.
    [[nodiscard]] std::unique_ptr<ListingOrder> fileOrderFor(int filter) const;
    void startOnWorkingDirectory();
    void showFileRows();
    // Keeps a new listing's files and frees the last one's; files is left empty.
    void takeFiles(NameList& files);
    void showDirectoryError(const std::filesystem::path& directory, const std::error_code& error);
    void open(SecondaryForm window);

    MainView& view_;
    const NameRules& rules_;
    NativeSearchFiles searchFiles_;
    SearchCommand search_;
    std::filesystem::path workingPath_;
    std::filesystem::path installedDirectory_;
    std::vector<DriveEntry> drives_;
    std::vector<std::filesystem::path> currentDirectories_;

    std::filesystem::path path_;
    // The directory list's rows, with the subdirectories' names.
    DirectoryRows rows_;
    // The files of the last listing, and those the file list shows.
    NameList files_;
    FileRows fileRows_;
    // The order made while files_ was read, for the file list's next rows, and the
    // pattern it matches.
    std::unique_ptr<ListingOrder> fileOrder_;
    std::string fileOrderPattern_;
    // The filter whose pattern the file list has; -1 before the first.
    int shownFilter_ = -1;
    int shownDrive_ = -1;
    // Set by a listing not yet shown through a filter: the program's own choice of
    // the first filter at start reuses it instead of listing again.
    bool isListingUnused_ = false;
    bool isHelpRead_ = false;
    std::optional<SecondaryForm> openWindow_;
};

} // namespace vellicor
