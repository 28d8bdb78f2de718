#pragma once

#include "files/name_list.h"

#include <filesystem>
#include <system_error>

namespace vellicor {

// What a directory holds that the lists show, as bare names in the system's own
// encoding, in no particular order. Hidden entries are left out, by one rule on every
// system: a name that starts with a dot, and on Windows also an entry with the hidden
// or the system attribute (Windows' own hidden files, such as desktop.ini). So is
// anything that is neither a directory nor a regular file: FIFOs, sockets, devices,
// broken links. Links count as what they point to.
struct DirectoryContents {
    NameList files;
    NameList directories;
};

// Reads the directory; on failure returns the reason and leaves contents empty.
[[nodiscard]] std::error_code readDirectory(const std::filesystem::path& directory,
                                            DirectoryContents& contents);

} // namespace vellicor
