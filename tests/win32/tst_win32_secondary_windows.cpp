// The Win32 results, help and about windows: their frames, their owner, the main
// window disabled exactly while one shows, every way back to it, and what they show.
#include "form/controls.h"
#include "form/window_texts.h"
#include "support/fixture_files.h"
#include "win32/twips.h"
#include "win32/wide_text.h"
#include "win32/window_controls.h"
#include "window_test_support.h"

#include <commctrl.h>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <span>
#include <string>
#include <tuple>
#include <vector>
#include <windows.h>

namespace vellicor::test {
namespace {

using win32::MainWindow;
using win32::widen;

// The \xe9 is one byte in an ANSI code page and not valid UTF-8 here, so the tests see whether the
// name goes through as raw bytes. The two names, "Caf\xe9" and "b", come back in the search result
// as " Caf\xe9, b,".
constexpr std::string_view panelBytes = "gauge00=Caf\xe9, 10, 20\r\ngauge01=b,1,1\r\n";

// A multi-line edit control breaks lines at CR LF, so a CR goes in before each LF: "a\nb" becomes
// "a\r\nb". Give it text with bare LFs; one that already has CR LF would come out with two CRs.
std::wstring withCrLf(std::string_view text) {
    std::wstring shown;
    for (const wchar_t character : widen(text)) {
        if (character == L'\n') {
            shown += L'\r';
        }
        shown += character;
    }
    return shown;
}

// Sends what a menu choice sends: the command in the low word, zero in the high word and no
// control handle. SendMessageW returns after the handler has run, and the pump then deals with
// whatever the handler posted.
void chooseMenu(MainWindow& window, const char* item) {
    SendMessageW(window.handle(), WM_COMMAND, MAKEWPARAM(MainWindow::menuCommand(item), 0), 0);
    pumpMessages(window.handle(), window.shortcuts());
}

// One secondary window: how the user opens it, and its table.
struct Secondary {
    const char* name;
    SecondaryForm which;
    const wchar_t* className;
    const wchar_t* title;
    std::span<const controls::Control> table;
    std::span<const controls::AccessibleName> names;
    // In twips, and of the client area, not the frame. The tests turn it into pixels at the DPI of
    // the window.
    controls::Size size;
    // Takes the fixture as an argument because this table outlives each test, while every test has
    // a main window of its own.
    std::function<void(MainWindowFixture&)> open;
};

// Ctrl+S in the file list, which keeps the focus there.
void searchPanel(MainWindowFixture& fixture) {
    clickRow(fixture.control("File"), 0);
    // The focus is set explicitly because the close test expects it back on this list afterwards.
    SetFocus(fixture.control("File"));
    pressKey(fixture.window(), fixture.control("File"), 'S', VK_CONTROL);
}

// Both parameterised suites run over this table, and NothingReachesTheDisabledMainWindow also
// walks it to look at the other windows. A row added here therefore gets all of those tests, and
// needs a cmdClose button to pass them.
const std::vector<Secondary> secondaries = {
    {"results", SecondaryForm::results, L"frmResults", L"Search Results",
     controls::resultsWindowControls, controls::resultsWindowNames, controls::resultsWindowSize,
     searchPanel},
    {"help", SecondaryForm::help, L"frmHelp", L"Help", controls::helpWindowControls,
     controls::helpWindowNames, controls::helpWindowSize,
     [](MainWindowFixture& f) {
         chooseMenu(f.window(), "mnuHelp");
     }},
    {"about", SecondaryForm::about, L"frmAbout", L"Quillfen", controls::aboutWindowControls,
     controls::aboutWindowNames, controls::aboutWindowSize,
     [](MainWindowFixture& f) {
         chooseMenu(f.window(), "mnuAbout");
     }},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failure would print the struct as raw bytes.
void PrintTo(const Secondary& secondary, std::ostream* out) {
    *out << secondary.name;
}

// Becomes the end of the test's name, so each name in the table must be unique and made of
// letters, digits or underscores.
std::string nameOf(const testing::TestParamInfo<Secondary>& info) {
    return info.param.name;
}

// Starts the program with a panel and a help file but opens no secondary window: each test calls
// GetParam().open itself, after any state it wants to set or record first.
class Win32SecondaryWindow : public testing::TestWithParam<Secondary> {
protected:
    // The files are written before start(), so the program finds them from its first moment. A
    // failed ASSERT here makes GoogleTest skip the test body.
    void SetUp() override {
        ASSERT_TRUE(writeFile(fixture.directory() / "panel.cfg", panelBytes));
        ASSERT_TRUE(writeFile(fixture.directory() / "Help.ned", "First line\r\nSecond line\r\n"));
        fixture.start();
    }

    // Dereferences the pointer without a check, so call it after GetParam().open.
    [[nodiscard]] win32::SecondaryWindowBase& shown() {
        return *fixture.window().secondaryWindow(GetParam().which);
    }

    MainWindowFixture fixture;
};

TEST_P(Win32SecondaryWindow, IsOwnedByTheMainWindowWithATitleBarAndNothingInIt) {
    GetParam().open(fixture);
    HWND window = fixture.secondary(GetParam().which);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(classOf(window), GetParam().className);
    EXPECT_EQ(textOf(window), GetParam().title);
    EXPECT_EQ(GetWindow(window, GW_OWNER), fixture.main());
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const auto extended = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME. Comparing with the whole value keeps a
    // window with just a border from passing.
    EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
    EXPECT_EQ(style & (WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0U);
    // With this style an owned window would get its own button in the taskbar.
    EXPECT_EQ(extended & WS_EX_APPWINDOW, 0U);
    EXPECT_NE(extended & WS_EX_DLGMODALFRAME, 0U);

    RECT client{};
    GetClientRect(window, &client);
    const win32::Twips twips = win32::Twips::forDpi(GetDpiForWindow(window));
    // A client rectangle starts at 0, 0, so right and bottom are its width and height.
    EXPECT_EQ(client.right, twips.toPixels(GetParam().size.width));
    EXPECT_EQ(client.bottom, twips.toPixels(GetParam().size.height));
    for (const controls::Control& row : GetParam().table) {
        SCOPED_TRACE(std::string(row.name));
        HWND control = shown().control(row.name);
        ASSERT_NE(control, nullptr);
        const RECT place = placeOf(control);
        const RECT expected = win32::controlRect(GetParam().table, row, twips);
        EXPECT_EQ(place.left, expected.left);
        EXPECT_EQ(place.top, expected.top);
        EXPECT_EQ(place.right, expected.right);
        EXPECT_EQ(place.bottom, expected.bottom);
        // A row without a caption is passed over, since its text, such as the contents of a text
        // box, is filled in at run time.
        if (!row.caption.empty()) {
            EXPECT_EQ(textOf(control), widen(row.caption));
        }
        // Checked for rows without a tip as well: those must report an empty text.
        EXPECT_EQ(win32::toolTipText(shown().toolTips(), control), widen(row.toolTip));
        const auto controlStyle = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
        // A negative tabOrder marks a control that Tab skips.
        EXPECT_EQ((controlStyle & WS_TABSTOP) != 0, row.tabOrder >= 0);
        // Named for screen readers by a label just before it.
        for (const controls::AccessibleName& named : GetParam().names) {
            if (named.control == row.name) {
                // GW_HWNDPREV follows the Z-order, so a control restacked or inserted between the
                // label and its control would break the name.
                EXPECT_EQ(textOf(GetWindow(control, GW_HWNDPREV)), widen(named.name));
            }
        }
        if (row.kind == controls::Kind::textBox) {
            EXPECT_NE(controlStyle & ES_READONLY, 0U);
            EXPECT_NE(controlStyle & ES_MULTILINE, 0U);
            // Wrapped at the box's width.
            EXPECT_EQ(controlStyle & (ES_AUTOHSCROLL | WS_HSCROLL), 0U);
        }
    }
}

TEST_P(Win32SecondaryWindow, ANewDpiScalesItsPlacesAndFontTogether) {
    GetParam().open(fixture);
    HWND window = fixture.secondary(GetParam().which);
    HWND close = shown().control("cmdClose");
    LOGFONTW before{};
    // The font's description is copied before the message is sent, because the handle may no
    // longer be the one in use afterwards.
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(close, WM_GETFONT, 0, 0)), sizeof(before),
               &before);
    RECT suggested{50, 50, 50 + 700, 50 + 600};
    // The window stays on its monitor and the message is sent by hand, so the new layout has to
    // come from the 144 in wParam. That is why the expected places use forDpi(144) and not the
    // window's DPI.
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));

