#pragma once

#include "files/name_list.h"

#include <cstddef>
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

// Told of a listing's names while the directory is read, so that work on them can
// start before the listing ends. The calls come on the reading thread, each time
// namesPerCall more names of a kind have been read: names holds every name of that
// kind read so far, [from, names.size()) the new ones, and is valid only during the
// call (it grows after). Names read after the last call come with the listing alone.
class ListingWatcher {
public:
    static constexpr std::size_t defaultNamesPerCall = 4096;

    explicit ListingWatcher(std::size_t namesPerCall = defaultNamesPerCall)
        : namesPerCall_(namesPerCall > 0 ? namesPerCall : 1) {}
    ListingWatcher(const ListingWatcher&) = delete;
    ListingWatcher& operator=(const ListingWatcher&) = delete;
    ListingWatcher(ListingWatcher&&) = delete;
    ListingWatcher& operator=(ListingWatcher&&) = delete;
    virtual ~ListingWatcher() = default;

    virtual void filesRead(const NameList& files, std::size_t from) = 0;
    virtual void directoriesRead(const NameList& directories, std::size_t from) = 0;

    [[nodiscard]] std::size_t namesPerCall() const { return namesPerCall_; }

private:
    std::size_t namesPerCall_;
};

// Reads the directory; on failure returns the reason and leaves contents empty. A
// watcher, if any, is told of the names as they are read (and of names a failed
// listing then drops).
[[nodiscard]] std::error_code readDirectory(const std::filesystem::path& directory,
                                            DirectoryContents& contents,
                                            ListingWatcher* watcher = nullptr);

} // namespace vellicor
