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

constexpr DWORD waitMilliseconds = 20000;
constexpr DWORD pollMilliseconds = 50;

struct WindowQuery {
    DWORD processId = 0;
    HWND owner = nullptr;
    HWND found = nullptr;
};

// The process's visible top-level window owned by query.owner (none: unowned).
BOOL CALLBACK matchTopLevel(HWND window, LPARAM parameter) {
    auto* query = reinterpret_cast<WindowQuery*>(parameter);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId == query->processId && IsWindowVisible(window) != FALSE &&
        GetWindow(window, GW_OWNER) == query->owner) {
        query->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND waitForTopLevel(DWORD processId, HWND owner) {
    for (DWORD waited = 0; waited < waitMilliseconds; waited += pollMilliseconds) {
        WindowQuery query{processId, owner, nullptr};
        EnumWindows(matchTopLevel, reinterpret_cast<LPARAM>(&query));
        if (query.found != nullptr) {
            return query.found;
        }
        Sleep(pollMilliseconds);
    }
    return nullptr;
}

BOOL CALLBACK matchEdit(HWND window, LPARAM parameter) {
    std::wstring name(64, L'\0');
    name.resize(static_cast<size_t>(GetClassNameW(window, name.data(), 64)));
    if (CompareStringOrdinal(name.c_str(), -1, L"Edit", -1, TRUE) == CSTR_EQUAL) {
        *reinterpret_cast<HWND*>(parameter) = window;
        return FALSE;
    }
    return TRUE;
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

// One key stroke in the program's input queue, in order with the others: modifiers
// held around the key.
void type(std::vector<WORD> modifiers, WORD key) {
    std::vector<INPUT> inputs;
    const auto add = [&inputs](WORD virtualKey, DWORD flags) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = virtualKey;
        input.ki.dwFlags = flags;
        inputs.push_back(input);
    };
    for (const WORD modifier : modifiers) {
        add(modifier, 0);
    }
    add(key, 0);
    add(key, KEYEVENTF_KEYUP);
    for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier) {
        add(*modifier, KEYEVENTF_KEYUP);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

int fail(const wchar_t* why) {
    std::fwprintf(stderr, L"drive_program: %ls\n", why);
    return 1;
}

int drive(std::wstring_view action, const PROCESS_INFORMATION& process) {
    const HWND main = waitForTopLevel(process.dwProcessId, nullptr);
    if (main == nullptr) {
        return fail(L"the main window did not show");
    }
    WaitForInputIdle(process.hProcess, waitMilliseconds);
    if (action == L"help") {
        type({VK_MENU}, 'H');
        type({}, 'H');
    } else {
        type({}, VK_TAB);
        type({}, VK_HOME);
        type({VK_CONTROL}, 'S');
    }
    const HWND shown = waitForTopLevel(process.dwProcessId, main);
    HWND text = nullptr;
    if (shown != nullptr) {
        EnumChildWindows(shown, matchEdit, reinterpret_cast<LPARAM>(&text));
    }
    if (text == nullptr) {
        return fail(L"no window with a text box opened over the main window");
    }
    printUtf8(windowText(text));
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
