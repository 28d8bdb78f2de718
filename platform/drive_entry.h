#pragma once

#include <filesystem>
#include <string>

namespace vellicor {

// One entry of the drive list.
struct DriveEntry {
    std::filesystem::path root;
    std::string label; // what the drive list shows, UTF-8
};

} // namespace vellicor
