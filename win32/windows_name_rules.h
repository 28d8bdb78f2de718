#pragma once

#include "form/name_rules.h"

namespace vellicor::win32 {

// The Win32 API's rules on names, as Explorer applies them: names decode from
// UTF-16, order as Explorer orders them (StrCmpLogicalW: without regard to case,
// digits by their value), and match the file list's pattern by PathMatchSpecW.
//   inOrder({"b", "a10", "A9"}) == {2, 1, 0}
class WindowsNameRules final : public NameRules {
public:
    WindowsNameRules() = default;

    [[nodiscard]] std::string decodedName(NameList::View name) const override;
    [[nodiscard]] std::string decodedPath(const std::filesystem::path& path) const override;
    void inOrder(const NameList& names, std::vector<std::uint32_t>& order) const override;
    void matchingInOrder(const NameList& names, std::string_view pattern,
                         std::vector<std::uint32_t>& order) const override;
    // Ordered while the listing is read, on worker threads, as the names come: little
    // more than the tail and the last merge is left when it ends. A listing told of no
    // names before its end is ordered as inOrder orders it.
    [[nodiscard]] std::unique_ptr<ListingOrder> listingOrder() const override;
    [[nodiscard]] std::unique_ptr<ListingOrder>
    matchingListingOrder(std::string_view pattern) const override;
};

} // namespace vellicor::win32
