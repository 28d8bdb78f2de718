#include "win32/windows_name_rules.h"

#include "win32/wide_text.h"

#include <algorithm>
#include <numeric>
#include <shlwapi.h>
#include <windows.h>

namespace vellicor::win32 {

namespace {

// Explorer's order; names equal to it (Windows' own file systems hold no two names
// that differ only in case, but a case-sensitive folder may) by their code units.
bool comesBefore(const std::wstring& left, const std::wstring& right) {
    const int order = StrCmpLogicalW(left.c_str(), right.c_str());
    return order != 0 ? order < 0 : left < right;
}

std::vector<std::size_t> ordered(const NameList& names, std::vector<std::size_t> indexes) {
    // The calls want terminated strings: each name is copied once, not at every comparison.
    std::vector<std::wstring> copies(names.size());
    for (const std::size_t index : indexes) {
        copies[index] = std::wstring(names[index]);
    }
    std::stable_sort(indexes.begin(), indexes.end(), [&](std::size_t left, std::size_t right) {
        return comesBefore(copies[left], copies[right]);
    });
    return indexes;
}

} // namespace

std::string WindowsNameRules::decodedName(NameList::View name) const {
    return narrow(name);
}

std::string WindowsNameRules::decodedPath(const std::filesystem::path& path) const {
    std::filesystem::path shown = path;
    shown.make_preferred();
    return narrow(shown.native());
}

std::vector<std::size_t> WindowsNameRules::inOrder(const NameList& names) const {
    std::vector<std::size_t> indexes(names.size());
    std::iota(indexes.begin(), indexes.end(), std::size_t{0});
    return ordered(names, std::move(indexes));
}

std::vector<std::size_t> WindowsNameRules::matchingInOrder(const NameList& names,
                                                           std::string_view pattern) const {
    const std::wstring wildcard = widen(pattern);
    std::vector<std::size_t> indexes;
    std::wstring name;
    for (std::size_t index = 0; index < names.size(); ++index) {
        name.assign(names[index]);
        if (PathMatchSpecW(name.c_str(), wildcard.c_str()) != FALSE) {
            indexes.push_back(index);
        }
    }
    return ordered(names, std::move(indexes));
}

} // namespace vellicor::win32
