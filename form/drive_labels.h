#pragma once

#include "files/drive_letters.h"
#include "form/name_rules.h"
#include "platform/drive_entry.h"

#include <vector>

namespace vellicor {

// The drive list's entries for Windows' drive letters: each drive's root and, when it
// has one, its volume label.
//   {"C:\", "System"}, {"D:\", ""}  ->  "C:\ [System]", "D:\"
[[nodiscard]] std::vector<DriveEntry> driveLetterEntries(const std::vector<DriveLetter>& letters,
                                                         const NameRules& rules);

} // namespace vellicor
