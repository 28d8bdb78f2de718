#include "drives.h"

#ifdef _WIN32
#include "files/drive_letters.h"
#include "search/shown_name.h"
#else
#include "platform/mount_drives.h"
#endif

namespace vellicor {

#ifdef _WIN32
namespace {

std::string driveLabel(const std::filesystem::path& root, const std::string& volumeLabel,
                       const NameRules& rules) {
    std::string shown = withVisibleControls(rules.decodedPath(root));
    return volumeLabel.empty() ? shown : shown + " [" + volumeLabel + "]";
}

} // namespace
#endif

std::vector<DriveEntry> systemDrives(const std::filesystem::path& workingDirectory,
                                     const NameRules& rules) {
#ifdef _WIN32
    (void)workingDirectory;
    std::vector<DriveEntry> drives;
    for (const DriveLetter& drive : driveLetters()) {
        drives.push_back({drive.root, driveLabel(drive.root, drive.label, rules)});
    }
    return drives;
#else
    return readMountDrives("/proc/self/mountinfo", "/dev/disk/by-label", workingDirectory, rules);
#endif
}

} // namespace vellicor
