// The Win32 main window as a user meets it: its controls, captions, tooltips, tab
// order, menus and window styles, read back through the controls' own messages.
#include "form/controls.h"
#include "search/texts.h"
#include "win32/twips.h"
#include "win32/wide_text.h"
#include "win32/window_controls.h"
#include "window_test_support.h"

#include <array>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

namespace vellicor::test {
namespace {

using win32::narrow;
using win32::widen;

// The standard control each kind of the table is made of.
std::wstring classOfKind(controls::Kind kind) {
    // Several kinds share a class because Win32 tells them apart by style only: a frame, for one,
    // is a button with the group box style. Without a default branch the compiler can warn when a
    // new kind is not handled.
    switch (kind) {
    case controls::Kind::label:
    case controls::Kind::picture:
        return WC_STATICW;
    case controls::Kind::statusLabel:
        return STATUSCLASSNAMEW;
    case controls::Kind::pathBox:
    case controls::Kind::textBox:
        return WC_EDITW;
    case controls::Kind::directoryList:
    case controls::Kind::fileList:
        return WC_LISTVIEWW;
    case controls::Kind::driveList:
    case controls::Kind::dropDownList:
        return WC_COMBOBOXW;
    case controls::Kind::button:
    case controls::Kind::frame:
        return WC_BUTTONW;
    }
    // Reached only by a value outside the enumeration. The empty name equals no window's class, so
    // the comparison in the test fails.
    return {};
}

// Window class names are matched without regard to case, so a control may report its class in
// another case than the constant. The -1 lengths mean null-terminated strings.
bool sameClass(const std::wstring& left, const std::wstring& right) {
    return CompareStringOrdinal(left.c_str(), -1, right.c_str(), -1, TRUE) == CSTR_EQUAL;
}

TEST(Win32MainWindow, HasTheTablesControlsAtTheirPlacesWithTheirTexts) {
    MainWindowFixture fixture;
    fixture.start();
    HWND main = fixture.main();
    EXPECT_EQ(classOf(main), L"MainMenu");
    EXPECT_EQ(textOf(main), L"Vellicor");

    RECT client{};
    GetClientRect(main, &client);
    // A twip is 1/1440 of an inch, so 15 twips make a pixel at 96 DPI and 10 at 144. The expected
    // places are converted for the window's own DPI and hold on a scaled screen too.
    const win32::Twips twips = win32::Twips::forDpi(GetDpiForWindow(main));
    // A client rectangle starts at 0, 0, so right and bottom are its width and height.
    EXPECT_EQ(client.right, twips.toPixels(controls::mainWindowSize.width));
    EXPECT_EQ(client.bottom, twips.toPixels(controls::mainWindowSize.height));

    for (const controls::Control& row : controls::mainWindowControls) {
        SCOPED_TRACE(std::string(row.name));
        HWND control = fixture.control(row.name);
        // Fatal, as everything after it in the loop needs the window; the trace above names the
        // row in each failure.
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(GetParent(control), main);
        EXPECT_TRUE(sameClass(classOf(control), classOfKind(row.kind))) << narrow(classOf(control));
        EXPECT_TRUE(IsWindowVisible(control));
        const RECT place = placeOf(control);
        EXPECT_EQ(place.left, twips.toPixels(row.left));
        EXPECT_EQ(place.top, twips.toPixels(row.top));
        EXPECT_EQ(place.right - place.left, twips.toPixels(row.width));
        // A drop-down list is as high as its font makes it; the rest as the table says.
        if (row.kind != controls::Kind::driveList && row.kind != controls::Kind::dropDownList) {
            EXPECT_EQ(place.bottom - place.top, twips.toPixels(row.height));
        }
        // Rows without a caption are left out here. The tooltip below is compared even when it is
        // empty, so a control without one in the table must have none.
        if (!row.caption.empty()) {
            EXPECT_EQ(textOf(control), widen(row.caption));
        }
        EXPECT_EQ(win32::toolTipText(fixture.window().toolTips(), control), widen(row.toolTip));
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
        // A negative tabOrder marks a control that Tab passes over, so the style has to agree in
        // both directions.
        EXPECT_EQ((style & WS_TABSTOP) != 0, row.tabOrder >= 0);
    }
    // Disabled: greyed, cannot be edited or focused.
    EXPECT_FALSE(IsWindowEnabled(fixture.control("txtDirName")));
    // The read-only style is checked besides the disabled state, since either can be set without
    // the other.
    const auto pathStyle =
        static_cast<DWORD>(GetWindowLongPtrW(fixture.control("txtDirName"), GWL_STYLE));
    EXPECT_NE(pathStyle & ES_READONLY, 0U);
    // Drop-down lists without typing.
    for (const char* name : {"Drive", "cboFileTypes"}) {
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(fixture.control(name), GWL_STYLE));
        // The drop-down kind is a number in the lowest two bits, not a flag: simple is 1,
        // drop-down 2, drop-down list 3. Testing for a nonzero result would also accept a box with
        // typing.
        EXPECT_EQ(style & 0x3U, static_cast<DWORD>(CBS_DROPDOWNLIST)) << name;
    }
    // Lists that paint only what shows, one entry selectable.
    for (const char* name : {"Directory", "File"}) {
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(fixture.control(name), GWL_STYLE));
        EXPECT_NE(style & LVS_OWNERDATA, 0U) << name;
        EXPECT_NE(style & LVS_SINGLESEL, 0U) << name;
    }
}

