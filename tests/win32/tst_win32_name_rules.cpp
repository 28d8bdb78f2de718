// The program's operator new is replaced here (support/failing_allocations.h), so that a
// test can fail an allocation of a listing's order on purpose.
#include "support/failing_allocations.h"
#include "win32/parallel_stable_sort.h"
#include "win32/windows_name_rules.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <new>
#include <numeric>
#include <optional>
#include <shlwapi.h>
#include <string>
#include <string_view>
#include <vector>
#include <windows.h>

namespace {

using vellicor::ListingOrder;
using vellicor::NameList;
using vellicor::test::failingAllocations;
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

// The order of a listing told of its names in batches of batch, each in the listing
// as it then stands (it grows, and its buffer moves, after), then finished; the
// rules' listingOrder, or their matchingListingOrder for a pattern.
std::vector<std::uint32_t> orderedWhileRead(const WindowsNameRules& rules, const Names& names,
                                            std::size_t batch, const char* pattern) {
    const std::unique_ptr<ListingOrder> order =
        pattern == nullptr ? rules.listingOrder() : rules.matchingListingOrder(pattern);
    NameList list;
    std::size_t told = 0;
    for (const std::wstring& name : names) {
        list.add(name);
        if (list.size() - told == batch) {
            order->read(list, told);
            told = list.size();
        }
    }
    std::vector<std::uint32_t> rows(20, 99);
    order->finish(list, rows);
    return rows;
}

std::vector<std::uint32_t> wholeOrder(const WindowsNameRules& rules, const NameList& list,
                                      const char* pattern) {
    return pattern == nullptr ? inOrder(rules, list) : matchingInOrder(rules, list, pattern);
}

struct ReadOrderRow {
    const char* name;
    std::size_t count;
    std::size_t batch;
    const char* pattern;
};

// The orders made while a listing is read against the rules' orders of the whole
// listing: batches as the reader hands them and of other sizes, none at all, and the
// patterns that take every name and some.
TEST(WindowsNameRules, ordersAListingWhileItIsReadAsWhenItIsWhole) {
    const std::vector<ReadOrderRow> rows{
        {"ties, the reader's batches and a tail", 20000, 4096, nullptr},
        {"ties, no tail", 8192, 4096, nullptr},
        {"a batch and one name", 4097, 4096, nullptr},
        {"no batch before the end", 4095, 4096, nullptr},
        {"an empty listing", 0, 4096, nullptr},
        {"batches of a thousand", 9001, 1000, nullptr},
        {"batches one name over the reader's", 9000, 4097, nullptr},
        {"batches of seven names", 3000, 7, nullptr},
        {"every name, by *.*", 10000, 4096, "*.*"},
        {"every name, by *", 10000, 4096, "*"},
        {"some names", 10000, 4096, "gauge1*"},
        {"some names, case ignored, batches of a thousand", 10000, 1000, "*_A0?"},
        {"no name", 9000, 4096, "*.cfg"},
    };
    const WindowsNameRules rules;
    for (const ReadOrderRow& row : rows) {
        Names names;
        for (std::size_t index = 0; index < row.count; ++index) {
            names.push_back(tiedName(index));
        }
        const std::vector<std::uint32_t> expected = wholeOrder(rules, listing(names), row.pattern);
        const std::vector<std::uint32_t> order =
            orderedWhileRead(rules, names, row.batch, row.pattern);
        EXPECT_TRUE(order == expected)
            << row.name << ": first difference at " << firstDifference(order, expected);
    }
}

// A failed listing destroys its orders unfinished, with their workers busy: every one
// has ended when it is gone, and the next listing's order is whole.
TEST(WindowsNameRules, endsAListingOrderDestroyedUnfinished) {
    const WindowsNameRules rules;
    Names names;
    for (std::size_t index = 0; index < 20000; ++index) {
        names.push_back(tiedName(index));
    }
    for (const char* pattern : {static_cast<const char*>(nullptr), "gauge1*"}) {
        NameList list;
        {
            const std::unique_ptr<ListingOrder> order =
                pattern == nullptr ? rules.listingOrder() : rules.matchingListingOrder(pattern);
            for (const std::wstring& name : names) {
                list.add(name);
                if (list.size() % 4096 == 0) {
                    order->read(list, list.size() - 4096);
                }
            }
        }
        EXPECT_TRUE(orderedWhileRead(rules, names, 4096, pattern) ==
                    wholeOrder(rules, list, pattern))
            << (pattern == nullptr ? "every name" : pattern);
    }
}

// Each of a listing order's allocations from the program's heap failed in turn (a
// worker's start, a place for a batch's copy, the sorted names; the copies and runs
// come from the order's own heap): the order is the same, made on fewer threads, on
// the calling thread, or from the whole listing at finish.
TEST(WindowsNameRules, ordersAListingWhileItIsReadWhenMemoryFails) {
    const WindowsNameRules rules;
    Names names;
    for (std::size_t index = 0; index < 1300; ++index) {
        names.push_back(tiedName(index));
    }
    // The listing as the two batches and the end find it, made before anything fails.
    const std::vector<NameList> stages{listing(Names(names.begin(), names.begin() + 500)),
                                       listing(Names(names.begin(), names.begin() + 1000)),
                                       listing(names)};
    for (const char* pattern : {static_cast<const char*>(nullptr), "gauge1*"}) {
        const std::vector<std::uint32_t> expected = wholeOrder(rules, stages.back(), pattern);
        const auto orderOnce = [&](long succeeding) {
            const std::unique_ptr<ListingOrder> order =
                pattern == nullptr ? rules.listingOrder() : rules.matchingListingOrder(pattern);
            std::vector<std::uint32_t> rows(20, 99);
            rows.reserve(names.size());
            failingAllocations.allowed = succeeding;
            order->read(stages[0], 0);
            order->read(stages[1], 500);
            order->finish(stages[2], rows);
            failingAllocations.allowed = -1;
            return rows;
        };
        failingAllocations.made = 0;
        orderOnce(-1);
        const long allocations = failingAllocations.made;
        ASSERT_GT(allocations, 10);
        for (long succeeding = 0; succeeding <= allocations; ++succeeding) {
            const std::vector<std::uint32_t> order = orderOnce(succeeding);
            EXPECT_TRUE(order == expected)
                << (pattern == nullptr ? "every name" : pattern) << ", the " << succeeding
                << "th allocation failing: first difference at "
                << firstDifference(order, expected);
        }
    }
}

} // namespace
