// The Windows program's threaded stable sort, which is plain C++, natively too, where the
// sanitizers watch it: the order std::stable_sort gives, ties included, for every size
// around its chunking and thread counts, and when any of its allocations fails. The
// program's operator new is replaced here (support/failing_allocations.h), so that a
// test can fail every allocation from the n-th on (a thread's state, the scratch, the
// plan of the rounds).
#include "support/failing_allocations.h"
#include "win32/parallel_stable_sort.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <vector>

namespace {

using vellicor::test::failingAllocations;

// Keys with many ties, so that a sort that moves equal items apart shows.
std::vector<unsigned> tiedKeys(std::size_t count) {
    std::mt19937 random(20261226);
    std::vector<unsigned> keys(count);
    for (unsigned& key : keys) {
        key = static_cast<unsigned>(random() % (count / 8 + 2));
    }
    return keys;
}

std::vector<std::uint32_t> stablySorted(const std::vector<unsigned>& keys) {
    std::vector<std::uint32_t> items(keys.size());
    std::iota(items.begin(), items.end(), std::uint32_t{0});
    std::stable_sort(items.begin(), items.end(), [&](std::uint32_t left, std::uint32_t right) {
        return keys[left] < keys[right];
    });
    return items;
}

std::vector<std::uint32_t> parallelSorted(const std::vector<unsigned>& keys, unsigned threads) {
    std::vector<std::uint32_t> items(keys.size());
    std::iota(items.begin(), items.end(), std::uint32_t{0});
    vellicor::win32::parallelStableSort(
        items, [&](std::uint32_t left, std::uint32_t right) { return keys[left] < keys[right]; },
        threads);
    return items;
}

} // namespace

// Each count against each thread count: none or one item, fewer items than two a
// thread (sorted on the calling thread), exactly two a thread, counts that the threads
// do not divide, and an odd number of chunks, whose last run waits a round unmerged.
TEST(ParallelStableSort, ordersAsStableSortForEverySize) {
    for (const unsigned threads : {0U, 1U, 2U, 3U, 4U, 5U, 7U, 8U, 15U, 16U}) {
        const std::size_t twoEach = 2 * std::size_t{threads};
        for (const std::size_t count :
             {std::size_t{0}, std::size_t{1}, std::size_t{2}, twoEach == 0 ? 0 : twoEach - 1,
              twoEach, twoEach + 1, std::size_t{97}, std::size_t{1000}, std::size_t{4095},
              std::size_t{4096}, std::size_t{4097}}) {
            const std::vector<unsigned> keys = tiedKeys(count);
            EXPECT_EQ(parallelSorted(keys, threads), stablySorted(keys))
                << count << " items on " << threads << " threads";
        }
    }
}

// Every allocation of a sort failed in turn, with all that follow it: the sort falls
// back to fewer threads or to the calling thread, and its order stays the same.
TEST(ParallelStableSort, ordersAsStableSortWhenMemoryFails) {
    for (const unsigned threads : {2U, 3U, 8U}) {
        const std::vector<unsigned> keys = tiedKeys(3001);
        const std::vector<std::uint32_t> expected = stablySorted(keys);
        std::vector<std::uint32_t> items(keys.size());
        const auto less = [&](std::uint32_t left, std::uint32_t right) {
            return keys[left] < keys[right];
        };
        failingAllocations.made = 0;
        std::iota(items.begin(), items.end(), std::uint32_t{0});
        vellicor::win32::parallelStableSort(items, less, threads);
        const long allocations = failingAllocations.made;
        ASSERT_GT(allocations, static_cast<long>(threads));
        for (long succeeding = 0; succeeding <= allocations; ++succeeding) {
            std::iota(items.begin(), items.end(), std::uint32_t{0});
            failingAllocations.allowed = succeeding;
            vellicor::win32::parallelStableSort(items, less, threads);
            failingAllocations.allowed = -1;
            EXPECT_EQ(items, expected)
                << threads << " threads, allocations failing from the " << succeeding << "th on";
        }
    }
}
