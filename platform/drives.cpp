#include "drives.h"

#ifdef _WIN32
#include "platform/native_path.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#else
#include "platform/mount_drives.h"
#endif

namespace vellicor {

#ifdef _WIN32
namespace {

QString driveLabel(const QString& path, const QString& volumeLabel) {
    const QString shown = QDir::toNativeSeparators(path);
    return volumeLabel.isEmpty() ? shown : shown + QStringLiteral(" [") + volumeLabel + u']';
}

} // namespace
#endif

std::vector<DriveEntry> systemDrives(const std::filesystem::path& workingDirectory) {
#ifdef _WIN32
    (void)workingDirectory;
    std::vector<DriveEntry> drives;
    for (const QFileInfo& drive : QDir::drives()) {
        const QString path = drive.absoluteFilePath();
        drives.push_back(
            {fromNativeBytes(path.toUtf8()), driveLabel(path, QStorageInfo(path).name())});
    }
    return drives;
#else
    return readMountDrives("/proc/self/mountinfo", "/dev/disk/by-label", workingDirectory);
#endif
}

} // namespace vellicor
