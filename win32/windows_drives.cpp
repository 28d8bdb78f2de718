#include "win32/windows_drives.h"

#include "files/drive_letters.h"
#include "win32/wide_text.h"

namespace vellicor::win32 {

std::vector<DriveEntry> windowsDrives() {
    std::vector<DriveEntry> drives;
    for (const DriveLetter& drive : driveLetters()) {
        std::string label = narrow(drive.root.native());
        if (!drive.label.empty()) {
            label += " [" + drive.label + "]";
        }
        drives.push_back({drive.root, std::move(label)});
    }
    return drives;
}

} // namespace vellicor::win32
