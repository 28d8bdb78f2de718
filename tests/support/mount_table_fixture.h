#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vellicor::test {

// A saved mount table, as /proc/self/mountinfo gives it, of a desktop that runs
// snaps, containers, automounted home directories and remote shares: the kinds of
// mounts that come in thousands.
struct MountTableFixture {
    std::string text;
    // The mount points a user browses to (decoded, each once, in table order):
    // what the drive list offers besides "/" and the working directory's mount.
    std::vector<std::string> userMounts;
};

// The table cut or grown to exactly lines lines; the same for the same count. From
// about 20 lines on, it holds a mount point with a space ("/media/ann/My Disk", on
// /dev/sdb1), one with a backslash and one mounted twice.
[[nodiscard]] MountTableFixture mountTableFixture(std::size_t lines);

} // namespace vellicor::test
