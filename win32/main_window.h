#pragma once

#include "files/working_directory.h"
#include "form/main_form.h"
#include "form/main_view.h"
#include "platform/drive_entry.h"
#include "win32/message_boxes.h"
#include "win32/secondary_windows.h"
#include "win32/twips.h"
#include "win32/windows_name_rules.h"

#include <commctrl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <windows.h>

namespace vellicor::win32 {

// MainMenu: the program's main window, in plain Win32. Its controls come from the
// form layer's table, its behaviour is MainForm's: the window procedure turns each
// control's notification into the form's handler, and the window shows what the
// form tells its MainView. A fixed single border with a title bar, a system menu and
// a close box; no minimize, maximize or sizing.
class MainWindow final : public MainView {
public:
    // Creates the window, hidden, and runs the form's load step; installedDirectory
    // holds the installed Help.ned (empty: none).
    MainWindow(MessageBoxes& messageBoxes, WorkingDirectory workingDirectory,
               std::vector<DriveEntry> drives, std::filesystem::path installedDirectory = {});
    // The same with the drives that readDrives returns, called once the window is made
    // and before its first listing, so that they can be read meanwhile.
    MainWindow(MessageBoxes& messageBoxes, WorkingDirectory workingDirectory,
               const std::function<std::vector<DriveEntry>()>& readDrives,
               std::filesystem::path installedDirectory);
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;
    ~MainWindow() override;

    // Null when the window could not be created.
    [[nodiscard]] HWND handle() const { return window_; }
    // The Ctrl shortcuts, for the message loop.
    [[nodiscard]] HACCEL shortcuts() const { return shortcuts_; }
    // The control of that name in the main window's table; nullptr when there is none.
    [[nodiscard]] HWND control(std::string_view name) const;
    // Null until afterFirstPaint.
    [[nodiscard]] HWND toolTips() const { return toolTips_; }
    // The menu command of that name in the menu table; 0 when there is none.
    [[nodiscard]] static int menuCommand(std::string_view name);
    // A secondary window; nullptr until it is first needed.
    [[nodiscard]] SecondaryWindowBase* secondaryWindow(SecondaryForm window) const;
    [[nodiscard]] const MainForm& form() const { return *form_; }

    // Shows the window for the first time, centred on its monitor.
    void showFirst(int how);
    // Builds what the first paint does not show: the tooltips, and the shell's folder
    // icons, for which each directory row holds a blank of their size until then.
    // The message loop calls it once its queue is first empty, every window painted
    // (and, under Wine, on the screen); a later call does nothing.
    void afterFirstPaint();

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

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void createControls();
    [[nodiscard]] static HMENU createMenus();
    void layOut();
    void setDpi(UINT dpi);
    void onCommand(int id, int code, HWND from);
    // Enter: what a double-click does in the control with the focus.
    void onEnter();
    LRESULT onNotify(const NMHDR& header);
    void answerRowText(NMLVDISPINFOW& request);
    // Type-ahead: the first row from start on whose text begins with typed, without
    // regard to case; -1 when none does.
    [[nodiscard]] LRESULT findRow(bool inDirectory, std::wstring_view typed, int start);
    void comboChanged(HWND combo, int code);
    SecondaryWindowBase& secondary(SecondaryForm window);

    MessageBoxes& messageBoxes_;
    WindowsNameRules rules_;
    std::unique_ptr<MainForm> form_;
    HWND window_ = nullptr;
    HACCEL shortcuts_ = nullptr;
    HWND toolTips_ = nullptr;
    std::vector<HWND> controls_;
    Twips twips_;
    HFONT font_ = nullptr;
    HIMAGELIST folderIcons_ = nullptr;
    HIMAGELIST blankIcons_ = nullptr;
    int openFolderIcon_ = 0;
    int closedFolderIcon_ = 0;

    // The form's rows, which it keeps until it shows others: the virtual lists ask
    // for each row's text as they paint it.
    const DirectoryRows* directoryRows_ = nullptr;
    const FileRows* fileRows_ = nullptr;
    // A row's text widened, for the notification that asked for it.
    std::wstring rowText_;
    // The control that had the focus when the window was last deactivated.
    HWND focus_ = nullptr;
    bool isStartComplete_ = false;
    // Set by end(): the window's destruction ends the message loop.
    bool isEnding_ = false;

    // Created at first use and kept to the end, so they keep their content.
    std::unique_ptr<ResultsWindow> frmResults;
    std::unique_ptr<HelpWindow> frmHelp;
    std::unique_ptr<AboutWindow> frmAbout;
};

} // namespace vellicor::win32
