/*
 * Lists the system's drives for display and finds the one that holds a path. Windows takes them
 * from the drive letters, other systems from the kernel's mount table, so only the Windows branch
 * builds its labels here.
 */
#include "drives.h"

#ifdef _WIN32
#include "files/drive_letters.h"
#include "search/shown_name.h"
#else
#include "platform/mount_drives.h"
#endif

#include "files/path_rules.h"

#include <iterator>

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

int driveIndexOf(const std::vector<DriveEntry>& drives, const std::filesystem::path& path) {
    if (path.empty()) {
        return -1;
    }
    int best = -1;
    std::ptrdiff_t bestDepth = 0;
    for (std::size_t i = 0; i < drives.size(); ++i) {
        const std::filesystem::path root = normalizedPath(drives[i].root);
        // Depth counts components: "/" has 1 and "/home" has 2, so "/home" wins for "/home/ann".
        // Of two equally deep roots, the first in the list is kept.
        const std::ptrdiff_t depth = std::distance(root.begin(), root.end());
        if (isWithin(path, root) && (best < 0 || depth > bestDepth)) {
            best = static_cast<int>(i);
            bestDepth = depth;
        }
    }
    return best;
}

} // namespace vellicor