    const win32::Twips twips = win32::Twips::forDpi(144);
    for (const controls::Control& row : GetParam().table) {
        SCOPED_TRACE(std::string(row.name));
        const RECT place = placeOf(shown().control(row.name));
        const RECT expected = win32::controlRect(GetParam().table, row, twips);
        EXPECT_EQ(place.left, expected.left);
        EXPECT_EQ(place.top, expected.top);
        EXPECT_EQ(place.right, expected.right);
        EXPECT_EQ(place.bottom, expected.bottom);
    }
    LOGFONTW after{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(close, WM_GETFONT, 0, 0)), sizeof(after),
               &after);
    // lfHeight is negative when it gives a character height, so the sizes are compared without
    // their sign. The font grows only if the test began below 144 DPI.
    EXPECT_GT(std::abs(after.lfHeight), std::abs(before.lfHeight));
    RECT frame{};
    GetWindowRect(window, &frame);
    EXPECT_EQ(frame.left, suggested.left);
    EXPECT_EQ(frame.bottom - frame.top, suggested.bottom - suggested.top);
}

TEST_P(Win32SecondaryWindow, DisablesTheMainWindowExactlyWhileItShows) {
    // The focus starts on a control of the main window, so finding it on cmdClose later proves
    // that opening moved it.
    SetFocus(fixture.control("cboFileTypes"));
    ASSERT_TRUE(IsWindowEnabled(fixture.main()));
    GetParam().open(fixture);
    HWND window = fixture.secondary(GetParam().which);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(IsWindowEnabled(fixture.main()));
    EXPECT_EQ(GetFocus(), shown().control("cmdClose"));
    EXPECT_EQ(GetActiveWindow(), window);
}