TEST(Win32MainWindow, HasAFixedSingleBorderWithCloseBoxAndNoMinimizeOrMaximize) {
    MainWindowFixture fixture;
    fixture.start();
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(fixture.main(), GWL_STYLE));
    // WS_CAPTION is two bits, border and dialog frame. Comparing with the whole value requires
    // both, where a nonzero test would pass with a border alone.
    EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
    EXPECT_NE(style & WS_SYSMENU, 0U);
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0U);
    EXPECT_EQ(GetWindow(fixture.main(), GW_OWNER), nullptr);
}

TEST(Win32MainWindow, StartsReadyWithThePanelFilterAndTheFocusOnTheDirectoryList) {
    MainWindowFixture fixture;
    fixture.start();
    EXPECT_EQ(textOf(fixture.control("lblStatus")), L"Ready...");
    EXPECT_EQ(comboItems(fixture.control("cboFileTypes")),
              (std::vector<std::wstring>{L"Panel files (panel.cfg)", L"Configuration files (*.cfg)",
                                         L"All files (*.*)"}));
    // Entry 0 is the panel.cfg filter, the narrowest of the three.
    EXPECT_EQ(comboChoice(fixture.control("cboFileTypes")), 0);
    EXPECT_EQ(comboChoice(fixture.control("Drive")), 0);
    EXPECT_EQ(textOf(fixture.control("txtDirName")), fixture.directory().wstring());
    // GetFocus sees only windows of the calling thread, which works here because the test and the
    // main window share one.
    EXPECT_EQ(GetFocus(), fixture.control("Directory"));
}

TEST(Win32MainWindow, TabMovesThroughTheControlsInOrder) {
    MainWindowFixture fixture;
    fixture.start();
    const std::vector<std::string> order = {"Directory",    "File",      "Drive",
                                            "cboFileTypes", "cmdSearch", "cmdExit"};
    ASSERT_EQ(GetFocus(), fixture.control("Directory"));
    for (std::size_t step = 1; step <= order.size(); ++step) {
        pressKey(fixture.window(), GetFocus(), VK_TAB);
        // With six controls, steps 1 to 5 reach File to cmdExit, and step 6 gives 6 % 6 = 0, back
        // to Directory. The last step so shows that Tab wraps, and leaves the focus where the
        // Shift+Tab check starts.
        EXPECT_EQ(GetFocus(), fixture.control(order[step % order.size()]))
            << "after Tab " << step << " the focus is on " << narrow(classOf(GetFocus()));
    }
    // Shift+Tab goes back.
    pressKey(fixture.window(), GetFocus(), VK_TAB, VK_SHIFT);
    EXPECT_EQ(GetFocus(), fixture.control("cmdExit"));
}

