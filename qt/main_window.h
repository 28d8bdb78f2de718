#pragma once

#include "files/working_directory.h"
#include "form/main_form.h"
#include "form/main_view.h"
#include "platform/drive_entry.h"
#include "qt/message_boxes.h"
#include "qt/qt_name_rules.h"

#include <QMainWindow>

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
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
class SecondaryWindow;
class StatusLine;

// MainMenu: the program's main window, the Qt view of MainForm. It creates the
// controls and menus from the form's tables, hands their events to the form's
// handlers and shows what the form tells it; the behaviour is the form's.
class MainMenu : public QMainWindow, public MainView {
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

    [[nodiscard]] const MainForm& form() const { return *form_; }
    // The file list's selected entry in the system's own encoding; empty when none is.
    [[nodiscard]] std::filesystem::path selectedFileName() const {
        return form_->selectedFileName();
    }

    // MainView
    void showStatus(std::string_view text) override;
    Answer showMessageBox(const BoxRequest& box) override;
    void showPath(std::string_view path) override;
    void showDirectoryRows(const DirectoryRows& rows) override;
    void showFileRows(const FileRows& rows) override;
    [[nodiscard]] int selectedFileRow() const override;
    void showDrives(const std::vector<std::string>& labels) override;
    void chooseDrive(int index) override;
    void showFilters(std::span<const std::string_view> texts) override;
    void chooseFilter(int index) override;
    void showResultsText(std::string_view text) override;
    void showHelpText(std::string_view text) override;
    void openWindow(SecondaryForm window) override;
    void closeWindow(SecondaryForm window) override;
    void end() override;

Q_SIGNALS:
    // The user ended the program: the window has closed and the program should
    // stop at once.
    void endRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void createMenus();
    [[nodiscard]] ResultsWindow& resultsWindow();
    [[nodiscard]] HelpWindow& helpWindow();
    [[nodiscard]] SecondaryWindow* shown(SecondaryForm window) const;
    // A place given in twips, in pixels at the window's scale.
    [[nodiscard]] QRect twipsRect(int left, int top, int width, int height) const;

    // What the places and the font are scaled by (see windowScale).
    double scale_ = 1.0;
    MessageBoxes& messageBoxes_;
    QtNameRules rules_;
    std::unique_ptr<MainForm> form_;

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
