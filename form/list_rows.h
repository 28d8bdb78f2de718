#pragma once

#include "files/name_list.h"
#include "platform/name_rules.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vellicor {

// The texts of the rows that are not shown as their names, one after another in one
// buffer, with where each ends and, in ascending order, whose they are. Most rows have
// none.
class OwnTexts {
public:
    // Past this many bytes of texts, a text is kept empty: the ends are 32 bits.
    static constexpr std::size_t maxBytes = UINT32_MAX;

    // Empty, keeping the storage.
    void clear();
    // The text of row, which comes after every row added before.
    void add(std::size_t row, std::string_view text);
    // The row's own text into text; false when it has none.
    [[nodiscard]] bool find(std::size_t row, std::string_view& text) const;
    // After a fill: storage far beyond what the texts take is given back. Returns
    // whether any was.
    bool giveBackExcess();

private:
    std::string bytes_;
    std::vector<std::uint32_t> ends_;
    // By text, its row.
    std::vector<std::uint32_t> rows_;
};

// What the file list shows for a listing's files and a pattern: the matching files,
// in the lists' order, each shown by its name decoded and with controls visible. A
// row is its file's 32-bit index in the listing; a name that is its own text
// (printable ASCII) is shown from the listing itself, with no copy. The rows stay
// valid while the listing they were filled from stays unchanged, and until the next
// fill. An empty pattern shows nothing.
class FileRows {
public:
    [[nodiscard]] std::size_t size() const { return files_.size(); }
    [[nodiscard]] bool empty() const { return files_.empty(); }
    // The row's text, UTF-8. Where names are wide (Windows), a row shown as its name
    // is narrowed into storage of the rows' own, which the next call writes over.
    [[nodiscard]] std::string_view text(std::size_t row) const;
    // The row's name as the listing holds it when the row shows it as it stands,
    // for a front end whose texts are in the names' own units; empty for a row with a
    // text of its own, and past the end.
    [[nodiscard]] NameList::View plainName(std::size_t row) const;
    // The index in the listing of the row's file.
    [[nodiscard]] std::size_t file(std::size_t row) const { return files_[row]; }

private:
    friend bool fillFileRows(FileRows& shown, const NameList& files, std::string_view pattern,
                             const NameRules& rules, ListingOrder* readOrder);

    const NameList* names_ = nullptr;
    std::vector<std::uint32_t> files_;
    OwnTexts texts_;
    mutable std::string narrowed_;
};
[[nodiscard]] FileRows fileRows(const NameList& files, std::string_view pattern,
                                const NameRules& rules);
// The same, written over shown: the storage of the last rows is used again, and a
// listing far smaller than the last gives the excess back. Returns whether it gave
// any back. A readOrder, the rules' matchingListingOrder for pattern told of files as
// they were read, gives the order.
bool fillFileRows(FileRows& shown, const NameList& files, std::string_view pattern,
                  const NameRules& rules, ListingOrder* readOrder = nullptr);

// What the directory list shows for a directory: its ancestors from the root down,
// open, the directory itself the last of them (currentRow); then its subdirectories,
// closed, in the lists' order. A row's depth and whether it is open follow from its
// place; the directory it stands for is built when asked for.
//   directoryRows("/home/ann", {"b", "A"}): "/" 0, "home" 1, "ann" 2 open; "A", "b" 3
class DirectoryRows {
public:
    [[nodiscard]] std::size_t size() const { return ancestors_.size() + order_.size(); }
    [[nodiscard]] std::size_t currentRow() const {
        return ancestors_.empty() ? 0 : ancestors_.size() - 1;
    }
    // The row's text, UTF-8; as FileRows::text for a subdirectory shown as its name.
    [[nodiscard]] std::string_view text(std::size_t row) const;
    // As FileRows::plainName; empty for the ancestors, which have texts of their own.
    [[nodiscard]] NameList::View plainName(std::size_t row) const;
    // 0 for the root.
    [[nodiscard]] std::size_t depth(std::size_t row) const {
        return row < ancestors_.size() ? row : ancestors_.size();
    }
    // The ancestors and the directory itself are drawn open, the subdirectories closed.
    [[nodiscard]] bool isOpen(std::size_t row) const { return row < ancestors_.size(); }
    // The directory the row stands for, as the system's string: an ancestor as the
    // root and the parts down to it, a subdirectory as the directory and its name
    // with one separator between (none added after a root that ends in one); empty
    // past the end.
    [[nodiscard]] std::filesystem::path::string_type path(std::size_t row) const;

private:
    friend bool fillDirectoryRows(DirectoryRows& shown, const std::filesystem::path& directory,
                                  NameList& subdirectories, const NameRules& rules,
                                  ListingOrder* readOrder);

    std::filesystem::path directory_;
    std::vector<std::string> ancestors_;
    // The subdirectories' names, and by row their indexes there.
    NameList names_;
    std::vector<std::uint32_t> order_;
    OwnTexts texts_;
    mutable std::string narrowed_;
};
// directory is absolute and normal; the rows keep the subdirectories' names.
[[nodiscard]] DirectoryRows directoryRows(const std::filesystem::path& directory,
                                          NameList subdirectories, const NameRules& rules);
// The same, written over shown as fillFileRows does. The rows take subdirectories'
// names and leave it the last rows' ones, for the caller to free. A readOrder, the
// rules' listingOrder told of subdirectories as they were read, gives the order.
bool fillDirectoryRows(DirectoryRows& shown, const std::filesystem::path& directory,
                       NameList& subdirectories, const NameRules& rules,
                       ListingOrder* readOrder = nullptr);

} // namespace vellicor
