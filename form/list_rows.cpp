#include "list_rows.h"

#include "search/shown_name.h"

namespace vellicor {

DirectoryRows directoryRows(const std::filesystem::path& directory, const NameList& subdirectories,
                            const NameRules& rules) {
    DirectoryRows shown;
    std::filesystem::path reached = directory.root_path();
    shown.rows.push_back({withVisibleControls(rules.decodedPath(reached)), 0, true});
    shown.paths.push_back(reached);
    for (const std::filesystem::path& part : directory.relative_path()) {
        reached /= part;
        shown.rows.push_back(
            {withVisibleControls(rules.decodedPath(part)), shown.rows.size(), true});
        shown.paths.push_back(reached);
    }
    const std::size_t depth = shown.rows.size();
    shown.currentRow = depth - 1;
    for (const std::size_t index : rules.inOrder(subdirectories)) {
        const NameList::View name = subdirectories[index];
        shown.rows.push_back({withVisibleControls(rules.decodedName(name)), depth, false});
        shown.paths.push_back(directory / std::filesystem::path(name));
    }
    return shown;
}

FileRows fileRows(const NameList& files, std::string_view pattern, const NameRules& rules) {
    FileRows shown;
    if (pattern.empty()) {
        return shown;
    }
    shown.files = rules.matchingInOrder(files, pattern);
    shown.rows.reserve(shown.files.size());
    for (const std::size_t file : shown.files) {
        shown.rows.push_back(withVisibleControls(rules.decodedName(files[file])));
    }
    return shown;
}

} // namespace vellicor
