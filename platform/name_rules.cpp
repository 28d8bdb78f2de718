/*
 * Provides the default ListingOrder, which ignores names while they are read and leaves all the
 * work to finish, where one flag picks between the rules' inOrder and matchingInOrder.
 */
#include "platform/name_rules.h"

#include <string>
#include <utility>

namespace vellicor {

namespace {

// Waits for the whole listing, then orders it as the rules' own calls do.
class WholeListingOrder final : public ListingOrder {
public:
    WholeListingOrder(const NameRules& rules, bool allNames, std::string pattern)
        : rules_(rules)
        , allNames_(allNames)
        , pattern_(std::move(pattern)) {}

    void read(const NameList& /*names*/, std::size_t /*from*/) override {}
    void finish(const NameList& names, std::vector<std::uint32_t>& order) override {
        if (allNames_) {
            rules_.inOrder(names, order);
        } else {
            rules_.matchingInOrder(names, pattern_, order);
        }
    }

private:
    // A reference, so the NameRules object must outlive each order it hands out. The pattern is an
    // own copy, so the caller's text may go sooner.
    const NameRules& rules_;
    bool allNames_;
    std::string pattern_;
};

} // namespace

std::unique_ptr<ListingOrder> NameRules::listingOrder() const {
    return std::make_unique<WholeListingOrder>(*this, true, std::string());
}

std::unique_ptr<ListingOrder> NameRules::matchingListingOrder(std::string_view pattern) const {
    return std::make_unique<WholeListingOrder>(*this, false, std::string(pattern));
}

} // namespace vellicor