// Every way back from a secondary window does what Close does.
struct CloseWay {
    const char* name;
    // Gets both arguments because keys are pressed through the main window's object, while clicks
    // and WM_CLOSE go straight to the secondary window.
    std::function<void(MainWindowFixture&, win32::SecondaryWindowBase&)> close;
};

const std::vector<CloseWay> closeWays = {
    {"closeButton",
     [](MainWindowFixture&, win32::SecondaryWindowBase& w) {
         SendMessageW(w.control("cmdClose"), BM_CLICK, 0, 0);
     }},
    {"enter",
     [](MainWindowFixture& f, win32::SecondaryWindowBase&) {
         pressKey(f.window(), GetFocus(), VK_RETURN);
     }},
    {"escape",
     [](MainWindowFixture& f, win32::SecondaryWindowBase&) {
         pressKey(f.window(), GetFocus(), VK_ESCAPE);
     }},
    {"escapeInTheTextBox",
     [](MainWindowFixture& f, win32::SecondaryWindowBase& w) {
         // control() gives null for a name the window lacks, which picks the right box: in the
         // about window the first two lookups fail and txtAbout is left.
         HWND box = w.control(w.control("txtResults") != nullptr ? "txtResults"
                              : w.control("txtHelp") != nullptr  ? "txtHelp"
                                                                 : "txtAbout");
         SetFocus(box);
         pressKey(f.window(), box, VK_ESCAPE);
     }},
    {"altF4",
     [](MainWindowFixture&, win32::SecondaryWindowBase& w) {
         // Alt+F4 reaches a window as WM_CLOSE in the end, so that message is sent in place of the
         // keys.
         SendMessageW(w.handle(), WM_CLOSE, 0, 0);
     }},
};

void PrintTo(const CloseWay& way, std::ostream* out) {
    *out << way.name;
}

