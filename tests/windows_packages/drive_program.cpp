// Starts an installed or unpacked vellicor.exe as the shell would, in a given working
// directory, types at it as a user does (keyboard input through SendInput, which
// Wine delivers to the program's active window even on its null display driver) and
// prints, in UTF-8, the text of the window that opens.
//
//   drive_program help PROGRAM WORKING_DIRECTORY
//       Alt+H, H (Help > Help): prints the help window's text
//   drive_program search PROGRAM WORKING_DIRECTORY
//       Tab to the file list, Home, Ctrl+S: prints the Search Results text
//
// The program is ended afterwards. Exits with 1, saying why on standard error, when a
// window does not show in time.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>
#include <windows.h>

namespace {

// Generous: a Wine prefix busy with other test programs may start slowly.
constexpr DWORD waitMilliseconds = 60000;
constexpr DWORD pollMilliseconds = 50;

// The process's visible top-level window owned by owner (none: an unowned one). With
// a child class, only a window holding a child of that class: while a menu is open,
// its popup is such a window too.
HWND findTopLevel(DWORD processId, HWND owner, const wchar_t* childClass) {
    for (HWND window = FindWindowExW(nullptr, nullptr, nullptr, nullptr); window != nullptr;
         window = FindWindowExW(nullptr, window, nullptr, nullptr)) {
        DWORD windowProcess = 0;
        GetWindowThreadProcessId(window, &windowProcess);
        if (windowProcess == processId && IsWindowVisible(window) != FALSE &&
            GetWindow(window, GW_OWNER) == owner &&
            (childClass == nullptr ||
             FindWindowExW(window, nullptr, childClass, nullptr) != nullptr)) {
            return window;
        }
    }
    return nullptr;
}

HWND waitForTopLevel(DWORD processId, HWND owner, const wchar_t* childClass = nullptr) {
    for (DWORD waited = 0; waited < waitMilliseconds; waited += pollMilliseconds) {
        if (HWND window = findTopLevel(processId, owner, childClass); window != nullptr) {
            return window;
        }
        Sleep(pollMilliseconds);
    }
    return nullptr;
}

// Keys go to the foreground window's thread and there to its focus: typing before the
// program has been made active and has put the focus on a control would lose them.
bool waitForFocus(HWND main) {
    const DWORD thread = GetWindowThreadProcessId(main, nullptr);
    for (DWORD waited = 0; waited < waitMilliseconds; waited += pollMilliseconds) {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (GetForegroundWindow() == main && GetGUIThreadInfo(thread, &info) != FALSE &&
            info.hwndActive == main && info.hwndFocus != nullptr &&
            IsChild(main, info.hwndFocus) != FALSE) {
            return true;
        }
        Sleep(pollMilliseconds);
    }
    return false;
}

// WM_GETTEXT is one of the messages Windows copies between processes.
std::wstring windowText(HWND window) {
    DWORD_PTR length = 0;
    SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, waitMilliseconds,
                        &length);
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                        SMTO_ABORTIFHUNG, waitMilliseconds, &copied);
    text.resize(copied);
    return text;
}

void printUtf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::vector<char> bytes(static_cast<size_t>(size));
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()),
              &written, nullptr);
}

// One key stroke in the program's input queue, in order with the others, with a
// modifier key (0: none) held around it.
void type(WORD modifier, WORD key) {
    std::vector<INPUT> inputs;
    const auto add = [&inputs](WORD virtualKey, DWORD flags) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = virtualKey;
        input.ki.dwFlags = flags;
        inputs.push_back(input);
    };
    if (modifier != 0) {
        add(modifier, 0);
    }
    add(key, 0);
    add(key, KEYEVENTF_KEYUP);
    if (modifier != 0) {
        add(modifier, KEYEVENTF_KEYUP);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

int fail(const wchar_t* why) {
    std::fwprintf(stderr, L"drive_program: %ls\n", why);
    return 1;
}

int drive(std::wstring_view action, const PROCESS_INFORMATION& process) {
    HWND main = waitForTopLevel(process.dwProcessId, nullptr);
    if (main == nullptr) {
        DWORD exitCode = 0;
        GetExitCodeProcess(process.hProcess, &exitCode);
        return fail(exitCode == STILL_ACTIVE ? L"the main window did not show"
                                             : L"the program ended before its main window showed");
    }
    WaitForInputIdle(process.hProcess, waitMilliseconds);
    if (!waitForFocus(main)) {
        return fail(L"the main window did not become active with a control in focus");
    }
    if (action == L"help") {
        type(VK_MENU, 'H');
        type(0, 'H');
    } else {
        type(0, VK_TAB);
        type(0, VK_HOME);
        type(VK_CONTROL, 'S');
    }
    HWND shown = waitForTopLevel(process.dwProcessId, main, L"Edit");
    if (shown == nullptr) {
        return fail(L"no window with a text box opened over the main window");
    }
    printUtf8(windowText(FindWindowExW(shown, nullptr, L"Edit", nullptr)));
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4 ||
        (std::wstring_view(argv[1]) != L"help" && std::wstring_view(argv[1]) != L"search")) {
        return fail(L"usage: drive_program help|search PROGRAM WORKING_DIRECTORY");
    }
    std::wstring commandLine = L"\"" + std::wstring(argv[2]) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(argv[2], commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, argv[3],
                       &startup, &process) == FALSE) {
        return fail(L"the program did not start");
    }
    const int status = drive(argv[1], process);
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, waitMilliseconds);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return status;
}
