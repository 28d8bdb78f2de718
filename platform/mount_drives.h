#pragma once

#include "files/mount_table.h"
#include "platform/drives.h"
#include "platform/name_rules.h"

#include <filesystem>
#include <vector>

namespace vellicor {

// The drives of a system without drive letters, from its mount table alone: the
// mounts driveMounts() keeps, the one holding the working directory among them,
// labelled by path (decoded by rules) and by volume label where the device manager
// knows one. Nothing
// here asks a mounted file system anything, so a mount that does not answer cannot
// hold it up.
[[nodiscard]] std::vector<DriveEntry> mountDrives(const std::vector<MountTableEntry>& table,
                                                  const std::vector<VolumeLabel>& labels,
                                                  const std::filesystem::path& workingDirectory,
                                                  const NameRules& rules);

// mountDrives() on the mount table in the file mountTable (as /proc/self/mountinfo)
// and the labels in labelDirectory (as /dev/disk/by-label). Without a readable
// table the list holds "/" alone.
[[nodiscard]] std::vector<DriveEntry> readMountDrives(const std::filesystem::path& mountTable,
                                                      const std::filesystem::path& labelDirectory,
                                                      const std::filesystem::path& workingDirectory,
                                                      const NameRules& rules);

} // namespace vellicor
