// The Windows program as the benchmarks run it under Wine: it starts as vellicor.exe
// does (win32/program_start.h) and runs the program's own message loop.
//
// "start" ends once the main window's first paint is on the screen: every control
// painted and the queue found empty, which under Wine flushes the windows' pixels
// to the X server. It then writes "painted" on its standard output, whose arrival
// the benchmark times from the spawn.
//
// "time TARGET PAIRS FILTER", started in TARGET's parent folder, chooses the file
// filter of that index and then PAIRS times, in random order, opens TARGET (a
// subdirectory of the folder) and lists it with FindFirstFileExW, the floor, and goes
// back. Opening is Enter on the directory list's entry, sent as keyboard input
// (SendInput), timed from the key to the last paint on the screen. One line per pair:
// "program_seconds floor_seconds"; then "shown FILES".
//
// "memory TARGET FILTER" starts the same way and prints the working set
// (GetProcessMemoryInfo, in bytes) with the folder shown, the same once TARGET is open
// and painted, and the number of files shown.
#include "bench/windows_probe_loop.h"
#include "win32/main_window.h"
#include "win32/message_boxes.h"
#include "win32/program_start.h"

#include <array>
#include <commctrl.h>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <psapi.h>
#include <random>
#include <string>
#include <string_view>
#include <vector>
#include <windows.h>

namespace {

using vellicor::bench::MessagePump;
using vellicor::bench::secondsNow;
using vellicor::bench::writeOutput;

// A message box would wait for a user that is not there: the run fails instead.
class FailingMessageBoxes final : public vellicor::win32::MessageBoxes {
public:
    int show(HWND /*owner*/, std::wstring_view text, std::wstring_view /*title*/,
             UINT /*style*/) override {
        std::fwprintf(stderr, L"message box: %.*ls\n", static_cast<int>(text.size()), text.data());
        ExitProcess(3);
    }
};

// The floor of every listing: FindFirstFileExW without the short names, in large
// fetches, keeping each name (one after another in one buffer) and its attributes.
std::size_t rawListing(const std::wstring& directory) {
    std::wstring names;
    std::vector<std::size_t> ends;
    std::vector<DWORD> attributes;
    WIN32_FIND_DATAW entry{};
    HANDLE search = FindFirstFileExW((directory + L"\\*").c_str(), FindExInfoBasic, &entry,
                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        return 0;
    }
    do {
        if (entry.cFileName[0] != L'.') {
            names += entry.cFileName;
            ends.push_back(names.size());
            attributes.push_back(entry.dwFileAttributes);
        }
    } while (FindNextFileW(search, &entry) != FALSE);
    FindClose(search);
    // The names read, so that no copy can be left out.
    return names.size() >= ends.size() && attributes.size() == ends.size() ? ends.size() : 0;
}

std::wstring rowText(HWND list, int row) {
    std::array<wchar_t, MAX_PATH + 1> text{};
    ListView_GetItemText(list, row, 0, text.data(), static_cast<int>(text.size()));
    return text.data();
}

class Probe {
public:
    explicit Probe(int filter)
        : window_(vellicor::win32::createProgramWindow(messageBoxes_)) {
        if (window_->handle() == nullptr) {
            return;
        }
        pump_ = MessagePump(window_->handle(), window_->shortcuts(),
                            [this] { window_->afterFirstPaint(); });
        directories_ = window_->control("Directory");
        files_ = window_->control("File");
        window_->showFirst(SW_SHOWNORMAL);
        (void)pump_.untilLastFrame(-1);
        // The filter chosen as the keyboard chooses it in the closed drop-down.
        HWND filters = window_->control("cboFileTypes");
        SendMessageW(filters, CB_SETCURSEL, static_cast<WPARAM>(filter), 0);
        SendMessageW(window_->handle(), WM_COMMAND,
                     MAKEWPARAM(GetDlgCtrlID(filters), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(filters));
        SetForegroundWindow(window_->handle());
        SetFocus(directories_);
        (void)pump_.untilLastFrame(-1);
    }

    [[nodiscard]] bool isReady() const {
        return window_->handle() != nullptr && GetForegroundWindow() == window_->handle() &&
               GetFocus() == directories_;
    }

    // Enter on the directory list's entry of that name; the seconds from the key to
    // the last paint on the screen, or a negative number when there is no such entry
    // or the key did not come.
    double open(const std::wstring& name) {
        const int count = ListView_GetItemCount(directories_);
        for (int row = 0; row < count; ++row) {
            if (rowText(directories_, row) == name) {
                return pressEnterOn(row);
            }
        }
        std::fwprintf(stderr, L"the directory list has no entry %ls\n", name.c_str());
        return -1;
    }

    [[nodiscard]] std::wstring shownName() const {
        const int row = ListView_GetNextItem(directories_, -1, LVNI_SELECTED);
        return row < 0 ? std::wstring() : rowText(directories_, row);
    }
    [[nodiscard]] int fileRows() const { return ListView_GetItemCount(files_); }

private:
    double pressEnterOn(int row) {
        ListView_SetItemState(directories_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_SetItemState(directories_, row, LVIS_SELECTED | LVIS_FOCUSED,
                              LVIS_SELECTED | LVIS_FOCUSED);
        (void)pump_.untilLastFrame(-1);
        const int keys = pump_.keys() + 1;
        std::array<INPUT, 2> input{};
        for (INPUT& key : input) {
            key.type = INPUT_KEYBOARD;
            key.ki.wVk = VK_RETURN;
        }
        input[1].ki.dwFlags = KEYEVENTF_KEYUP;
        const double start = secondsNow();
        if (SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT)) !=
            input.size()) {
            std::fputs("SendInput refused the Enter key\n", stderr);
            return -1;
        }
        const std::optional<double> last = pump_.untilLastFrame(keys);
        if (!last) {
            std::fprintf(stderr,
                         "the Enter key did not reach the window (foreground %s, focus %s)\n",
                         GetForegroundWindow() == window_->handle() ? "kept" : "lost",
                         GetFocus() == directories_ ? "on the directory list" : "elsewhere");
            return -1;
        }
        return *last - start;
    }

