// The floor of the Windows program's start-up: a window with the main window's
// controls, empty, in plain Win32. The menu bar with its menus, the two lists, the two
// drop-downs, the path box, the buttons and the labels, of the same classes and
// styles, in the main window's places, with its texts and its font; nothing in the
// lists. What Windows itself takes for those controls, which the program cannot go
// below. Like the program's probe it writes "painted" on its standard output once its
// first paint is on the screen.
#include "bench/windows_probe_loop.h"
#include "form/controls.h"
#include "search/texts.h"
#include "win32/twips.h"
#include "win32/wide_text.h"
#include "win32/window_controls.h"

#include <commctrl.h>
#include <string>
#include <windows.h>

namespace {

using vellicor::controls::Kind;

constexpr DWORD windowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD windowExtendedStyle = WS_EX_CONTROLPARENT;
constexpr int firstMenuCommand = 200;

HMENU createMenus() {
    HMENU bar = CreateMenu();
    HMENU menu = nullptr;
    int command = firstMenuCommand;
    for (const vellicor::controls::MenuEntry& entry : vellicor::controls::mainWindowMenus) {
        std::wstring caption = vellicor::win32::widen(entry.caption);
        switch (entry.kind) {
        case vellicor::controls::MenuKind::menu:
            menu = CreatePopupMenu();
            AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(menu),
                        caption.c_str());
            break;
        case vellicor::controls::MenuKind::item:
            if (entry.shortcut != 0) {
                caption += L"\tCtrl+";
                caption += static_cast<wchar_t>(entry.shortcut);
            }
            AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(command), caption.c_str());
            break;
        case vellicor::controls::MenuKind::separator:
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            break;
        }
        ++command;
    }
    return bar;
}

// Returns the control first in the tab order.
HWND createControls(HWND window, const vellicor::win32::Twips& twips, HFONT font) {
    HWND first = nullptr;
    for (const vellicor::controls::Control& control : vellicor::controls::mainWindowControls) {
        const vellicor::win32::ControlClass created = vellicor::win32::controlClass(control.kind);
        DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | created.style;
        if (control.tabOrder >= 0) {
            style |= WS_TABSTOP;
        }
        const RECT place = twips.rect(control.left, control.top, control.width, control.height);
        int height = place.bottom - place.top;
        if (control.kind == Kind::driveList || control.kind == Kind::dropDownList) {
            height *= 8;
        }
        HWND child = CreateWindowExW(created.extendedStyle, created.name,
                                     vellicor::win32::widen(control.caption).c_str(), style,
                                     place.left, place.top, place.right - place.left, height,
                                     window, nullptr, GetModuleHandleW(nullptr), nullptr);
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (control.kind == Kind::directoryList || control.kind == Kind::fileList) {
            ListView_SetExtendedListViewStyle(child, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
            LVCOLUMNW column{};
            column.mask = LVCF_WIDTH;
            ListView_InsertColumn(child, 0, &column);
            ListView_SetColumnWidth(child, 0, LVSCW_AUTOSIZE_USEHEADER);
        }
        if (control.tabOrder == 0) {
            first = child;
        }
    }
    return first;
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE /*hInstance*/, HINSTANCE /*hPrevInstance*/, LPWSTR /*lpCmdLine*/,
                    int /*nShowCmd*/) {
    const INITCOMMONCONTROLSEX common{sizeof(INITCOMMONCONTROLSEX),
                                      ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&common);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = L"SameControls";
    RegisterClassExW(&windowClass);

    const vellicor::win32::Twips twips = vellicor::win32::Twips::forDpi(GetDpiForSystem());
    HFONT font = vellicor::win32::createMessageFont(twips.dpi());
    RECT frame = twips.rect(0, 0, vellicor::controls::mainWindowSize.width,
                            vellicor::controls::mainWindowSize.height);
    AdjustWindowRectExForDpi(&frame, windowStyle, TRUE, windowExtendedStyle, twips.dpi());
    HWND window = CreateWindowExW(windowExtendedStyle, windowClass.lpszClassName,
                                  vellicor::win32::widen(vellicor::texts::mainWindowTitle).c_str(),
                                  windowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                  frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                  createMenus(), windowClass.hInstance, nullptr);
    if (window == nullptr) {
        return 1;
    }
    HWND first = createControls(window, twips, font);
    // Centred on the monitor's work area, as the program's window.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& area = monitor.rcWork;
    SetWindowPos(window, nullptr,
                 area.left + (area.right - area.left - (frame.right - frame.left)) / 2,
                 area.top + (area.bottom - area.top - (frame.bottom - frame.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window, SW_SHOWNORMAL);
    SetFocus(first);
    UpdateWindow(window);
    vellicor::bench::MessagePump pump;
    if (!pump.drain()) {
        return 1;
    }
    const bool isTold = vellicor::bench::writeOutput("painted\n");
    // Ended at once: what the exit costs is none of the start's.
    TerminateProcess(GetCurrentProcess(), isTold ? 0 : 1);
    return isTold ? 0 : 1;
}
