#pragma once

#include "form/name_rules.h"
#include "qt/name_order.h"

#include <QString>

#include <memory>
#include <string_view>

namespace vellicor {

// Qt's rules on names for the form: names decoded as QFile::decodeName does (on
// Windows from UTF-16), ordered as QString::compare(..., Qt::CaseInsensitive) orders
// them (see caseInsensitiveOrder), matched with Qt's case folding (see
// WildcardPattern). Not for use from two threads at once: it keeps the sort's buffers.
class QtNameRules final : public NameRules {
public:
    [[nodiscard]] std::string decodedName(NameList::View name) const override;
    [[nodiscard]] std::string decodedPath(const std::filesystem::path& path) const override;
    void inOrder(const NameList& names, std::vector<std::uint32_t>& order) const override;
    void matchingInOrder(const NameList& names, std::string_view pattern,
                         std::vector<std::uint32_t>& order) const override;
    // Orders an ASCII listing of more than 16,384 names as it is read (see
    // AsciiOrderWhileRead); any other is ordered whole at the end, as inOrder and
    // matchingInOrder order it. Each order made is used on one thread; its finish may
    // order through these rules' buffers.
    [[nodiscard]] std::unique_ptr<ListingOrder> listingOrder() const override;
    [[nodiscard]] std::unique_ptr<ListingOrder>
    matchingListingOrder(std::string_view pattern) const override;

private:
    // The sort's buffers, kept from one listing to the next.
    mutable NameOrder order_;
};

// A form text as Qt shows it.
[[nodiscard]] inline QString toQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace vellicor