TEST(Win32MainWindow, NamesEachListForScreenReadersByTheLabelBeforeIt) {
    MainWindowFixture fixture;
    fixture.start();
    for (const controls::AccessibleName& named : controls::mainWindowNames) {
        SCOPED_TRACE(std::string(named.control));
        // Screen readers name a list by the static text just before it among its siblings, so the
        // order of the windows is what counts here, not their places on the screen.
        HWND label = GetWindow(fixture.control(named.control), GW_HWNDPREV);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(sameClass(classOf(label), WC_STATICW));
        // An entry without a label has a static text that is looked up by no name, so its text is
        // compared. Otherwise the window before the list must be the very control the entry names.
        if (named.label.empty()) {
            EXPECT_EQ(textOf(label), widen(named.name));
        } else {
            EXPECT_EQ(label, fixture.control(named.label));
        }
    }
}

TEST(Win32MainWindow, HasTheMenusWithTheirShortcuts) {
    MainWindowFixture fixture;
    fixture.start();
    HMENU bar = GetMenu(fixture.main());
    ASSERT_NE(bar, nullptr);
    // Looks items up by position, not by command. The buffer starts zeroed, so a failed call gives
    // an empty text.
    const auto text = [](HMENU menu, int position) {
        std::array<wchar_t, 256> caption{};
        GetMenuStringW(menu, static_cast<UINT>(position), caption.data(),
                       static_cast<int>(caption.size()), MF_BYPOSITION);
        return std::wstring(caption.data());
    };
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_EQ(text(bar, 0), L"&Program");
    EXPECT_EQ(text(bar, 1), L"&Help");
    HMENU program = GetSubMenu(bar, 0);
    HMENU help = GetSubMenu(bar, 1);
    // The counts are asserted before the items are read: for a missing position GetMenuState
    // answers -1, which has the separator bit set as well.
    ASSERT_EQ(GetMenuItemCount(program), 3);
    // The part after the tab is only text drawn at the right. That the keys work depends on the
    // accelerator table, checked at the end.
    EXPECT_EQ(text(program, 0), L"&Start searching!\tCtrl+S");
    EXPECT_EQ(GetMenuState(program, 1, MF_BYPOSITION) & MF_SEPARATOR, UINT{MF_SEPARATOR});
    EXPECT_EQ(text(program, 2), L"E&xit\tCtrl+X");
    ASSERT_EQ(GetMenuItemCount(help), 3);
    EXPECT_EQ(text(help, 0), L"&Help");
    EXPECT_EQ(GetMenuState(help, 1, MF_BYPOSITION) & MF_SEPARATOR, UINT{MF_SEPARATOR});
    EXPECT_EQ(text(help, 2), L"&About...");
    EXPECT_EQ(GetMenuItemID(program, 0),
              static_cast<UINT>(win32::MainWindow::menuCommand("mnuSearch")));
    EXPECT_EQ(GetMenuItemID(help, 2),
              static_cast<UINT>(win32::MainWindow::menuCommand("mnuAbout")));

    // Ctrl+S and Ctrl+X in the accelerator table, for those two items.
    std::array<ACCEL, 8> keys{};
    // With room for eight entries, a third shortcut would show as a count of 3 instead of being
    // cut off.
    const int count = CopyAcceleratorTableW(fixture.window().shortcuts(), keys.data(),
                                            static_cast<int>(keys.size()));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(keys[0].key, 'S');
    // With FVIRTKEY the key is a virtual-key code, which for a letter equals its capital; without
    // it, the entry would mean a character.
    EXPECT_EQ(keys[0].fVirt, FVIRTKEY | FCONTROL);
    EXPECT_EQ(keys[0].cmd, win32::MainWindow::menuCommand("mnuSearch"));
    EXPECT_EQ(keys[1].key, 'X');
    EXPECT_EQ(keys[1].cmd, win32::MainWindow::menuCommand("mnuExit"));
}

} // namespace
} // namespace vellicor::test
