#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vellicor {

// One mounted file system, as the system's mount table describes it.
struct Mount {
    std::string path;       // mount point in the system's own bytes, e.g. "/media/stick"
    std::string type;       // file-system type, e.g. "ext4", "tmpfs"
    std::string device;     // e.g. "/dev/sdb1", "proc"
    std::string label = {}; // volume label, UTF-8; empty when it has none
};

// Whether a mount is one a user browses to for files: not a pseudo or system file
// system (proc, sysfs, cgroup, tmpfs, ...), not under the system's own trees
// (/proc, /sys, /dev, /run except /run/media, /boot, /snap, /etc), not below a
// hidden directory. Example: ("/media/stick", "vfat", "/dev/sdb1") is true,
// ("/dev/shm", "tmpfs", "tmpfs") is false.
[[nodiscard]] bool isUserMount(std::string_view path, std::string_view type,
                               std::string_view device);

// The mounts the drive list offers: those isUserMount() keeps, plus always "/" and
// the mount at workingMountPath (the one holding the working directory), each path
// once, sorted by path.
[[nodiscard]] std::vector<Mount> driveMounts(const std::vector<Mount>& mounts,
                                             std::string_view workingMountPath);

} // namespace vellicor
