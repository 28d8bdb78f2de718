#include "win32/program_start.h"

#include "files/working_directory.h"
#include "platform/drives.h"
#include "win32/windows_name_rules.h"

#include <commctrl.h>
#include <filesystem>
#include <future>
#include <string>
#include <utility>
#include <vector>

namespace vellicor::win32 {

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

std::unique_ptr<MainWindow> createProgramWindow(MessageBoxes& messageBoxes) {
    WorkingDirectory workingDirectory = WorkingDirectory::current();
    // Each drive's volume label is a query of the drive: read beside the making of the
    // window, which does not need them.
    std::future<std::vector<DriveEntry>> drives =
        std::async(std::launch::async, [path = workingDirectory.displayPath()] {
            return systemDrives(path, WindowsNameRules());
        });
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                        ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    return std::make_unique<MainWindow>(
        messageBoxes, std::move(workingDirectory), [&drives] { return drives.get(); },
        programFolder());
}

} // namespace vellicor::win32
