#pragma once

#include "files/name_list.h"
#include "form/main_view.h"
#include "platform/name_rules.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vellicor {

// What the directory list shows for a directory: its ancestors from the root down,
// open, the directory itself the last of them (currentRow); then its subdirectories,
// closed, in the lists' order. Each row with the directory it stands for.
//   directoryRows("/home/ann", {"b", "A"}): "/" 0, "home" 1, "ann" 2 open; "A", "b" 3
struct DirectoryRows {
    std::vector<DirectoryRow> rows;
    // As the system's own strings: a std::filesystem::path splits itself into its
    // parts when made, which for many rows costs far more than the listing.
    std::vector<std::filesystem::path::string_type> paths;
    std::size_t currentRow = 0;
};
[[nodiscard]] DirectoryRows directoryRows(const std::filesystem::path& directory,
                                          const NameList& subdirectories, const NameRules& rules);
// The same, written over shown: the strings and storage of the last rows are used
// again, and a listing far smaller than the last gives the excess storage back.
// Returns whether it gave any back.
bool fillDirectoryRows(DirectoryRows& shown, const std::filesystem::path& directory,
                       const NameList& subdirectories, const NameRules& rules);

// What the file list shows for a listing's files and a pattern: the matching files'
// names, decoded and with controls visible, in the lists' order; each row with the
// index of its file. An empty pattern shows nothing.
struct FileRows {
    std::vector<std::string> rows;
    std::vector<std::size_t> files;
};
[[nodiscard]] FileRows fileRows(const NameList& files, std::string_view pattern,
                                const NameRules& rules);
// The same, written over shown, as fillDirectoryRows does.
bool fillFileRows(FileRows& shown, const NameList& files, std::string_view pattern,
                  const NameRules& rules);

} // namespace vellicor
