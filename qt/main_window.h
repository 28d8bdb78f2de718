#pragma once

#include "files/name_list.h"
#include "files/native_search_files.h"
#include "qt/message_boxes.h"
#include "search/search_command.h"
#include "search/search_host.h"

#include <QMainWindow>

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace vellicor {

class AboutWindow;
class DirectoryList;
class DriveList;
class FileList;
class HelpWindow;
class ResultsWindow;
class StatusLine;
struct DriveEntry;

// MainMenu: the program's main window. The user picks a drive, a directory and a
// file, narrows the file list with a filter, searches the file and quits. It keeps
// the drive list, the directory list, the file list and the path box in step, owns
// the status line, and is the search command's host.
class MainMenu : public QMainWindow, public SearchHost {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainMenu)

public:
    // Starts on workingDirectory, which is also where gauges.txt and Help.ned are.
    MainMenu(WorkingDirectory workingDirectory, std::vector<DriveEntry> drives,
             MessageBoxes& messageBoxes);
    // The directory at that path, held from now on.
    MainMenu(const std::filesystem::path& workingDirectory, std::vector<DriveEntry> drives,
             MessageBoxes& messageBoxes);
    ~MainMenu() override;

    [[nodiscard]] std::filesystem::path selectedFileName() const override;
    [[nodiscard]] std::filesystem::path fileListDirectory() const override;
    void setStatus(std::string_view text) override;
    void showInformation(std::string_view text, std::string_view title) override;
    Answer askWarning(std::string_view text, std::string_view title) override;
    void showWarning(std::string_view text, std::string_view title) override;
    void showError(std::string_view text, std::string_view title) override;
    void setResultsText(std::string_view resultBytes) override;
    void showResults() override;

Q_SIGNALS:
    // The user ended the program: the window has closed and the program should
    // stop at once.
    void endRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private Q_SLOTS:
    void cboFileTypes_Click();
    void Directory_Change(const std::filesystem::path& path, const NameList& files);
    void Directory_DblClick(const std::filesystem::path& directory);
    void Drive_Change();
    void File_DblClick();
    void cmdSearch_Click();
    void cmdExit_Click();
    void mnuSearch_Click();
    void mnuExit_Click();
    void mnuHelp_Click();
    void mnuAbout_Click();

private:
    void createControls(std::vector<DriveEntry> drives);
    void createMenus();
    void startOnWorkingDirectory();
    // "The directory PATH could not be opened: REASON"
    void showDirectoryError(const std::filesystem::path& directory, const std::error_code& error);
    void Form_Load();
    [[nodiscard]] QMessageBox::StandardButton ask(const MessageBoxRequest& request);
    [[nodiscard]] ResultsWindow& resultsWindow();

    std::filesystem::path workingDirectory_;
    // The filter whose pattern the file list has; -1 before the first.
    int shownFilter_ = -1;
    MessageBoxes& messageBoxes_;
    NativeSearchFiles searchFiles_;
    SearchCommand search_;

    QLabel* LabelDir = nullptr;
    QLineEdit* txtDirName = nullptr;
    DirectoryList* Directory = nullptr;
    DriveList* Drive = nullptr;
    QLabel* lblFiles = nullptr;
    FileList* File = nullptr;
    QComboBox* cboFileTypes = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdExit = nullptr;
    StatusLine* lblStatus = nullptr;

    QMenu* mnuProgram = nullptr;
    QAction* mnuSearch = nullptr;
    QAction* mnuSep1 = nullptr;
    QAction* mnuExit = nullptr;
    QMenu* Help = nullptr;
    QAction* mnuHelp = nullptr;
    QAction* Sep2 = nullptr;
    QAction* mnuAbout = nullptr;

    // Created at first use and kept to the end, so they keep their content. Not Qt
    // children: a child of a disabled window would be disabled with it.
    std::unique_ptr<ResultsWindow> frmResults;
    std::unique_ptr<HelpWindow> frmHelp;
    std::unique_ptr<AboutWindow> frmAbout;
};

} // namespace vellicor
