// The Windows program's sort of a listing while it is read, which is plain C++, natively
// too, where the sanitizers watch its threads: the order one std::stable_sort gives, ties
// included, whatever the batches, the threads and the pieces, and when any of its
// allocations fails (the program's operator new is replaced here,
// support/failing_allocations.h), a thread's start among them.
#include "support/failing_allocations.h"
#include "win32/incremental_stable_sort.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <numeric>
#include <optional>
#include <random>
#include <thread>
#include <vector>

namespace {

using vellicor::test::failingAllocations;

// Keys with many ties, so that a sort that moves equal items apart shows.
std::vector<unsigned> tiedKeys(std::size_t count, std::size_t distinct) {
    std::mt19937 random(20261226);
    std::vector<unsigned> keys(count);
    for (unsigned& key : keys) {
        key = static_cast<unsigned>(random() % distinct);
    }
    return keys;
}

struct KeyLess {
    const std::vector<unsigned>* keys;
    bool operator()(std::uint32_t left, std::uint32_t right) const {
        return (*keys)[left] < (*keys)[right];
    }
};

using Keep = std::function<bool(std::uint32_t)>;
using Sort = vellicor::win32::IncrementalStableSort<std::uint32_t, KeyLess, Keep>;

bool keepAll(std::uint32_t /*item*/) {
    return true;
}

std::vector<std::uint32_t> stablySorted(const std::vector<unsigned>& keys, const Keep& keep) {
    std::vector<std::uint32_t> items;
    for (std::uint32_t item = 0; item < keys.size(); ++item) {
        if (keep(item)) {
            items.push_back(item);
        }
    }
    std::stable_sort(items.begin(), items.end(), KeyLess{&keys});
    return items;
}

// The items 0..count-1 in batches of the sizes given, over and over, while a whole
// one is left; the rest is the tail.
struct Batches {
    std::vector<std::uint32_t> items;
    std::vector<std::size_t> bounds{0};
};

Batches batched(std::size_t count, const std::vector<std::size_t>& sizes) {
    Batches batches;
    batches.items.resize(count);
    std::iota(batches.items.begin(), batches.items.end(), std::uint32_t{0});
    for (std::size_t next = 0; batches.bounds.back() + sizes[next] <= count;
         next = (next + 1) % sizes.size()) {
        batches.bounds.push_back(batches.bounds.back() + sizes[next]);
        if (sizes[next] == 0 && sizes.size() == 1) {
            break;
        }
    }
    return batches;
}

void addBatches(Sort& sort, const Batches& batches) {
    for (std::size_t batch = 0; batch + 1 < batches.bounds.size(); ++batch) {
        sort.add(batches.items.data() + batches.bounds[batch],
                 batches.bounds[batch + 1] - batches.bounds[batch]);
    }
}

void finish(Sort& sort, const Batches& batches, std::vector<std::uint32_t>& sorted) {
    const std::size_t told = batches.bounds.back();
    sort.finish(batches.items.data() + told, batches.items.size() - told, sorted);
}

struct OrderRow {
    const char* name;
    std::size_t count;
    std::size_t distinct;
    std::vector<std::size_t> batches;
    unsigned threads;
    Sort::Pieces pieces;
    Keep keep;
};

std::vector<OrderRow> orderRows() {
    const Sort::Pieces standard;
    const Sort::Pieces tiny{3, 5};
    const auto everyThird = [](std::uint32_t item) {
        return item % 3 != 0;
    };
    const auto firstHalf = [](std::uint32_t item) {
        return item < 6000;
    };
    return {
        {"nothing at all", 0, 1, {4096}, 8, standard, keepAll},
        {"one item, at finish", 1, 1, {4096}, 8, standard, keepAll},
        {"no batch: the whole listing at finish", 3000, 300, {4096}, 8, standard, keepAll},
        {"one batch, no tail", 4096, 500, {4096}, 8, standard, keepAll},
        {"one batch and one item", 4097, 500, {4096}, 8, standard, keepAll},
        {"one item short of two batches", 8191, 900, {4096}, 8, standard, keepAll},
        {"two batches, no tail", 8192, 900, {4096}, 15, standard, keepAll},
        {"many batches on the cores of a large machine",
         100000,
         9000,
         {4096},
         15,
         standard,
         keepAll},
        {"batches around the size the reader hands over",
         30011,
         2000,
         {4095, 4097, 4096, 8192},
         6,
         standard,
         keepAll},
        {"batches of one item and of none", 1000, 50, {1, 0, 2}, 4, standard, keepAll},
        {"pieces of three items and merges of five", 20000, 1500, {4096}, 4, tiny, keepAll},
        {"pieces of one item", 700, 40, {64}, 3, {1, 1}, keepAll},
        {"every item equal to every other", 12000, 1, {4096}, 8, standard, keepAll},
        {"every third dropped", 20000, 1500, {4096}, 8, tiny, everyThird},
        {"every item dropped",
         9000,
         100,
         {4096},
         8,
         standard,
         [](std::uint32_t /*item*/) {
             return false;
         }},
        {"the later batches all dropped", 16000, 700, {4096}, 5, {100, 300}, firstHalf},
        {"two threads", 13000, 800, {4096}, 2, {500, 700}, keepAll},
        {"the calling thread alone", 13000, 800, {4096}, 1, {500, 700}, keepAll},
        {"no thread asked for", 5000, 300, {4096}, 0, standard, keepAll},
    };
}

} // namespace

