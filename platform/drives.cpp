#include "drives.h"

#include "platform/mount_filter.h"
#include "platform/native_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace vellicor {

namespace {

QString driveLabel(const QString& path, const QString& volumeLabel) {
    const QString shown = QDir::toNativeSeparators(path);
    return volumeLabel.isEmpty() ? shown : shown + QStringLiteral(" [") + volumeLabel + u']';
}

Mount toMount(const QStorageInfo& volume) {
    return {volume.rootPath(), volume.fileSystemType(), volume.device(), volume.name()};
}

} // namespace

std::vector<DriveEntry> systemDrives(const std::filesystem::path& workingDirectory) {
    std::vector<DriveEntry> drives;
#ifdef _WIN32
    for (const QFileInfo& drive : QDir::drives()) {
        const QString path = drive.absoluteFilePath();
        drives.push_back(
            {fromNativeBytes(path.toUtf8()), driveLabel(path, QStorageInfo(path).name())});
    }
#else
    std::vector<Mount> mounts;
    mounts.push_back(toMount(QStorageInfo::root()));
    const QStorageInfo working(QFile::decodeName(toNativeBytes(workingDirectory)));
    if (working.isValid()) {
        mounts.push_back(toMount(working));
    }
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        mounts.push_back(toMount(volume));
    }
    for (const Mount& mount : driveMounts(mounts, working.rootPath())) {
        // Some mounts are single files (containers bind-mount /etc/hosts); a drive
        // is something to browse.
        if (QFileInfo(mount.path).isDir()) {
            drives.push_back({fromNativeBytes(QFile::encodeName(mount.path)),
                              driveLabel(mount.path, mount.label)});
        }
    }
#endif
    return drives;
}

} // namespace vellicor
