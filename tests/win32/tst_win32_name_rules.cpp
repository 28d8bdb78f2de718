#include "win32/windows_name_rules.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <shlwapi.h>
#include <string>
#include <string_view>
#include <vector>
#include <windows.h>

namespace {

using vellicor::NameList;
using vellicor::win32::WindowsNameRules;
using Names = std::vector<std::wstring>;

NameList listing(const Names& names) {
    NameList list;
    for (const std::wstring& name : names) {
        list.add(name);
    }
    return list;
}

Names shown(const NameList& list, const std::vector<std::uint32_t>& rows) {
    Names names;
    for (const std::uint32_t row : rows) {
        names.emplace_back(list[row]);
    }
    return names;
}

// The rules' orders, each written into a buffer of a longer listing's stale entries,
// as the form keeps its rows from one listing to the next.
std::vector<std::uint32_t> inOrder(const WindowsNameRules& rules, const NameList& list) {
    std::vector<std::uint32_t> order(20, 99);
    rules.inOrder(list, order);
    return order;
}

std::vector<std::uint32_t> matchingInOrder(const WindowsNameRules& rules, const NameList& list,
                                           std::string_view pattern) {
    std::vector<std::uint32_t> order(20, 99);
    rules.matchingInOrder(list, pattern, order);
    return order;
}

struct OrderRow {
    const char* name;
    Names names;
    Names expected;
};

TEST(WindowsNameRules, ordersAsExplorerThenByCodeUnits) {
    const std::vector<OrderRow> rows{
        {"digits by their value", {L"b", L"a10", L"A9"}, {L"A9", L"a10", L"b"}},
        {"case ignored, then code units",
         {L"panel.cfg", L"Panel.cfg", L"PANEL.CFG"},
         {L"PANEL.CFG", L"Panel.cfg", L"panel.cfg"}},
        {"the first name and the last", {L"z", L"m", L"a"}, {L"a", L"m", L"z"}},
        {"names of one letter and long ones",
         {L"gauge10.bmp", L"g", L"gauge2.bmp", L"aircraft.cfg"},
         {L"aircraft.cfg", L"g", L"gauge2.bmp", L"gauge10.bmp"}},
        {"an empty listing", {}, {}},
    };
    const WindowsNameRules rules;
    for (const OrderRow& row : rows) {
        const NameList list = listing(row.names);
        EXPECT_EQ(shown(list, inOrder(rules, list)), row.expected) << row.name;
    }
}

// Every filter's pattern, and more, against what PathMatchSpecW itself says of each
// name: the shortcuts for patterns that take every name must agree with it.
TEST(WindowsNameRules, matchesAsPathMatchSpecDoes) {
    const Names names{L"panel.cfg",    L"PANEL.CFG", L"noext", L"trailing.",
                      L".hidden",      L"..dots",    L"a.b.c", L"x.cfg.bak",
                      L"aircraft.cfg", L"a10",       L"A9",    L"panel.cfgx"};
    const NameList list = listing(names);
    const WindowsNameRules rules;
    for (const char* pattern :
         {"PANEL.CFG", "*.CFG", "*.*", "*", "*.cfg", "panel.cfg", "*.bak", "?9"}) {
        const std::wstring wildcard(pattern, pattern + std::char_traits<char>::length(pattern));
        Names matching;
        for (const std::wstring& name : names) {
            if (PathMatchSpecW(name.c_str(), wildcard.c_str()) != FALSE) {
                matching.push_back(name);
            }
        }
        const NameList matched = listing(matching);
        EXPECT_EQ(shown(list, matchingInOrder(rules, list, pattern)),
                  shown(matched, inOrder(rules, matched)))
            << pattern;
    }
    EXPECT_EQ(shown(list, matchingInOrder(rules, list, "*.*")).size(), names.size());
}

} // namespace