// Each pair of window and way is one test, 3 × 5 = 15 in all. The parameter is a tuple, so the
// tests build their own fixture; it has no Help.ned, and the help window must close just as well
// without it.
class Win32SecondaryWindowClose : public testing::TestWithParam<std::tuple<Secondary, CloseWay>> {};

TEST_P(Win32SecondaryWindowClose, EnablesTheMainWindowHidesAndGivesTheFocusBack) {
    const auto& [secondary, way] = GetParam();
    MainWindowFixture fixture;
    ASSERT_TRUE(writeFile(fixture.directory() / "panel.cfg", panelBytes));
    fixture.start();
    // Opening the results moves the focus to the file list, so that is where it must return. The
    // menu leaves the focus alone, so Drive serves for the other two.
    HWND before = secondary.which == SecondaryForm::results ? fixture.control("File")
                                                            : fixture.control("Drive");
    SetFocus(before);
    secondary.open(fixture);
    win32::SecondaryWindowBase& shown = *fixture.window().secondaryWindow(secondary.which);
    ASSERT_TRUE(IsWindowVisible(shown.handle()));
    // Cleared after opening, so the log holds just what closing writes.
    fixture.clearStatusLog();

    way.close(fixture, shown);
    pumpMessages(fixture.main(), fixture.window().shortcuts());
    EXPECT_FALSE(IsWindowVisible(shown.handle()));
    EXPECT_TRUE(IsWindow(shown.handle())) << "hidden, not destroyed";
    EXPECT_TRUE(IsWindowEnabled(fixture.main()));
    EXPECT_EQ(GetActiveWindow(), fixture.main());
    EXPECT_EQ(GetFocus(), before);
    // Only the results window's Close sets the status line.
    EXPECT_EQ(fixture.statusLog(), secondary.which == SecondaryForm::results
                                       ? std::vector<std::wstring>{L"Ready..."}
                                       : std::vector<std::wstring>{});
}

