#pragma once

#include "core/scratch_directory.h"
#include "platform/drive_entry.h"
#include "win32/main_window.h"
#include "win32/message_boxes.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <windows.h>

// What the Win32 window tests share: boxes answered by the test, a main window on a
// scratch working directory, and input sent as the program's message loop handles it.
namespace vellicor::test {

// One MessageBoxW call as the window asked for it, with the status line's text
// while the box was open.
struct AskedBox {
    std::wstring text;
    std::wstring title;
    UINT style;
    HWND owner;
    std::wstring statusWhileOpen;
};

// Answers boxes from a queue of preset answers (IDOK when none is left) and
// records every box.
class ScriptedMessageBoxes final : public win32::MessageBoxes {
public:
    int show(HWND owner, std::wstring_view text, std::wstring_view title, UINT style) override;

    std::deque<int> answers;
    std::vector<AskedBox> asked;
    // Runs while a box is open, as a user could not; e.g. to read the status line.
    std::function<std::wstring()> statusReader;
    // Runs while a box is open, e.g. to check which window is enabled.
    std::function<void(const AskedBox&)> whileOpen;
};

// A main window whose working directory is a scratch directory.
class MainWindowFixture {
public:
    // The drives the drive list offers; by default the drive that holds the scratch
    // directory. Help.ned of no installed copy.
    explicit MainWindowFixture(std::vector<DriveEntry> drives = {});
    MainWindowFixture(const MainWindowFixture&) = delete;
    MainWindowFixture& operator=(const MainWindowFixture&) = delete;
    ~MainWindowFixture();

    // Creates the window on the scratch directory and shows it.
    void start();

    [[nodiscard]] win32::MainWindow& window() { return *window_; }
    [[nodiscard]] HWND main() const { return window_->handle(); }
    [[nodiscard]] HWND control(std::string_view name) const { return window_->control(name); }
    [[nodiscard]] HWND secondary(SecondaryForm which) const;
    [[nodiscard]] const std::filesystem::path& directory() const { return scratch_.path(); }
    // Every text the status line was given, in order.
    [[nodiscard]] const std::vector<std::wstring>& statusLog() const { return statusLog_; }
    void clearStatusLog() { statusLog_.clear(); }

    ScriptedMessageBoxes boxes;

private:
    static LRESULT CALLBACK logStatus(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR id, DWORD_PTR data);

    ScratchDirectory scratch_;
    std::vector<DriveEntry> drives_;
    std::unique_ptr<win32::MainWindow> window_;
    std::vector<std::wstring> statusLog_;
};

// The drive that holds path, as the drive list shows it ("Z:\").
[[nodiscard]] DriveEntry driveOf(const std::filesystem::path& path);

// Dispatches every message waiting for this thread, each through the program's own
// keyboard handling first (win32::translateProgramMessage).
void pumpMessages(HWND mainWindow, HACCEL shortcuts);
// How many WM_QUIT messages pumpMessages has taken so far: the program's end.
[[nodiscard]] int quitMessagesSeen();

// A key pressed and released in window, with Ctrl, Shift or Alt held down (VK_CONTROL,
// VK_SHIFT, VK_MENU; 0 for none), through the program's keyboard handling.
void pressKey(win32::MainWindow& main, HWND window, UINT key, UINT modifier = 0);
// A left double-click at the middle of a list view's row.
void doubleClickRow(HWND list, int row);
// Selects a list view's row as a click does.
void clickRow(HWND list, int row);

// A window's text; a list view's rows' texts; a combo box's items and chosen index.
[[nodiscard]] std::wstring textOf(HWND window);
[[nodiscard]] std::vector<std::wstring> rowTexts(HWND list);
[[nodiscard]] std::vector<std::wstring> comboItems(HWND combo);
[[nodiscard]] int comboChoice(HWND combo);
// A control's place in its parent's client area.
[[nodiscard]] RECT placeOf(HWND control);
// The window's class name.
[[nodiscard]] std::wstring classOf(HWND window);

} // namespace vellicor::test