TEST(IncrementalStableSort, ordersAsOneStableSort) {
    for (const OrderRow& row : orderRows()) {
        const std::vector<unsigned> keys = tiedKeys(row.count, row.distinct);
        const Batches batches = batched(row.count, row.batches);
        std::vector<std::uint32_t> sorted(5, 99);
        Sort sort(KeyLess{&keys}, row.keep, row.threads, row.pieces);
        addBatches(sort, batches);
        finish(sort, batches, sorted);
        EXPECT_TRUE(sorted == stablySorted(keys, row.keep)) << row.name;
    }
}

// Destroyed while its work is queued, as a failed listing leaves it: it returns, and
// nothing of it runs after.
TEST(IncrementalStableSort, endsEveryThreadWhenDestroyedUnfinished) {
    for (const unsigned threads : {1U, 2U, 8U, 15U}) {
        const std::vector<unsigned> keys = tiedKeys(60000, 4000);
        std::atomic<bool> isDestroyed{false};
        std::atomic<long> callsAfter{0};
        const Keep keep = [&](std::uint32_t /*item*/) {
            if (isDestroyed.load()) {
                ++callsAfter;
            }
            return true;
        };
        const Batches batches = batched(keys.size(), {4096});
        {
            Sort sort(KeyLess{&keys}, keep, threads, {256, 512});
            addBatches(sort, batches);
        }
        isDestroyed = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(callsAfter.load(), 0) << threads << " threads";
    }
    // And with nothing added.
    const std::vector<unsigned> keys;
    const Sort sort(KeyLess{&keys}, keepAll, 8);
}

// Each allocation of a sort failed in turn: a piece's copy, a merge's buffer, a worker's
// start. The sort either throws bad_alloc from add or finish, or gives the same order;
// a failure on a worker's side is taken up (a worker or a background merge fewer, and
// finish gathers the runs into the caller's buffer when its own merge's buffer fails).
TEST(IncrementalStableSort, ordersAsOneStableSortWhenMemoryFails) {
    for (const unsigned threads : {1U, 2U, 8U}) {
        const std::vector<unsigned> keys = tiedKeys(9000, 700);
        const Batches batches = batched(keys.size(), {2048});
        const std::vector<std::uint32_t> expected = stablySorted(keys, keepAll);
        const Sort::Pieces pieces{512, 700};
        std::vector<std::uint32_t> sorted;
        sorted.reserve(keys.size());
        failingAllocations.made = 0;
        {
            Sort sort(KeyLess{&keys}, keepAll, threads, pieces);
            addBatches(sort, batches);
            finish(sort, batches, sorted);
        }
        const long allocations = failingAllocations.made;
        ASSERT_GT(allocations, 10);
        long absorbed = 0;
        for (long succeeding = 0; succeeding <= allocations + 5; ++succeeding) {
            sorted.clear();
            sorted.reserve(keys.size());
            sorted.push_back(99);
            bool hasThrown = false;
            long made = 0;
            failingAllocations.made = 0;
            failingAllocations.allowed = succeeding;
            try {
                Sort sort(KeyLess{&keys}, keepAll, threads, pieces);
                addBatches(sort, batches);
                finish(sort, batches, sorted);
            } catch (const std::bad_alloc&) {
                hasThrown = true;
            }
            failingAllocations.allowed = -1;
            made = failingAllocations.made;
            if (!hasThrown) {
                EXPECT_TRUE(sorted == expected)
                    << threads << " threads, allocations failing from the " << succeeding
                    << "th on";
                absorbed += made > succeeding ? 1 : 0;
            }
        }
        // Some failures were taken up without a throw: a worker or a merge fewer.
        EXPECT_GT(absorbed, 0) << threads << " threads";
    }
}