TEST_P(Win32SecondaryWindow, NothingReachesTheDisabledMainWindow) {
    GetParam().open(fixture);
    HWND window = fixture.secondary(GetParam().which);
    const std::wstring status = textOf(fixture.control("lblStatus"));
    fixture.clearStatusLog();
    const auto settle = [&] {
        pumpMessages(fixture.main(), fixture.window().shortcuts());
    };

    // The shortcuts, typed in the secondary window.
    pressKey(fixture.window(), GetFocus(), 'S', VK_CONTROL);
    pressKey(fixture.window(), GetFocus(), 'X', VK_CONTROL);
    // Clicks and commands that a disabled window never gets from Windows, had they
    // come all the same.
    PostMessageW(fixture.control("cmdSearch"), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    PostMessageW(fixture.control("cmdSearch"), WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    PostMessageW(fixture.control("cmdExit"), BM_CLICK, 0, 0);
    PostMessageW(fixture.main(), WM_COMMAND, MAKEWPARAM(MainWindow::menuCommand("mnuSearch"), 0),
                 0);
    PostMessageW(fixture.main(), WM_COMMAND, MAKEWPARAM(MainWindow::menuCommand("mnuHelp"), 0), 0);
    // The messages above are only queued; nothing has been tested until this pump delivers them.
    settle();
    doubleClickRow(fixture.control("File"), 0);
    // The close box.
    SendMessageW(fixture.main(), WM_SYSCOMMAND, SC_CLOSE, 0);
    settle();

    EXPECT_TRUE(fixture.boxes.asked.empty());
    EXPECT_TRUE(fixture.statusLog().empty());
    EXPECT_EQ(textOf(fixture.control("lblStatus")), status);
    EXPECT_TRUE(IsWindow(fixture.main()));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(IsWindowEnabled(fixture.main()));
    for (const Secondary& other : secondaries) {
        if (other.which != GetParam().which) {
            HWND otherWindow = fixture.secondary(other.which);
            // A window that was never opened may have no handle yet, which counts as not showing.
            EXPECT_TRUE(otherWindow == nullptr || IsWindowVisible(otherWindow) == FALSE)
                << other.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, Win32SecondaryWindow, testing::ValuesIn(secondaries), nameOf);
INSTANTIATE_TEST_SUITE_P(Ways, Win32SecondaryWindowClose,
                         testing::Combine(testing::ValuesIn(secondaries),
                                          testing::ValuesIn(closeWays)),
                         [](const testing::TestParamInfo<std::tuple<Secondary, CloseWay>>& info) {
                             // Gives names such as results_enter. The first part is made a
                             // std::string because two C strings cannot be joined with +.
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

TEST(Win32ResultsWindow, ShowsTheResultsDecodedFromTheAnsiCodePage) {
    MainWindowFixture fixture;
    ASSERT_TRUE(writeFile(fixture.directory() / "panel.cfg", panelBytes));
    fixture.start();
    searchPanel(fixture);
    HWND box = fixture.window().secondaryWindow(SecondaryForm::results)->control("txtResults");
    const std::string bytes = " Caf\xe9, b,";
    // One wide character per byte is room enough. A double-byte code page can turn two bytes into
    // one character, so the string is then cut to the count returned. Decoding with CP_ACP lets
    // the test hold whatever code page the machine has.
    std::wstring decoded(bytes.size(), L'\0');
    decoded.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), decoded.data(),
                            static_cast<int>(decoded.size()))));
    EXPECT_EQ(textOf(box), decoded);
    // The file keeps the undecoded bytes. After the first two comes the length as a 16-bit
    // little-endian number, here 9, so 09 00, then the text. The explicit 2 keeps the zero byte,
    // at which a plain literal would end.
    EXPECT_EQ(readFile(fixture.directory() / "gauges.txt"),
              std::string("\x08\x00", 2) + static_cast<char>(bytes.size()) + '\0' + bytes);
}

TEST(Win32HelpWindow, ShowsHelpNedReadOnceAtTheFirstOpening) {
    MainWindowFixture fixture;
    ASSERT_TRUE(writeFile(fixture.directory() / "Help.ned", "First line\r\nSecond line\r\n"));
    fixture.start();
    chooseMenu(fixture.window(), "mnuHelp");
    win32::SecondaryWindowBase& help = *fixture.window().secondaryWindow(SecondaryForm::help);
    EXPECT_EQ(textOf(help.control("txtHelp")), L"First line\r\nSecond line\r\n");
    SendMessageW(help.control("cmdClose"), BM_CLICK, 0, 0);

    // The file changes while the window is hidden, so the old text below proves that the second
    // opening did not read it again.
    ASSERT_TRUE(writeFile(fixture.directory() / "Help.ned", "Changed"));
    chooseMenu(fixture.window(), "mnuHelp");
    EXPECT_TRUE(IsWindowVisible(help.handle()));
    EXPECT_EQ(textOf(help.control("txtHelp")), L"First line\r\nSecond line\r\n");
}

TEST(Win32HelpWindow, SaysWhyWhenThereIsNoHelpFile) {
    MainWindowFixture fixture;
    fixture.start();
    chooseMenu(fixture.window(), "mnuHelp");
    win32::SecondaryWindowBase& help = *fixture.window().secondaryWindow(SecondaryForm::help);
    EXPECT_TRUE(IsWindowVisible(help.handle()));
    // Looks for the file's name alone, which leaves the wording of the message free to change.
    EXPECT_NE(textOf(help.control("txtHelp")).find(L"Help.ned"), std::wstring::npos);
    // And the way back is there.
    pressKey(fixture.window(), GetFocus(), VK_ESCAPE);
    EXPECT_TRUE(IsWindowEnabled(fixture.main()));
}

TEST(Win32AboutWindow, ShowsTheNoticeAndTheTorchInTheCentreOfTheScreen) {
    MainWindowFixture fixture;
    fixture.start();
    chooseMenu(fixture.window(), "mnuAbout");
    win32::SecondaryWindowBase& about = *fixture.window().secondaryWindow(SecondaryForm::about);
    HWND notice = about.control("txtAbout");
    // The notice has bare LFs, while the edit control holds CR LF.
    EXPECT_EQ(textOf(notice), withCrLf(aboutNotice(VELLICOR_VERSION)));
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(notice, GWL_STYLE));
    EXPECT_NE(style & ES_CENTER, 0U);
    EXPECT_EQ(GetWindowLongPtrW(notice, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
    EXPECT_EQ(style & WS_BORDER, 0U);

    // The icon stays with the control and must not be destroyed here. The two bitmaps from
    // GetIconInfo are copies made for the caller, so they are deleted below.
    auto* const torch =
        reinterpret_cast<HICON>(SendMessageW(about.control("picLogo"), STM_GETICON, 0, 0));
    ASSERT_NE(torch, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(torch, &info));
    BITMAP colour{};
    GetObjectW(info.hbmColor, sizeof(colour), &colour);
    // 480 twips are a third of an inch: 32 pixels at 96 DPI, 48 at 144.
    EXPECT_EQ(colour.bmWidth, win32::Twips::forDpi(GetDpiForWindow(about.handle())).toPixels(480));
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    // The frame behind the notice and the picture, the picture on the notice.
    EXPECT_EQ(GetWindow(about.control("Frame1"), GW_HWNDNEXT), nullptr);
    // Walks down from the picture, since other controls may lie between it and the notice.
    bool isNoticeBelow = false;
    for (HWND below = GetWindow(about.control("picLogo"), GW_HWNDNEXT); below != nullptr;
         below = GetWindow(below, GW_HWNDNEXT)) {
        isNoticeBelow = isNoticeBelow || below == notice;
    }
    EXPECT_TRUE(isNoticeBelow);

    LOGFONTW frameFont{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(about.control("Frame1"), WM_GETFONT, 0, 0)),
               sizeof(frameFont), &frameFont);
    EXPECT_GE(frameFont.lfWeight, FW_BOLD);

    MONITORINFO monitor{};
    // GetMonitorInfoW fails unless cbSize is set first.
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(about.handle(), MONITOR_DEFAULTTOPRIMARY), &monitor);
    RECT frame{};
    GetWindowRect(about.handle(), &frame);
    // left + right is twice the centre, so nothing is halved before comparing. The 1 allows for an
    // odd pixel: a frame 301 wide in a work area 1920 wide sits at 809 to 1110, a sum of 1919
    // against 1920.
    EXPECT_LE(std::abs((frame.left + frame.right) - (monitor.rcWork.left + monitor.rcWork.right)),
              1);
    EXPECT_LE(std::abs((frame.top + frame.bottom) - (monitor.rcWork.top + monitor.rcWork.bottom)),
              1);
}

TEST(Win32MainWindow, ANewDpiScalesPlacesAndFontTogether) {
    MainWindowFixture fixture;
    fixture.start();
    HWND main = fixture.main();
    const auto fontHeight = [](HWND control) {
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font),
                   &font);
        return std::abs(font.lfHeight);
    };
    const LONG before = fontHeight(fixture.control("cmdSearch"));
    RECT suggested{100, 100, 100 + 800, 100 + 700};
    SendMessageW(main, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));

    const win32::Twips twips = win32::Twips::forDpi(144);
    for (const controls::Control& row : controls::mainWindowControls) {
        SCOPED_TRACE(std::string(row.name));
        const RECT place = placeOf(fixture.control(row.name));
        EXPECT_EQ(place.left, twips.toPixels(row.left));
        EXPECT_EQ(place.top, twips.toPixels(row.top));
        // The width is converted by itself, not taken between two converted edges, so the layout
        // must round it the same way. At 144 DPI a pixel is 10 twips.
        EXPECT_EQ(place.right - place.left, twips.toPixels(row.width));
    }
    EXPECT_GT(fontHeight(fixture.control("cmdSearch")), before);
    RECT frame{};
    GetWindowRect(main, &frame);
    EXPECT_EQ(frame.left, suggested.left);
    EXPECT_EQ(frame.right - frame.left, suggested.right - suggested.left);
}

} // namespace
} // namespace vellicor::test
