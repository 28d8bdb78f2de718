#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vellicor {

// One of Windows' drive letters.
struct DriveLetter {
    std::filesystem::path root; // "C:\"
    std::string label;          // the volume label, UTF-8; empty when it has none
    // False when the drive did not answer: no medium in it (an empty card reader),
    // or not asked, as for a network drive, which can keep a caller waiting long.
    bool isReady = false;
};

// The drive letters in use, in order, each asked for its volume label with Windows'
// critical-error box turned off, so that a drive with no medium answers at once
// instead of asking the user to insert a disk. A letter with nothing behind it is
// listed as not ready, like one with no medium. Empty on systems without drive
// letters.
[[nodiscard]] std::vector<DriveLetter> driveLetters();

} // namespace vellicor
