#pragma once

#include "platform/drive_entry.h"

#include <vector>

namespace vellicor::win32 {

// The drive letters for the drive list, each shown as its root and its volume label:
// "C:\ [System]", or "D:\" for a drive without a label or medium.
[[nodiscard]] std::vector<DriveEntry> windowsDrives();

} // namespace vellicor::win32
