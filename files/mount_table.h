#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace vellicor {

// One line of the system's mount table, its fields as the kernel's bytes with the
// octal escapes decoded ("/media/My\040Disk" is "/media/My Disk").
struct MountTableEntry {
    std::string mountPoint; // e.g. "/media/stick"
    std::string type;       // e.g. "ext4", "fuse.sshfs"
    std::string source;     // e.g. "/dev/sdb1", "proc", "host:/export"
    unsigned major = 0;     // the device number the mount's files carry
    unsigned minor = 0;
};

// Parses the text of /proc/self/mountinfo, one entry per well-formed line in the
// table's order; lines that do not have its form are skipped. Example:
// "36 25 8:17 / /media/stick rw,nosuid shared:7 - vfat /dev/sdb1 rw" gives
// {"/media/stick", "vfat", "/dev/sdb1", 8, 17}.
[[nodiscard]] std::vector<MountTableEntry> parseMountInfo(std::string_view text);

// Reads a file of the proc file system whole (their size shows as 0, so it is read
// to its end). On failure returns the reason and leaves text empty.
[[nodiscard]] std::error_code readProcFile(const std::filesystem::path& path, std::string& text);

// A volume label as the system's device manager publishes it: a link named after
// the label, pointing at the block device.
struct VolumeLabel {
    std::string label;            // decoded: "My Disk", not "My\x20Disk"
    std::string device;           // where the link leads, made absolute: "/dev/sdb1"
    bool hasDeviceNumber = false; // when the device node was found
    unsigned major = 0;
    unsigned minor = 0;
};

// The labels in a directory such as /dev/disk/by-label, read once: it lives on the
// device file system, so no mounted file system is asked. An absent directory
// gives none.
[[nodiscard]] std::vector<VolumeLabel> readVolumeLabels(const std::filesystem::path& directory);

// The device manager's escapes undone: "My\x20Disk" gives "My Disk".
[[nodiscard]] std::string decodeLabel(std::string_view name);

} // namespace vellicor
