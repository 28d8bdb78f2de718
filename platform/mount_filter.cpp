#include "mount_filter.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <string_view>

namespace vellicor {

namespace {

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

constexpr std::array systemTrees = {
    std::string_view("/proc"),
    std::string_view("/sys"),
    std::string_view("/dev"),
    std::string_view("/run"),
    std::string_view("/boot"),
    std::string_view("/snap"),
    std::string_view("/var/lib/docker"),
    std::string_view("/var/lib/snapd"),
};

template <std::size_t size>
bool contains(const std::array<std::string_view, size>& list, const QByteArray& value) {
    const std::string_view text(value.constData(), static_cast<std::size_t>(value.size()));
    return std::find(list.begin(), list.end(), text) != list.end();
}

bool isAtOrBelow(const QString& path, std::string_view tree) {
    const QString root = QString::fromLatin1(tree.data(), static_cast<qsizetype>(tree.size()));
    return path == root || path.startsWith(root + u'/');
}

} // namespace

bool isUserMount(const QString& path, const QByteArray& type, const QByteArray& device) {
    if (contains(pseudoTypes, type) || contains(pseudoDevices, device)) {
        return false;
    }
    // Removable media land in /run/media/USER on some systems.
    if (isAtOrBelow(path, "/run/media")) {
        return path != QStringLiteral("/run/media");
    }
    for (const std::string_view tree : systemTrees) {
        if (isAtOrBelow(path, tree)) {
            return false;
        }
    }
    // Hidden directories hold the mounts of portals, AppImages and the like.
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    return std::none_of(parts.begin(), parts.end(),
                        [](const QString& part) { return part.startsWith(u'.'); });
}

std::vector<Mount> driveMounts(const std::vector<Mount>& mounts, const QString& workingMountPath) {
    std::vector<Mount> kept;
    for (const Mount& mount : mounts) {
        const bool isAlwaysKept =
            mount.path == QStringLiteral("/") || mount.path == workingMountPath;
        const bool isKnown = std::any_of(kept.begin(), kept.end(), [&mount](const Mount& other) {
            return other.path == mount.path;
        });
        if (!isKnown && (isAlwaysKept || isUserMount(mount.path, mount.type, mount.device))) {
            kept.push_back(mount);
        }
    }
    std::sort(kept.begin(), kept.end(),
              [](const Mount& a, const Mount& b) { return a.path < b.path; });
    return kept;
}

} // namespace vellicor
