#pragma once

#include "form/name_rules.h"

namespace vellicor::test {

// Name rules for the form's tests, without a toolkit: names decode as UTF-8 (UTF-16
// on Windows), compare with ASCII letters folded (names equal so by their bytes), and match "*" and
// "?" patterns as the filters use them ("*.*" matches every name). The front ends bring their
// system's own.
class PlainNameRules final : public NameRules {
public:
    [[nodiscard]] std::string decodedName(NameList::View name) const override;
    [[nodiscard]] std::string decodedPath(const std::filesystem::path& path) const override;
    void inOrder(const NameList& names, std::vector<std::uint32_t>& order) const override;
    void matchingInOrder(const NameList& names, std::string_view pattern,
                         std::vector<std::uint32_t>& order) const override;
};

} // namespace vellicor::test
