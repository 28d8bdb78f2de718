#pragma once

#include "files/name_list.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vellicor {

// The rules on names that are the system's, not the program's: how a file name's
// bytes decode, and how names compare without regard to case. Each front end supplies
// its own system's (Qt's on the Qt side, the Win32 API's on Windows), so the lists
// order and match names as the rest of the desktop does.
// The order of one listing's names of one kind, which may be made while the listing
// is read: told of the names as they come, on the reading thread, it may order them
// meanwhile, on threads of its own. Whatever it started has ended when finish returns
// or it is destroyed (a failed listing destroys it unfinished).
class ListingOrder {
public:
    ListingOrder() = default;
    ListingOrder(const ListingOrder&) = delete;
    ListingOrder& operator=(const ListingOrder&) = delete;
    ListingOrder(ListingOrder&&) = delete;
    ListingOrder& operator=(ListingOrder&&) = delete;
    virtual ~ListingOrder() = default;

    // names[from, names.size()) have been read; names holds every name read before
    // them too, and is valid only during the call.
    virtual void read(const NameList& names, std::size_t from) = 0;
    // The listing is whole, names all of it (what read was told, and maybe more
    // after): order becomes what NameRules::inOrder, or matchingInOrder for the
    // pattern, gives for names.
    virtual void finish(const NameList& names, std::vector<std::uint32_t>& order) = 0;
};

class NameRules {
public:
    virtual ~NameRules() = default;

    // The name decoded from the system's file-name encoding into UTF-8, nothing else
    // changed (controls stay as they are).
    [[nodiscard]] virtual std::string decodedName(NameList::View name) const = 0;
    // The path likewise, with the system's own separators.
    [[nodiscard]] virtual std::string decodedPath(const std::filesystem::path& path) const = 0;

    // The indexes of all names, in the order the lists show them (by name without
    // regard to case), into order: the caller keeps it from one listing to the next,
    // so its storage is used again.
    //   inOrder({"b", "a", "C"}) == {1, 0, 2}
    virtual void inOrder(const NameList& names, std::vector<std::uint32_t>& order) const = 0;
    // The indexes of the names that match the file list's pattern, in that order, into
    // order likewise. The pattern rules are those of Windows (see qt/wildcard_match.h),
    // without regard to case.
    //   matchingInOrder({"b.cfg", "A.CFG", "c.txt"}, "*.CFG") == {1, 0}
    virtual void matchingInOrder(const NameList& names, std::string_view pattern,
                                 std::vector<std::uint32_t>& order) const = 0;

    // The order inOrder gives, and the one matchingInOrder gives for pattern, to be
    // made while a listing is read (the pattern is copied). By default they order the
    // whole listing at finish; rules whose order pays for threads order the names as
    // they come.
    [[nodiscard]] virtual std::unique_ptr<ListingOrder> listingOrder() const;
    [[nodiscard]] virtual std::unique_ptr<ListingOrder>
    matchingListingOrder(std::string_view pattern) const;
};

} // namespace vellicor
