#include "list_rows.h"

#include "search/shown_name.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace vellicor {

namespace {

// Printable ASCII reads the same in every system's file-name encoding and holds
// nothing that is shown by its number: such a name is its own row text.
bool isOwnText(NameList::View name) {
    return std::all_of(name.begin(), name.end(),
                       [](const auto unit) { return unit >= 0x20 && unit <= 0x7E; });
}

// A name that is its own row text, as that text: bytes as they stand, wide units
// narrowed into narrowed, whose storage serves again.
template <typename View> std::string_view asText(View name, std::string& narrowed) {
    if constexpr (std::is_same_v<View, std::string_view>) {
        return name;
    } else {
        narrowed.resize(name.size());
        std::transform(name.begin(), name.end(), narrowed.begin(),
                       [](const auto unit) { return static_cast<char>(unit); });
        return narrowed;
    }
}

// The name as its row shows it.
std::string shownText(NameList::View name, const NameRules& rules) {
    return withVisibleControls(rules.decodedName(name));
}

// Below this many entries (or bytes) a list's storage is kept whatever the next listing.
constexpr std::size_t keptEntries = 4096;

// Whether storage of that capacity is far beyond what size needs.
bool isFarBeyond(std::size_t capacity, std::size_t size) {
    return capacity > keptEntries && capacity / 4 > size;
}

template <typename Container> bool giveBackBeyondSize(Container& container) {
    if (isFarBeyond(container.capacity(), container.size())) {
        container.shrink_to_fit();
        return true;
    }
    return false;
}

} // namespace

void OwnTexts::clear() {
    bytes_.clear();
    ends_.clear();
    rows_.clear();
}

void OwnTexts::add(std::size_t row, std::string_view text) {
    // A text that would take the buffer past what 32-bit ends reach is kept empty.
    if (text.size() <= maxBytes - bytes_.size()) {
        bytes_.append(text);
    }
    ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
    rows_.push_back(static_cast<std::uint32_t>(row));
}

bool OwnTexts::find(std::size_t row, std::string_view& text) const {
    const auto found = std::lower_bound(rows_.begin(), rows_.end(), row);
    if (found == rows_.end() || *found != row) {
        return false;
    }
    const auto at = static_cast<std::size_t>(found - rows_.begin());
    const std::size_t start = at == 0 ? 0 : ends_[at - 1];
    text = std::string_view(bytes_).substr(start, ends_[at] - start);
    return true;
}

bool OwnTexts::giveBackExcess() {
    const bool bytes = giveBackBeyondSize(bytes_);
    const bool ends = giveBackBeyondSize(ends_);
    const bool rows = giveBackBeyondSize(rows_);
    return bytes || ends || rows;
}

std::string_view FileRows::text(std::size_t row) const {
    std::string_view own;
    if (texts_.find(row, own)) {
        return own;
    }
    return asText(plainName(row), narrowed_);
}

NameList::View FileRows::plainName(std::size_t row) const {
    std::string_view own;
    if (names_ == nullptr || row >= files_.size() || files_[row] >= names_->size() ||
        texts_.find(row, own)) {
        return {};
    }
    return (*names_)[files_[row]];
}

bool fillFileRows(FileRows& shown, const NameList& files, std::string_view pattern,
                  const NameRules& rules, ListingOrder* readOrder) {
    // The rules write the rows into the last rows' storage; a listing far smaller than
    // the last gives the excess back after.
    std::vector<std::uint32_t>& matching = shown.files_;
    if (pattern.empty()) {
        matching.clear();
    } else if (readOrder != nullptr) {
        readOrder->finish(files, matching);
    } else {
        rules.matchingInOrder(files, pattern, matching);
    }
    shown.names_ = &files;
    bool gaveBack = giveBackBeyondSize(matching);
    shown.texts_.clear();
    // A listing whose names are all their own texts, as most are, is told so in one
    // pass over its buffer rather than name by name in the rows' order.
    if (!isOwnText(files.text())) {
        for (std::size_t row = 0; row < matching.size(); ++row) {
            const NameList::View name = files[matching[row]];
            if (!isOwnText(name)) {
                shown.texts_.add(row, shownText(name, rules));
            }
        }
    }
    gaveBack = shown.texts_.giveBackExcess() || gaveBack;
    return gaveBack;
}

FileRows fileRows(const NameList& files, std::string_view pattern, const NameRules& rules) {
    FileRows shown;
    (void)fillFileRows(shown, files, pattern, rules);
    return shown;
}

std::string_view DirectoryRows::text(std::size_t row) const {
    if (row < ancestors_.size()) {
        return ancestors_[row];
    }
    std::string_view own;
    if (texts_.find(row - ancestors_.size(), own)) {
        return own;
    }
    return asText(plainName(row), narrowed_);
}

NameList::View DirectoryRows::plainName(std::size_t row) const {
    std::string_view own;
    if (row < ancestors_.size() || row >= size() || texts_.find(row - ancestors_.size(), own)) {
        return {};
    }
    return names_[order_[row - ancestors_.size()]];
}

std::filesystem::path::string_type DirectoryRows::path(std::size_t row) const {
    if (row < ancestors_.size()) {
        // The root, then the parts down to the row's.
        std::filesystem::path ancestor = directory_.root_path();
        const std::filesystem::path parts = directory_.relative_path();
        auto part = parts.begin();
        for (std::size_t depth = 0; depth < row && part != parts.end(); ++depth, ++part) {
            ancestor /= *part;
        }
        return ancestor.native();
    }
    if (row >= size()) {
        return {};
    }
    // What directory / name gives, for the absolute directory: one separator between,
    // none added after a root that ends in one.
    std::filesystem::path::string_type path = directory_.native();
    if (path.empty() || path.back() != std::filesystem::path::preferred_separator) {
        path += std::filesystem::path::preferred_separator;
    }
    path.append(names_[order_[row - ancestors_.size()]]);
    return path;
}

bool fillDirectoryRows(DirectoryRows& shown, const std::filesystem::path& directory,
                       NameList& subdirectories, const NameRules& rules, ListingOrder* readOrder) {
    shown.directory_ = directory;
    shown.ancestors_.clear();
    shown.ancestors_.push_back(withVisibleControls(rules.decodedPath(directory.root_path())));
    for (const std::filesystem::path& part : directory.relative_path()) {
        shown.ancestors_.push_back(withVisibleControls(rules.decodedPath(part)));
    }
    std::swap(shown.names_, subdirectories);
    const NameList& names = shown.names_;
    std::vector<std::uint32_t>& order = shown.order_;
    if (readOrder != nullptr) {
        readOrder->finish(names, order);
    } else {
        rules.inOrder(names, order);
    }
    bool gaveBack = giveBackBeyondSize(order);
    shown.texts_.clear();
    if (!isOwnText(names.text())) {
        for (std::size_t child = 0; child < order.size(); ++child) {
            const NameList::View name = names[order[child]];
            if (!isOwnText(name)) {
                shown.texts_.add(child, shownText(name, rules));
            }
        }
    }
    gaveBack = shown.texts_.giveBackExcess() || gaveBack;
    return gaveBack;
}

DirectoryRows directoryRows(const std::filesystem::path& directory, NameList subdirectories,
                            const NameRules& rules) {
    DirectoryRows shown;
    (void)fillDirectoryRows(shown, directory, subdirectories, rules);
    return shown;
}

} // namespace vellicor
