#pragma once

#include "platform/drive_entry.h"
#include "platform/name_rules.h"

#include <filesystem>
#include <vector>

namespace vellicor {

// The system's drives: on Windows its drive letters; elsewhere the mount points of
// real file systems (see isUserMount), always with "/" and the mount that holds the
// working directory, read from the mount table without asking any of them
// (see mountDrives). Labelled by path, with the volume label when there is one.
// Paths are shown as rules decode them.
[[nodiscard]] std::vector<DriveEntry> systemDrives(const std::filesystem::path& workingDirectory,
                                                   const NameRules& rules);

// The drive that holds path, by the longest root, compared by whole components; -1
// when none does.
//   driveIndexOf({{"/"}, {"/home"}}, "/home/ann") == 1
[[nodiscard]] int driveIndexOf(const std::vector<DriveEntry>& drives,
                               const std::filesystem::path& path);

} // namespace vellicor
