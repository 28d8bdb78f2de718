#include "list_rows.h"

#include "search/shown_name.h"

#include <algorithm>

namespace vellicor {

namespace {

// Printable ASCII reads the same in every system's file-name encoding and holds
// nothing that is shown by its number: such a name is its own row text.
bool isPlainAscii(NameList::View name) {
    return std::all_of(name.begin(), name.end(),
                       [](const auto unit) { return unit >= 0x20 && unit <= 0x7E; });
}

// The name as its row shows it, written over row's storage.
void setRowText(std::string& row, NameList::View name, const NameRules& rules) {
    if (isPlainAscii(name)) {
        row.resize(name.size());
        for (std::size_t at = 0; at < name.size(); ++at) {
            row[at] = static_cast<char>(name[at]);
        }
    } else {
        row = withVisibleControls(rules.decodedName(name));
    }
}

// Below this many entries a list's storage is kept whatever the next listing.
constexpr std::size_t keptEntries = 4096;

// Sized for count entries, keeping the elements and storage of the last listing; a
// listing far smaller than the last gives the excess storage back. Returns whether
// it did.
template <typename Entry> bool fitTo(std::vector<Entry>& entries, std::size_t count) {
    entries.resize(count);
    if (entries.capacity() > keptEntries && entries.capacity() / 4 > count) {
        entries.shrink_to_fit();
        return true;
    }
    return false;
}

} // namespace

bool fillDirectoryRows(DirectoryRows& shown, const std::filesystem::path& directory,
                       const NameList& subdirectories, const NameRules& rules) {
    std::vector<std::filesystem::path> parts{directory.root_path()};
    std::vector<std::filesystem::path> ancestors{directory.root_path()};
    for (const std::filesystem::path& part : directory.relative_path()) {
        parts.push_back(part);
        ancestors.push_back(ancestors.back() / part);
    }
    const std::size_t depth = ancestors.size();
    const std::vector<std::size_t> order = rules.inOrder(subdirectories);
    const bool gaveBackRows = fitTo(shown.rows, depth + order.size());
    const bool gaveBackPaths = fitTo(shown.paths, shown.rows.size());
    for (std::size_t at = 0; at < depth; ++at) {
        shown.rows[at] = {withVisibleControls(rules.decodedPath(parts[at])), at, true};
        shown.paths[at] = ancestors[at].native();
    }
    // What directory / name gives, for the absolute directory: one separator between,
    // none added after a root that ends in one.
    std::filesystem::path::string_type prefix = directory.native();
    if (prefix.empty() || prefix.back() != std::filesystem::path::preferred_separator) {
        prefix += std::filesystem::path::preferred_separator;
    }
    shown.currentRow = depth - 1;
    for (std::size_t at = 0; at < order.size(); ++at) {
        const NameList::View name = subdirectories[order[at]];
        DirectoryRow& row = shown.rows[depth + at];
        setRowText(row.text, name, rules);
        row.depth = depth;
        row.isOpen = false;
        std::filesystem::path::string_type& path = shown.paths[depth + at];
        path.assign(prefix);
        path.append(name);
    }
    return gaveBackRows || gaveBackPaths;
}

DirectoryRows directoryRows(const std::filesystem::path& directory, const NameList& subdirectories,
                            const NameRules& rules) {
    DirectoryRows shown;
    (void)fillDirectoryRows(shown, directory, subdirectories, rules);
    return shown;
}

bool fillFileRows(FileRows& shown, const NameList& files, std::string_view pattern,
                  const NameRules& rules) {
    shown.files =
        pattern.empty() ? std::vector<std::size_t>() : rules.matchingInOrder(files, pattern);
    const bool gaveBack = fitTo(shown.rows, shown.files.size());
    for (std::size_t row = 0; row < shown.files.size(); ++row) {
        setRowText(shown.rows[row], files[shown.files[row]], rules);
    }
    return gaveBack;
}

FileRows fileRows(const NameList& files, std::string_view pattern, const NameRules& rules) {
    FileRows shown;
    (void)fillFileRows(shown, files, pattern, rules);
    return shown;
}

} // namespace vellicor
