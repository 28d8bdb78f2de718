#pragma once

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace vellicor::win32 {

// Sorts items exactly as std::stable_sort(items.begin(), items.end(), less) does, ties
// included, on up to `threads` threads: each sorts a chunk, then the runs are merged
// in pairs, every merge cut at its output's co-ranks so that all threads share each
// round, the last one too. Every thread has ended when it returns; a thread that
// cannot be started leaves its share to the others, and when the scratch buffer
// cannot be had the sort runs on the calling thread alone. `less` must be safe to
// call from several threads at once.
//   parallelStableSort(items, less, 8) == std::stable_sort(..., less)
template <class Less>
void parallelStableSort(std::vector<std::uint32_t>& items, const Less& less, unsigned threads);

namespace parallel_sort_detail {

// One thread's piece of a round: sort items [begin, end) in place, or merge the runs
// [begin, middle) and [middle, end) of the round's input into the output's places
// [begin + outBegin, begin + outEnd). A run with no partner is a merge with an empty
// second run, a copy.
struct Step {
    bool isSort = false;
    std::size_t begin = 0;
    std::size_t middle = 0;
    std::size_t end = 0;
    std::size_t outBegin = 0;
    std::size_t outEnd = 0;
};

using Round = std::vector<Step>;

// The rounds for `count` items in `chunks` chunks on `threads` threads, from the chunk
// sorts to the last merge.
std::vector<Round> plannedRounds(std::size_t count, std::size_t chunks, std::size_t threads);

// How many of the first `rank` places of the stable merge of first and second come
// from first: the least i such that no element of second before the cut
// belongs after first[i]. Ties go to first, as in std::merge.
template <class Item, class Less>
std::size_t coRank(const Item* first, std::size_t firstSize, const Item* second,
                   std::size_t secondSize, std::size_t rank, const Less& less) {
    std::size_t low = rank > secondSize ? rank - secondSize : 0;
    std::size_t high = std::min(rank, firstSize);
    while (low < high) {
        const std::size_t taken = low + (high - low) / 2;
        const std::size_t fromSecond = rank - taken;
        if (fromSecond == 0 || less(second[fromSecond - 1], first[taken])) {
            high = taken;
        } else {
            low = taken + 1;
        }
    }
    return low;
}

template <class Less>
void runStep(const Step& step, std::uint32_t* input, std::uint32_t* output, const Less& less) {
    if (step.isSort) {
        std::stable_sort(input + step.begin, input + step.end, less);
        return;
    }
    const std::uint32_t* first = input + step.begin;
    const std::uint32_t* second = input + step.middle;
    const std::size_t firstSize = step.middle - step.begin;
    const std::size_t secondSize = step.end - step.middle;
    const std::size_t fromFirst = coRank(first, firstSize, second, secondSize, step.outBegin, less);
    const std::size_t toFirst = coRank(first, firstSize, second, secondSize, step.outEnd, less);
    std::merge(first + fromFirst, first + toFirst, second + (step.outBegin - fromFirst),
               second + (step.outEnd - toFirst), output + step.begin + step.outBegin, less);
}

// The helper threads and the calling thread take a round's steps one at a time until
// none is left; the caller waits for all of them before it posts the next round. The
// helpers end once the last round's steps are taken, and at the latest when the crew
// is destroyed, which joins them.
template <class Less> class Crew {
public:
    Crew(std::uint32_t* first, std::uint32_t* second, const Less& less)
        : buffers_{first, second}
        , less_(&less) {}
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;
    Crew(Crew&&) = delete;
    Crew& operator=(Crew&&) = delete;
    ~Crew() {
        {
            const std::lock_guard lock(mutex_);
            isLast_ = true;
            size_ = next_;
        }
        posted_.notify_all();
        for (std::thread& helper : helpers_) {
            helper.join();
        }
    }

    // Posts a round, reading buffer `input` and writing the other, and takes part in
    // it until all of its steps are done. The first round's helpers start within it,
    // so that they work while the next ones are being started.
    void run(const Round& round, int input, bool isLast, std::size_t helperCount) {
        {
            const std::lock_guard lock(mutex_);
            round_ = &round;
            size_ = round.size();
            input_ = input;
            next_ = 0;
            done_ = 0;
            isLast_ = isLast;
        }
        posted_.notify_all();
        startHelpers(helperCount);
        while (takeAndRun()) {
        }
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [&] { return done_ == size_; });
    }

private:
    void startHelpers(std::size_t count) {
        try {
            helpers_.reserve(count);
            while (helpers_.size() < count) {
                helpers_.emplace_back([this] { serve(); });
            }
        } catch (const std::system_error&) {
            // Fewer threads: the others take the steps this one would have.
        } catch (const std::bad_alloc&) {
        }
    }

    void serve() {
        while (true) {
            {
                std::unique_lock lock(mutex_);
                posted_.wait(lock, [&] { return isLast_ || hasStep(); });
                if (!hasStep()) {
                    return;
                }
            }
            takeAndRun();
        }
    }

    [[nodiscard]] bool hasStep() const { return next_ < size_; }

    bool takeAndRun() {
        Step step;
        int input = 0;
        {
            const std::lock_guard lock(mutex_);
            if (!hasStep()) {
                return false;
            }
            step = (*round_)[next_++];
            input = input_;
        }
        runStep(step, buffers_[input], buffers_[1 - input], *less_);
        bool isRoundDone = false;
        {
            const std::lock_guard lock(mutex_);
            isRoundDone = ++done_ == size_;
        }
        if (isRoundDone) {
            finished_.notify_one();
        }
        return true;
    }

    std::array<std::uint32_t*, 2> buffers_;
    const Less* less_;
    std::vector<std::thread> helpers_;
    std::mutex mutex_;
    std::condition_variable posted_;
    std::condition_variable finished_;
    const Round* round_ = nullptr;
    std::size_t size_ = 0;
    int input_ = 0;
    std::size_t next_ = 0;
    std::size_t done_ = 0;
    bool isLast_ = false;
};

} // namespace parallel_sort_detail

template <class Less>
void parallelStableSort(std::vector<std::uint32_t>& items, const Less& less, unsigned threads) {
    using namespace parallel_sort_detail;
    const std::size_t count = items.size();
    if (threads < 2 || count < 2 * static_cast<std::size_t>(threads)) {
        std::stable_sort(items.begin(), items.end(), less);
        return;
    }
    std::vector<std::uint32_t> scratch;
    std::vector<Round> rounds;
    try {
        scratch.resize(count);
        rounds = plannedRounds(count, threads, threads);
    } catch (const std::bad_alloc&) {
        std::stable_sort(items.begin(), items.end(), less);
        return;
    }
    // The chunk sorts work in place; each merge round reads one buffer and writes
    // the other, so a round's input stays whole until it is done.
    int input = 0;
    try {
        Crew<Less> crew(items.data(), scratch.data(), less);
        for (std::size_t round = 0; round < rounds.size(); ++round) {
            crew.run(rounds[round], input, round + 1 == rounds.size(), threads - 1);
            if (!rounds[round].front().isSort) {
                input = 1 - input;
            }
        }
    } catch (const std::system_error&) {
        // Every state between rounds keeps equal items in their first order, so
        // sorting it stably from there gives the same order.
        if (input == 1) {
            std::copy(scratch.begin(), scratch.end(), items.begin());
        }
        std::stable_sort(items.begin(), items.end(), less);
        return;
    }
    if (input == 1) {
        std::copy(scratch.begin(), scratch.end(), items.begin());
    }
}

} // namespace vellicor::win32
