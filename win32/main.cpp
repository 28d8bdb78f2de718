#include "files/working_directory.h"
#include "platform/drives.h"
#include "win32/main_window.h"
#include "win32/message_boxes.h"
#include "win32/message_loop.h"
#include "win32/windows_name_rules.h"

#include <commctrl.h>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>
#include <windows.h>

namespace {

// The folder of vellicor.exe, where an unpacked or installed program keeps Help.ned.
std::filesystem::path programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            return std::filesystem::path(path).parent_path();
        }
        path.resize(path.size() * 2);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE /*hInstance*/, HINSTANCE /*hPrevInstance*/, LPWSTR /*lpCmdLine*/,
                    int nShowCmd) {
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                        ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    vellicor::win32::SystemMessageBoxes messageBoxes;
    vellicor::WorkingDirectory workingDirectory = vellicor::WorkingDirectory::current();
    std::vector<vellicor::DriveEntry> drives =
        vellicor::systemDrives(workingDirectory.displayPath(), vellicor::win32::WindowsNameRules());
    vellicor::win32::MainWindow window(messageBoxes, std::move(workingDirectory), std::move(drives),
                                       programFolder());
    if (window.handle() == nullptr) {
        return 1;
    }
    window.showFirst(nShowCmd);
    return vellicor::win32::runMessageLoop(window.handle(), window.shortcuts());
}
