/*
 * Turns the mount table into the entries of the drive list. Each table entry becomes a Mount with
 * its volume label, driveMounts drops, sorts and removes duplicates, and what is left gets its
 * shown text. The working directory's mount is found first by comparing paths, since driveMounts
 * keeps it whatever its type.
 */
#include "mount_drives.h"

#include "files/path_rules.h"
#include "platform/mount_filter.h"
#include "search/shown_name.h"

#include <string_view>

namespace vellicor {

namespace {

// The character after the prefix must be a slash: "/mnt/a" holds "/mnt/a/b" but not "/mnt/ab". "/"
// needs its own case, as in "/home" the character after it is "h".
bool holds(std::string_view mountPoint, std::string_view path) {
    if (mountPoint == "/") {
        return path.starts_with('/');
    }
    return path.starts_with(mountPoint) &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

// The mount point the working directory lies on: the longest that holds it.
std::string_view workingMountPoint(const std::vector<MountTableEntry>& table,
                                   const std::filesystem::path& workingDirectory) {
    const std::string working = normalizedPath(workingDirectory).string();
    // The result views either this literal or a string in table, so table must outlive it.
    std::string_view best = "/";
    for (const MountTableEntry& entry : table) {
        if (entry.mountPoint.size() > best.size() && holds(entry.mountPoint, working)) {
            best = entry.mountPoint;
        }
    }
    return best;
}

// By device number first; file systems that report a number of their own (btrfs)
// are found by the device they were mounted from.
std::string labelOf(const MountTableEntry& entry, const std::vector<VolumeLabel>& labels) {
    for (const VolumeLabel& label : labels) {
        // A label without a device number can match only by its device path.
        const bool isSameNumber =
            label.hasDeviceNumber && label.major == entry.major && label.minor == entry.minor;
        if (isSameNumber || label.device == entry.source) {
            return withVisibleControls(label.label);
        }
    }
    return {};
}

std::string driveLabel(const std::filesystem::path& root, const std::string& volumeLabel,
                       const NameRules& rules) {
    // Only the path is treated here, because labelOf has already made the label's controls
    // visible. "/media/stick" with the label "DATA" gives "/media/stick [DATA]".
    std::string shown = withVisibleControls(rules.decodedPath(root));
    return volumeLabel.empty() ? shown : shown + " [" + volumeLabel + "]";
}

} // namespace

std::vector<DriveEntry> mountDrives(const std::vector<MountTableEntry>& table,
                                    const std::vector<VolumeLabel>& labels,
                                    const std::filesystem::path& workingDirectory,
                                    const NameRules& rules) {
    std::vector<Mount> mounts;
    mounts.reserve(table.size() + 1);
    // The table goes in ahead of the bare "/" added below: driveMounts keeps the first mount of a
    // path, so a listed root keeps its label.
    for (const MountTableEntry& entry : table) {
        mounts.push_back({entry.mountPoint, entry.type, entry.source, labelOf(entry, labels)});
    }
    // A table that lacks "/" (a chroot that is no mount of its own) still has it.
    mounts.push_back({"/", {}, {}});

    std::vector<DriveEntry> drives;
    for (const Mount& mount : driveMounts(mounts, workingMountPoint(table, workingDirectory))) {
        const std::filesystem::path root(mount.path);
        drives.push_back({root, driveLabel(root, mount.label, rules)});
    }
    return drives;
}

std::vector<DriveEntry> readMountDrives(const std::filesystem::path& mountTable,
                                        const std::filesystem::path& labelDirectory,
                                        const std::filesystem::path& workingDirectory,
                                        const NameRules& rules) {
    // A failed read is not reported; mountDrives adds "/" itself, so the list is never empty.
    std::string text;
    (void)readProcFile(mountTable, text);
    return mountDrives(parseMountInfo(text), readVolumeLabels(labelDirectory), workingDirectory,
                       rules);
}

} // namespace vellicor
