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
};

} // namespace vellicor::win32
