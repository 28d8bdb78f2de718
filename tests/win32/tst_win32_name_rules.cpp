#include "win32/parallel_stable_sort.h"
#include "win32/windows_name_rules.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <numeric>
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

// Where two orders first part, for a message that does not print 20,000 numbers.
std::size_t firstDifference(const std::vector<std::uint32_t>& got,
                            const std::vector<std::uint32_t>& expected) {
    if (got.size() != expected.size()) {
        return std::min(got.size(), expected.size());
    }
    return static_cast<std::size_t>(std::mismatch(got.begin(), got.end(), expected.begin()).first -
                                    got.begin());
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

// Spellings that StrCmpLogicalW calls equal: case, and digits of the same value.
const Names equalSpellings{L"a1", L"A1", L"a01", L"a001", L"A01"};

// Names of a large listing, by their place in it.
struct ManyNamesRow {
    const char* name;
    std::size_t count;
    unsigned threads;
    std::function<std::wstring(std::size_t)> nameAt;
};

std::wstring tiedName(std::size_t index) {
    // Ties, and the same names in every chunk: a spelling of one of 37 stems.
    const std::wstring stem = index % 3 == 0 ? L"gauge" : L"Gauge";
    return stem + std::to_wstring(index * 7 % 37) + L"_" + equalSpellings[index % 5];
}

std::vector<ManyNamesRow> manyNamesRows() {
    return {
        {"ties everywhere, on the cores of a large machine", 20000, 15, tiedName},
        {"ties, sixteen chunks of about 300 names", 5003, 16, tiedName},
        {"ties, an odd number of chunks", 9001, 3, tiedName},
        {"every name equal to every other", 6000, 8,
         [](std::size_t index) {
             return equalSpellings[index % 5];
         }},
        {"in order already", 8192, 4,
         [](std::size_t index) {
             return L"n" + std::to_wstring(index);
         }},
        {"in reverse order, with ties", 8192, 6,
         [](std::size_t index) {
             return L"n" + std::to_wstring((8192 - index) / 2) + (index % 2 == 0 ? L"a" : L"A");
         }},
        {"two names a chunk", 14, 7, tiedName},
        // Around the size from which the rules order a listing on several threads.
        {"ties, one name fewer than ordered in parallel", 4095, 4, tiedName},
        {"ties, the fewest names ordered in parallel", 4096, 4, tiedName},
        {"ties, one name more, which four chunks do not divide", 4097, 4, tiedName},
        {"one thread", 3000, 1, tiedName},
    };
}

// The threaded sort against std::stable_sort, by StrCmpLogicalW alone, so that every
// tie shows whether equal names kept their first order.
TEST(ParallelStableSort, ordersAsStableSortDoesTiesIncluded) {
    for (const ManyNamesRow& row : manyNamesRows()) {
        Names names;
        for (std::size_t index = 0; index < row.count; ++index) {
            names.push_back(row.nameAt(index));
        }
        const auto before = [&](std::uint32_t left, std::uint32_t right) {
            return StrCmpLogicalW(names[left].c_str(), names[right].c_str()) < 0;
        };
        std::vector<std::uint32_t> expected(names.size());
        std::iota(expected.begin(), expected.end(), std::uint32_t{0});
        std::vector<std::uint32_t> sorted = expected;
        std::stable_sort(expected.begin(), expected.end(), before);
        vellicor::win32::parallelStableSort(sorted, before, row.threads);
        EXPECT_TRUE(sorted == expected)
            << row.name << ": first difference at " << firstDifference(sorted, expected);
    }
}

// A listing large enough to be ordered on several threads, where the machine has them,
// in the same order as one std::stable_sort by the rules' own comparison.
TEST(WindowsNameRules, ordersALargeListingAsOneStableSort) {
    for (const ManyNamesRow& row : manyNamesRows()) {
        Names names;
        for (std::size_t index = 0; index < row.count; ++index) {
            names.push_back(row.nameAt(index));
        }
        std::vector<std::uint32_t> expected(names.size());
        std::iota(expected.begin(), expected.end(), std::uint32_t{0});
        std::stable_sort(
            expected.begin(), expected.end(), [&](std::uint32_t left, std::uint32_t right) {
                const int order = StrCmpLogicalW(names[left].c_str(), names[right].c_str());
                return order != 0 ? order < 0 : names[left] < names[right];
            });
        const NameList list = listing(names);
        const std::vector<std::uint32_t> order = inOrder(WindowsNameRules(), list);
        EXPECT_TRUE(order == expected)
            << row.name << ": first difference at " << firstDifference(order, expected);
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
