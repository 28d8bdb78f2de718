#include "drives.h"

#ifdef _WIN32
#include "files/drive_letters.h"
#include "platform/native_path.h"
#else
#include "platform/mount_drives.h"
#endif

namespace vellicor {

#ifdef _WIN32
namespace {

std::string driveLabel(const std::filesystem::path& root, const std::string& volumeLabel) {
    const QString shown = toDisplayString(root);
    return (volumeLabel.empty()
                ? shown
                : shown + QStringLiteral(" [") + QString::fromStdString(volumeLabel) + u']')
        .toStdString();
}

} // namespace
#endif

std::vector<DriveEntry> systemDrives(const std::filesystem::path& workingDirectory) {
#ifdef _WIN32
    (void)workingDirectory;
    std::vector<DriveEntry> drives;
    for (const DriveLetter& drive : driveLetters()) {
        drives.push_back({drive.root, driveLabel(drive.root, drive.label)});
    }
    return drives;
#else
    return readMountDrives("/proc/self/mountinfo", "/dev/disk/by-label", workingDirectory);
#endif
}

} // namespace vellicor
