#pragma once

#include "form/name_rules.h"

#include <QString>

#include <string_view>

namespace vellicor {

// Qt's rules on names for the form: names decoded as QFile::decodeName does (on
// Windows from UTF-16), ordered as QString::compare(..., Qt::CaseInsensitive) orders
// them (see caseInsensitiveOrder), matched with Qt's case folding (see
// WildcardPattern).
class QtNameRules final : public NameRules {
public:
    [[nodiscard]] std::string decodedName(NameList::View name) const override;
    [[nodiscard]] std::string decodedPath(const std::filesystem::path& path) const override;
    [[nodiscard]] std::vector<std::size_t> inOrder(const NameList& names) const override;
    [[nodiscard]] std::vector<std::size_t> matchingInOrder(const NameList& names,
                                                           std::string_view pattern) const override;
};

// A form text as Qt shows it.
[[nodiscard]] inline QString toQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace vellicor