    FailingMessageBoxes messageBoxes_;
    std::unique_ptr<vellicor::win32::MainWindow> window_;
    MessagePump pump_;
    HWND directories_ = nullptr;
    HWND files_ = nullptr;
};

std::wstring currentDirectory() {
    std::wstring path(GetCurrentDirectoryW(0, nullptr), L'\0');
    path.resize(GetCurrentDirectoryW(static_cast<DWORD>(path.size()), path.data()));
    return path;
}

std::wstring lastPart(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

void printLine(const char* format, auto... values) {
    std::array<char, 128> line{};
    const int length = std::snprintf(line.data(), line.size(), format, values...);
    (void)writeOutput(std::string_view(line.data(), static_cast<std::size_t>(length)));
}

int start() {
    FailingMessageBoxes messageBoxes;
    const std::unique_ptr<vellicor::win32::MainWindow> window =
        vellicor::win32::createProgramWindow(messageBoxes);
    if (window->handle() == nullptr) {
        return 1;
    }
    MessagePump pump(window->handle(), window->shortcuts());
    window->showFirst(SW_SHOWNORMAL);
    if (!pump.drain()) {
        return 1;
    }
    const bool isTold = writeOutput("painted\n");
    // Ended at once: what the exit costs is none of the start's.
    TerminateProcess(GetCurrentProcess(), isTold ? 0 : 1);
    return isTold ? 0 : 1;
}

int timePairs(const std::wstring& target, int pairs, int filter) {
    Probe probe(filter);
    if (!probe.isReady()) {
        std::fputs("the main window is not in the foreground, or the directory list has no focus\n",
                   stderr);
        return 1;
    }
    const std::wstring base = lastPart(currentDirectory());
    const std::wstring name = lastPart(target);
    std::minstd_rand coin(20261225);
    for (int pair = 0; pair < pairs; ++pair) {
        const bool floorFirst = (coin() & 1U) != 0;
        double floor = 0;
        const auto timeFloor = [&floor, &target] {
            const double begin = secondsNow();
            (void)rawListing(target);
            floor = secondsNow() - begin;
        };
        if (floorFirst) {
            timeFloor();
        }
        const double program = probe.open(name);
        if (program < 0 || probe.shownName() != name) {
            std::fputs("cannot open the directory\n", stderr);
            return 1;
        }
        if (!floorFirst) {
            timeFloor();
        }
        printLine("%.9f %.9f\n", program, floor);
        if (pair + 1 == pairs) {
            printLine("shown %d\n", probe.fileRows());
        }
        if (probe.open(base) < 0) {
            std::fputs("cannot go back\n", stderr);
            return 1;
        }
    }
    return 0;
}

// Wine gives the working set (the resident set) but no private bytes.
std::size_t workingSet() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return counters.WorkingSetSize;
}

int measureMemory(const std::wstring& target, int filter) {
    Probe probe(filter);
    if (!probe.isReady()) {
        std::fputs("the main window is not in the foreground, or the directory list has no focus\n",
                   stderr);
        return 1;
    }
    const std::size_t before = workingSet();
    const std::wstring name = lastPart(target);
    if (probe.open(name) < 0) {
        return 1;
    }
    if (probe.shownName() != name) {
        std::fputs("the directory list does not show the directory opened\n", stderr);
        return 1;
    }
    printLine("%zu %zu %d\n", before, workingSet(), probe.fileRows());
    return 0;
}

} // namespace

// A program of the Windows subsystem, as vellicor.exe is, so that it starts alike.
int WINAPI wWinMain(HINSTANCE /*hInstance*/, HINSTANCE /*hPrevInstance*/, LPWSTR /*lpCmdLine*/,
                    int /*nShowCmd*/) {
    // The C library's arguments: the program links no shell32.dll to split them.
    const int argc = __argc;
    wchar_t** argv = __wargv;
    const std::wstring_view mode = argc > 1 ? argv[1] : L"";
    if (mode == L"start" && argc == 2) {
        return start();
    }
    if (mode == L"time" && argc == 5) {
        return timePairs(argv[2], std::wcstol(argv[3], nullptr, 10),
                         std::wcstol(argv[4], nullptr, 10));
    }
    if (mode == L"memory" && argc == 4) {
        return measureMemory(argv[2], std::wcstol(argv[3], nullptr, 10));
    }
    std::fputs(
        "usage: vellicor_bench_win32 start | time TARGET PAIRS FILTER | memory TARGET FILTER\n",
        stderr);
    return 2;
}
