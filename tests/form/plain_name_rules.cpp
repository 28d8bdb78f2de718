/*
 * Orders and filters name listings for the tests without any toolkit. Each name is decoded to
 * UTF-8 and its ASCII letters are folded before it is compared, and the results are indexes into
 * the caller's list, which stays untouched. Filtering sorts the whole list first and then drops
 * what the pattern refuses, so both orders agree.
 */
#include "plain_name_rules.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace vellicor::test {

namespace {

std::string folded(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// Expects both sides folded and recurses on what is left of each; "?" takes one byte, not one
// character. For "*.cfg" on "a.cfg", skip 0 fails on the dot and skip 1 matches the rest.
bool matches(std::string_view pattern, std::string_view name) {
    if (pattern.empty()) {
        return name.empty();
    }
    // Has to come before the star case, which would refuse a name without a dot such as "readme".
    if (pattern == "*.*") {
        return true;
    }
    if (pattern.front() == '*') {
        for (std::size_t skip = 0; skip <= name.size(); ++skip) {
            if (matches(pattern.substr(1), name.substr(skip))) {
                return true;
            }
        }
        return false;
    }
    return !name.empty() && (pattern.front() == '?' || pattern.front() == name.front()) &&
           matches(pattern.substr(1), name.substr(1));
}

} // namespace

std::string PlainNameRules::decodedName(NameList::View name) const {
    const std::u8string text = std::filesystem::path(name).u8string();
    return {text.begin(), text.end()};
}

std::string PlainNameRules::decodedPath(const std::filesystem::path& path) const {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

void PlainNameRules::inOrder(const NameList& names, std::vector<std::uint32_t>& order) const {
    // Names equal but for case by their bytes, as Qt's order has them.
    std::vector<std::pair<std::string, std::string>> keys;
    for (std::size_t index = 0; index < names.size(); ++index) {
        std::string name = decodedName(names[index]);
        // folded works on its own copy; the name is moved only inside emplace_back.
        keys.emplace_back(folded(name), std::move(name));
    }
    order.resize(names.size());
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    std::sort(order.begin(), order.end(),
              [&keys](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
}

void PlainNameRules::matchingInOrder(const NameList& names, std::string_view pattern,
                                     std::vector<std::uint32_t>& order) const {
    const std::string foldedPattern = folded(std::string(pattern));
    std::vector<std::uint32_t> all;
    inOrder(names, all);
    order.clear();
    for (const std::uint32_t index : all) {
        if (matches(foldedPattern, folded(decodedName(names[index])))) {
            order.push_back(index);
        }
    }
}

} // namespace vellicor::test
