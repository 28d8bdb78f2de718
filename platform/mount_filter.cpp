/*
 * Decides which mounts the drive list offers. isUserMount judges one mount by its type, device and
 * path against fixed lists; driveMounts applies it to a whole table, lets "/" and the working
 * directory's mount past it, and returns one sorted entry for each path.
 */
#include "mount_filter.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <string_view>

namespace vellicor {

namespace {

// Compared as whole strings, so "nfsd" here does not drop an "nfs" mount. A FUSE type has to be
// listed with its suffix.
constexpr std::array pseudoTypes = {
    std::string_view("autofs"),
    std::string_view("binfmt_misc"),
    std::string_view("bpf"),
    std::string_view("cgroup"),
    std::string_view("cgroup2"),
    std::string_view("configfs"),
    std::string_view("debugfs"),
    std::string_view("devfs"),
    std::string_view("devpts"),
    std::string_view("devtmpfs"),
    std::string_view("efivarfs"),
    std::string_view("fdescfs"),
    std::string_view("fusectl"),
    std::string_view("hugetlbfs"),
    std::string_view("kernfs"),
    std::string_view("linprocfs"),
    std::string_view("linsysfs"),
    std::string_view("mqueue"),
    std::string_view("nfsd"),
    std::string_view("nsfs"),
    std::string_view("overlay"),
    std::string_view("proc"),
    std::string_view("procfs"),
    std::string_view("pstore"),
    std::string_view("ptyfs"),
    std::string_view("ramfs"),
    std::string_view("rootfs"),
    std::string_view("rpc_pipefs"),
    std::string_view("securityfs"),
    std::string_view("selinuxfs"),
    std::string_view("sysfs"),
    std::string_view("tmpfs"),
    std::string_view("tracefs"),
    std::string_view("usbfs"),
    std::string_view("fuse.gvfsd-fuse"),
    std::string_view("fuse.portal"),
    std::string_view("fuse.lxcfs"),
    std::string_view("fuse.snapfuse"),
};

// Devices that name no storage: what pseudo file systems put in the device field.
constexpr std::array pseudoDevices = {
    std::string_view("none"),   std::string_view("sunrpc"),      std::string_view("systemd-1"),
    std::string_view("udev"),   std::string_view("binfmt_misc"), std::string_view("gvfsd-fuse"),
    std::string_view("portal"), std::string_view("lxcfs"),
};

// Each entry covers the directory itself and all below it: "/boot" also drops "/boot/efi".
constexpr std::array systemTrees = {
    std::string_view("/proc"),
    std::string_view("/sys"),
    std::string_view("/dev"),
    std::string_view("/run"),
    std::string_view("/boot"),
    std::string_view("/snap"),
    // Containers bind-mount single files there (hosts, resolv.conf).
    std::string_view("/etc"),
    std::string_view("/var/lib/docker"),
    std::string_view("/var/lib/snapd"),
};

template <std::size_t size>
bool contains(const std::array<std::string_view, size>& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// "/dev/shm" is below "/dev", but "/devel" is not, since a slash must follow the prefix.
bool isAtOrBelow(std::string_view path, std::string_view tree) {
    return path.starts_with(tree) && (path.size() == tree.size() || path[tree.size()] == '/');
}

} // namespace

bool isUserMount(std::string_view path, std::string_view type, std::string_view device) {
    // Tested before any path, so a tmpfs is dropped even below /run/media.
    if (contains(pseudoTypes, type) || contains(pseudoDevices, device)) {
        return false;
    }
    // Removable media land in /run/media/USER on some systems.
    if (isAtOrBelow(path, "/run/media")) {
        // Has to be decided before the loop, where "/run" would refuse it. Returning here also
        // skips the test for hidden directories.
        return path != "/run/media";
    }
    for (const std::string_view tree : systemTrees) {
        if (isAtOrBelow(path, tree)) {
            return false;
        }
    }
    // Hidden directories hold the mounts of portals, AppImages and the like.
    return !path.starts_with('.') && path.find("/.") == std::string_view::npos;
}

std::vector<Mount> driveMounts(const std::vector<Mount>& mounts,
                               std::string_view workingMountPath) {
    std::vector<Mount> kept;
    // A set, not a search of what is kept: systems with thousands of mounts exist.
    std::set<std::string_view> seen;
    for (const Mount& mount : mounts) {
        // These two skip isUserMount: a root of type "overlay" or a working directory on a tmpfs
        // still gets its entry.
        const bool isAlwaysKept = mount.path == "/" || mount.path == workingMountPath;
        // A path counts as seen only once a mount of it is kept. If an autofs entry at "/mnt/x" is
        // followed by an ext4 one, the first is refused and the second still gets in.
        if (!seen.contains(mount.path) &&
            (isAlwaysKept || isUserMount(mount.path, mount.type, mount.device))) {
            // The view is into mounts, which stays put, and not into kept, whose strings move as
            // it grows.
            seen.insert(mount.path);
            kept.push_back(mount);
        }
    }
    // Plain byte order, so "/mnt/Z" comes before "/mnt/a". No two paths are equal here, which
    // makes the result definite.
    std::sort(kept.begin(), kept.end(),
              [](const Mount& a, const Mount& b) { return a.path < b.path; });
    return kept;
}

} // namespace vellicor
