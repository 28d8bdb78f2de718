/*
 * Runs a real main window on the test's own thread without a blocking loop: tests send input, the
 * waiting messages are pumped, and the controls can then be read. The fixture's start() creates
 * the window, and until it has run there is no window or control to ask for. Keys take the same
 * shortcut translation as pumped messages, while clicks are sent straight to the list. A box
 * request returns its scripted answer at once, so no test waits for a user.
 */
#include "window_test_support.h"

#include "win32/message_loop.h"
#include "win32/wide_text.h"

#include <array>
#include <commctrl.h>
#include <gtest/gtest.h>

namespace vellicor::test {

int ScriptedMessageBoxes::show(HWND owner, std::wstring_view text, std::wstring_view title,
                               UINT style) {
    AskedBox box{std::wstring(text), std::wstring(title), style, owner, {}};
    // The status is read before whileOpen runs, so the callback sees a complete box. The box is
    // recorded only after the callback returns: if whileOpen causes a second box, that one comes
    // first in asked and takes the first answer.
    if (statusReader) {
        box.statusWhileOpen = statusReader();
    }
    if (whileOpen) {
        whileOpen(box);
    }
    asked.push_back(box);
    if (answers.empty()) {
        return IDOK;
    }
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

DriveEntry driveOf(const std::filesystem::path& path) {
    // For "C:\work\a" the root is "C:\"; a relative path has no root and gives an empty one.
    const std::filesystem::path root = path.root_path();
    return {root, win32::narrow(root.native())};
}

MainWindowFixture::MainWindowFixture(std::vector<DriveEntry> drives)
    : drives_(std::move(drives)) {
    if (drives_.empty()) {
        drives_.push_back(driveOf(scratch_.path()));
    }
    // The reader captures this, which ties it to the fixture's address; copying is deleted for the
    // fixture. It can run only after start(), since control() goes through window_.
    boxes.statusReader = [this] {
        return textOf(control("lblStatus"));
    };
}

MainWindowFixture::~MainWindowFixture() {
    // The window goes first, so that whatever its destruction posts is drained too. The messages
    // are dropped, not dispatched; a WM_QUIT left behind would be counted by the next test that
    // pumps on this thread.
    window_.reset();
    // Messages left for windows now gone, and the WM_QUIT of an ended program.
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
    }
}

void MainWindowFixture::start() {
    window_ =
        std::make_unique<win32::MainWindow>(boxes, WorkingDirectory(scratch_.path()), drives_);
    ASSERT_NE(window_->handle(), nullptr) << "error " << GetLastError();
    // Hooked in before the window is shown: texts set from here on are logged, those set during
    // construction are not. The fixture travels as the reference data, because a window procedure
    // has no object of its own.
    SetWindowSubclass(control("lblStatus"), logStatus, 1, reinterpret_cast<DWORD_PTR>(this));
    window_->showFirst(SW_SHOW);
    // As the program's loop does once the first paint is done.
    pumpMessages(main(), window_->shortcuts());
    window_->afterFirstPaint();
    pumpMessages(main(), window_->shortcuts());
}

HWND MainWindowFixture::secondary(SecondaryForm which) const {
    const win32::SecondaryWindowBase* shown = window_->secondaryWindow(which);
    return shown != nullptr ? shown->handle() : nullptr;
}

LRESULT CALLBACK MainWindowFixture::logStatus(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam, UINT_PTR /*id*/, DWORD_PTR data) {
    // The text is copied now, as the sender's pointer need not outlive the message. A null pointer
    // is passed on without an entry in the log.
    if (message == WM_SETTEXT && lParam != 0) {
        reinterpret_cast<MainWindowFixture*>(data)->statusLog_.emplace_back(
            reinterpret_cast<const wchar_t*>(lParam));
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

namespace {

int quitMessages = 0;

} // namespace

int quitMessagesSeen() {
    return quitMessages;
}

void pumpMessages(HWND mainWindow, HACCEL shortcuts) {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
        // Counted and swallowed, so the loop goes on until the queue is empty and does not stop at
        // the program's end.
        if (message.message == WM_QUIT) {
            ++quitMessages;
            continue;
        }
        if (!win32::translateProgramMessage(mainWindow, shortcuts, message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

namespace {

// Handles a message that was never in the queue. TranslateMessage posts the character of a key
// press as a separate message, and the pump at the end delivers it before the caller goes on.
void sendThroughLoop(win32::MainWindow& main, HWND window, UINT message, WPARAM key, LPARAM flags) {
    MSG input{};
    input.hwnd = window;
    input.message = message;
    input.wParam = key;
    input.lParam = flags;
    input.time = GetMessageTime();
    if (!win32::translateProgramMessage(main.handle(), main.shortcuts(), input)) {
        TranslateMessage(&input);
        DispatchMessageW(&input);
    }
    pumpMessages(main.handle(), main.shortcuts());
}

} // namespace

void pressKey(win32::MainWindow& main, HWND window, UINT key, UINT modifier) {
    std::array<BYTE, 256> keys{};
    GetKeyboardState(keys.data());
    if (modifier != 0) {
        // Shortcut translation looks up modifiers in the thread's key state, not in the message.
        // The high bit, 0x80, means held down; it stays set until both the press and the release
        // have been handled.
        keys[modifier] = 0x80;
        SetKeyboardState(keys.data());
    }
    const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    const bool isAlt = modifier == VK_MENU;
    // Bit 0 is a repeat count of 1, the scan code starts at bit 16 and bit 29 tells that Alt is
    // held. Scan code 0x1F gives 0x001F0001, or 0x201F0001 with Alt. The release adds bits 30 (was
    // down before) and 31 (going up): 0xC01F0001 without Alt.
    const LPARAM down = 1 | (static_cast<LPARAM>(scan) << 16) | (isAlt ? (1 << 29) : 0);
    const LPARAM up = down | (1 << 30) | (static_cast<LPARAM>(1) << 31);
    sendThroughLoop(main, window, isAlt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, down);
    sendThroughLoop(main, window, isAlt ? WM_SYSKEYUP : WM_KEYUP, key, up);
    if (modifier != 0) {
        keys[modifier] = 0;
        SetKeyboardState(keys.data());
    }
}

namespace {

LPARAM rowPoint(HWND list, int row) {
    // Scrolled to first, as a user would.
    ListView_EnsureVisible(list, row, FALSE);
    // Measured after the scrolling, which moves the row. A label from (4, 20) to (104, 36) gives
    // the point (54, 28), in the list's client coordinates.
    RECT item{};
    ListView_GetItemRect(list, row, &item, LVIR_LABEL);
    return MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
}

} // namespace

void doubleClickRow(HWND list, int row) {
    const LPARAM point = rowPoint(list, row);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageW(list, WM_LBUTTONUP, 0, point);
    // Windows replaces the second press of a double-click with this message, so the list gets the
    // same four messages as from a mouse.
    SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
    SendMessageW(list, WM_LBUTTONUP, 0, point);
}

void clickRow(HWND list, int row) {
    const LPARAM point = rowPoint(list, row);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageW(list, WM_LBUTTONUP, 0, point);
}

std::wstring textOf(HWND window) {
    return win32::windowText(window);
}

std::vector<std::wstring> rowTexts(HWND list) {
    std::vector<std::wstring> texts;
    const int count = ListView_GetItemCount(list);
    for (int row = 0; row < count; ++row) {
        // Holds 1023 characters and the terminating null; a longer text is cut off there.
        std::array<wchar_t, 1024> text{};
        ListView_GetItemText(list, row, 0, text.data(), static_cast<int>(text.size()));
        texts.emplace_back(text.data());
    }
    return texts;
}

std::vector<std::wstring> comboItems(HWND combo) {
    std::vector<std::wstring> items;
    const auto count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int index = 0; index < count; ++index) {
        // CB_GETLBTEXTLEN leaves out the terminating null that CB_GETLBTEXT writes, hence the
        // extra character. The resize to the copied length drops it again, so an empty item ends
        // up with length 0.
        std::wstring item(
            static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, index, 0)) + 1, L'\0');
        item.resize(static_cast<std::size_t>(
            SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(item.data()))));
        items.push_back(item);
    }
    return items;
}

int comboChoice(HWND combo) {
    return static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
}

RECT placeOf(HWND control) {
    RECT place{};
    GetWindowRect(control, &place);
    // A RECT is two points in a row, so a count of 2 converts both corners. A control at (110,
    // 220) on the screen, in a parent whose client area starts at (100, 200), is placed at (10,
    // 20).
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

std::wstring classOf(HWND window) {
    std::array<wchar_t, 256> name{};
    GetClassNameW(window, name.data(), static_cast<int>(name.size()));
    return name.data();
}

} // namespace vellicor::test
