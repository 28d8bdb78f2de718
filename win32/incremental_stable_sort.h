#pragma once

#include "win32/parallel_stable_sort.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace vellicor::win32 {

// Sorts items that come in batches while they come, so that little is left to do when
// the last has come: each batch is cut into pieces that worker threads sort (dropping
// the items keep refuses), and sorted runs are merged in the background as a binary
// counter pairs them, and with a neighbour up to twice their size; finish sorts the
// tail on every thread and merges what remains, each merge cut at its output's
// co-ranks so that all threads share it. The result is exactly one std::stable_sort's
// of the kept items in the order they were added.
//
// add copies the items and never waits for the workers. Beside the calling thread at
// most threads - 1 workers run. A worker that cannot be started, or a merge's buffer
// that cannot be had, leaves its work to finish, which does it on the calling thread and
// whatever workers there are. Every thread has ended when finish returns or throws and
// when the sort is destroyed, finished or not. less and keep are called from several
// threads at once.
//   IncrementalStableSort sort(less, keep, 8);
//   sort.add(a.data(), a.size());
//   sort.add(b.data(), b.size());
//   sort.finish(tail.data(), tail.size(), sorted);
//   // sorted == the kept items of a, b and tail, std::stable_sort'ed by less
template <class Item, class Less, class Keep, class Allocator = std::allocator<Item>>
class IncrementalStableSort {
public:
    // How many of a batch's items a worker sorts at a time, and how many of a merge's
    // output items one thread makes.
    struct Pieces {
        std::size_t sorted = 1024;
        std::size_t merged = 2048;
    };

    // The sort's own copies and runs are had from allocator.
    IncrementalStableSort(Less less, Keep keep, unsigned threads, Pieces pieces = {},
                          const Allocator& allocator = Allocator())
        : allocator_(allocator)
        , less_(std::move(less))
        , keep_(std::move(keep))
        , sortPiece_(std::max<std::size_t>(pieces.sorted, 1))
        , mergePiece_(std::max<std::size_t>(pieces.merged, 1))
        , runs_(RunAllocator(allocator)) {
        // Reserved, so that keeping a started worker cannot fail.
        try {
            workers_.reserve(threads > 1 ? threads - 1 : 0);
            maxWorkers_ = threads > 1 ? threads - 1 : 0;
        } catch (const std::bad_alloc&) {
        }
    }
    IncrementalStableSort(const IncrementalStableSort&) = delete;
    IncrementalStableSort& operator=(const IncrementalStableSort&) = delete;
    IncrementalStableSort(IncrementalStableSort&&) = delete;
    IncrementalStableSort& operator=(IncrementalStableSort&&) = delete;
    ~IncrementalStableSort() { stop(); }

    // The next count items, in their order. Throws bad_alloc, having taken none of them,
    // when they cannot be copied.
    void add(const Item* items, std::size_t count) { addPieces(items, count, sortPiece_, false); }

    // The last count items; sorted becomes the result. Call it once, after the last add.
    // Throws bad_alloc when the tail cannot be copied, or when no merge buffer can be had
    // and sorted cannot grow to hold every item.
    void finish(const Item* tail, std::size_t count, std::vector<Item>& sorted) {
        const Stopper stopper(*this);
        // The tail is shared among all threads.
        const std::size_t share =
            std::clamp<std::size_t>((count + maxWorkers_) / (maxWorkers_ + 1), 1, sortPiece_);
        addPieces(tail, count, share, true);
        std::unique_lock lock(mutex_);
        drain(lock);
        isFinalPhase_ = true;
        while (runs_.size() > 1) {
            // The smallest neighbours first, which keeps the items' moves few.
            RunIterator left = runs_.begin();
            for (RunIterator run = runs_.begin(); std::next(run) != runs_.end(); ++run) {
                if (pairSize(run) < pairSize(left)) {
                    left = run;
                }
            }
            const RunIterator right = std::next(left);
            const std::size_t total = pairSize(left);
            lock.unlock();
            Items merged(allocator_);
            const bool hasBuffer = isResized(merged, total);
            lock.lock();
            if (!hasBuffer) {
                gather(sorted);
                return;
            }
            // The workers that find nothing to do once the last merge is posted end at
            // once, rather than all at the end.
            isWindingDown_ = runs_.size() == 2;
            startMerge(left, right, std::move(merged));
            wake(lock, true);
            drain(lock);
        }
        if (runs_.empty()) {
            sorted.clear();
        } else {
            sorted.assign(runs_.front().items.begin(), runs_.front().items.end());
        }
    }

private:
    using Items = std::vector<Item, Allocator>;
    struct Run;
    using RunAllocator = typename std::allocator_traits<Allocator>::template rebind_alloc<Run>;

    // queued: to be sorted; claimed: to be merged with its buddy, once the buffer is had.
    enum class State { queued, sorting, ready, claimed, merging };

    // A share of a merge gallops through the larger run where the other has this many
    // times fewer items.
    static constexpr std::size_t gallopRatio = 8;
    static constexpr std::size_t idleRatio = 32;
    static constexpr int spinLimit = 20000;

    // Whether items could be given count items: a merge without its buffer is left to
    // the others and to finish.
    static bool isResized(Items& items, std::size_t count) {
        try {
            items.resize(count);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    // A stretch of the added items, pieces [first, first + 2^level) while merged with its
    // buddies (isFree once merged by size instead): sorted once ready, or being made
    // from left and right by shares.
    struct Run {
        std::size_t first = 0;
        unsigned level = 0;
        bool isFree = false;
        State state = State::queued;
        // Its background merge's buffer could not be had: finish merges it.
        bool isStuck = false;
        explicit Run(const Allocator& allocator)
            : items(allocator)
            , left(allocator)
            , right(allocator) {}

        Items items;
        Items left;
        Items right;
        std::size_t shares = 0;
        std::size_t sharesTaken = 0;
        std::size_t sharesDone = 0;
        typename std::list<Run, RunAllocator>::iterator self;
        Run* nextTask = nullptr;
    };
    using Runs = std::list<Run, RunAllocator>;
    using RunIterator = typename Runs::iterator;

    struct Task {
        Run* run = nullptr;
        bool isSort = false;
        std::size_t share = 0;
    };

    class Stopper {
    public:
        explicit Stopper(IncrementalStableSort& sort)
            : sort_(sort) {}
        Stopper(const Stopper&) = delete;
        Stopper& operator=(const Stopper&) = delete;
        Stopper(Stopper&&) = delete;
        Stopper& operator=(Stopper&&) = delete;
        ~Stopper() { sort_.stop(); }

    private:
        IncrementalStableSort& sort_;
    };

    static std::size_t pairSize(RunIterator left) {
        return left->items.size() + std::next(left)->items.size();
    }

    void addPieces(const Item* items, std::size_t count, std::size_t pieceSize, bool mayStartMany) {
        if (count == 0) {
            return;
        }
        // Copied before the lock, and kept apart until every copy is made.
        Runs pieces{RunAllocator(allocator_)};
        for (std::size_t begin = 0; begin < count; begin += pieceSize) {
            Run& piece = pieces.emplace_back(allocator_);
            piece.items.assign(items + begin, items + std::min(count, begin + pieceSize));
        }
        std::unique_lock lock(mutex_);
        // Splicing keeps the iterators, which then point into runs_.
        for (RunIterator piece = pieces.begin(); piece != pieces.end(); ++piece) {
            piece->first = nextPiece_++;
            piece->self = piece;
            post(*piece);
        }
        runs_.splice(runs_.end(), pieces);
        // The reading thread starts the first worker only: the workers start the rest as
        // the work calls for them, so that add stays cheap.
        wake(lock, mayStartMany);
    }

    void post(Run& run) {
        ++changes_;
        run.nextTask = nullptr;
        if (tail_ != nullptr) {
            tail_->nextTask = &run;
        } else {
            head_ = &run;
        }
        tail_ = &run;
    }

    // Lock held. The task counts as running from here, though its thread may start a
    // worker before it runs it.
    Task take() {
        ++busy_;
        Run& run = *head_;
        Task task{&run, run.state == State::queued, 0};
        bool isTaken = true;
        if (task.isSort) {
            run.state = State::sorting;
        } else {
            task.share = run.sharesTaken++;
            isTaken = run.sharesTaken == run.shares;
        }
        if (isTaken) {
            head_ = run.nextTask;
            if (head_ == nullptr) {
                tail_ = nullptr;
            }
        }
        return task;
    }

    // Unlocked: a task owns its run's items (a sort) or its share of them (a merge).
    void execute(const Task& task) {
        Run& run = *task.run;
        if (task.isSort) {
            run.items.erase(std::remove_if(run.items.begin(), run.items.end(),
                                           [&](const Item& item) { return !keep_(item); }),
                            run.items.end());
            std::stable_sort(run.items.begin(), run.items.end(), less_);
            return;
        }
        const std::size_t total = run.items.size();
        const std::size_t outBegin = total * task.share / run.shares;
        const std::size_t outEnd = total * (task.share + 1) / run.shares;
        const Item* first = run.left.data();
        const Item* second = run.right.data();
        const std::size_t firstSize = run.left.size();
        const std::size_t secondSize = run.right.size();
        using parallel_sort_detail::coRank;
        const std::size_t fromFirst = coRank(first, firstSize, second, secondSize, outBegin, less_);
        const std::size_t toFirst = coRank(first, firstSize, second, secondSize, outEnd, less_);
        const Item* const firstEnd = first + toFirst;
        const Item* const secondEnd = second + (outEnd - toFirst);
        first += fromFirst;
        second += outBegin - fromFirst;
        Item* out = run.items.data() + outBegin;
        const auto firstCount = static_cast<std::size_t>(firstEnd - first);
        const auto secondCount = static_cast<std::size_t>(secondEnd - second);
        if (secondCount * gallopRatio < firstCount) {
            // Each of the few finds its place among the many by doubling steps, which
            // costs far fewer calls of less than a merge's one per item.
            for (; second != secondEnd; ++second) {
                const Item* const past = firstPast(
                    first, firstEnd, [&](const Item& item) { return less_(*second, item); });
                out = std::copy(first, past, out);
                first = past;
                *out++ = *second;
            }
            std::copy(first, firstEnd, out);
        } else if (firstCount * gallopRatio < secondCount) {
            for (; first != firstEnd; ++first) {
                const Item* const past = firstPast(
                    second, secondEnd, [&](const Item& item) { return !less_(item, *first); });
                out = std::copy(second, past, out);
                second = past;
                *out++ = *first;
            }
            std::copy(second, secondEnd, out);
        } else {
            std::merge(first, firstEnd, second, secondEnd, out, less_);
        }
    }

    // The first item of [first, last) that isPast, which holds of none before it and of
    // all after: found by doubling steps from first, then halving.
    template <class IsPast>
    static const Item* firstPast(const Item* first, const Item* last, const IsPast& isPast) {
        const auto size = static_cast<std::size_t>(last - first);
        std::size_t bound = 1;
        while (bound <= size && !isPast(first[bound - 1])) {
            bound *= 2;
        }
        return std::partition_point(first + bound / 2, first + std::min(bound, size),
                                    [&](const Item& item) { return !isPast(item); });
    }

    // Runs a task taken under the lock, unlocked, then what its end allows: a merge of
    // its run with the run's buddy. The lock is held on entry and on return.
    void work(std::unique_lock<std::mutex>& lock, const Task& task) {
        lock.unlock();
        execute(task);
        Items mergedLeft(allocator_);
        Items mergedRight(allocator_);
        lock.lock();
        Run& run = *task.run;
        bool isReady = task.isSort;
        if (!task.isSort && ++run.sharesDone == run.shares) {
            mergedLeft.swap(run.left);
            mergedRight.swap(run.right);
            isReady = true;
        }
        if (isReady) {
            run.state = State::ready;
            if (!isFinalPhase_ && !stopping_) {
                mergeWithPartner(lock, run.self);
            }
        }
        if (!mergedLeft.empty() || !mergedRight.empty()) {
            lock.unlock();
            mergedLeft = Items(allocator_);
            mergedRight = Items(allocator_);
            lock.lock();
        }
        --busy_;
        ++changes_;
        if (busy_ == 0 && head_ == nullptr) {
            quiet_.notify_one();
        }
    }

    // The run of the same level beside run that, merged with it, makes an aligned run
    // of the next level; or end.
    RunIterator readyBuddy(RunIterator run) {
        const std::size_t span = std::size_t{1} << run->level;
        RunIterator buddy = runs_.end();
        if ((run->first / span) % 2 == 0) {
            buddy = std::next(run);
            if (buddy == runs_.end() || buddy->isFree || buddy->first != run->first + span) {
                return runs_.end();
            }
        } else {
            if (run == runs_.begin()) {
                return runs_.end();
            }
            buddy = std::prev(run);
            if (buddy->isFree || buddy->first + span != run->first) {
                return runs_.end();
            }
        }
        if (buddy->level != run->level || !isMergeable(*buddy)) {
            return runs_.end();
        }
        return buddy;
    }

    static bool isMergeable(const Run& run) { return run.state == State::ready && !run.isStuck; }

    // A ready neighbour of run's to merge it with: its buddy; else a neighbour at most
    // twice the size of the run to its right, so that the runs stay few and little is
    // left to merge at finish (each run so merged is half as large again, which keeps
    // the items' moves few); or end.
    RunIterator partnerOf(RunIterator run, bool& isFree) {
        isFree = false;
        if (run->isStuck) {
            return runs_.end();
        }
        if (!run->isFree) {
            const RunIterator buddy = readyBuddy(run);
            if (buddy != runs_.end()) {
                return buddy;
            }
        }
        isFree = true;
        if (run != runs_.begin()) {
            const RunIterator left = std::prev(run);
            if (isMergeable(*left) && left->items.size() <= 2 * run->items.size()) {
                return left;
            }
        }
        const RunIterator right = std::next(run);
        if (right != runs_.end() && isMergeable(*right) &&
            run->items.size() <= 2 * right->items.size()) {
            return right;
        }
        return runs_.end();
    }

    // Lock held; released while the merge's buffer is had.
    void mergeWithPartner(std::unique_lock<std::mutex>& lock, RunIterator run) {
        bool isFree = false;
        const RunIterator buddy = partnerOf(run, isFree);
        if (buddy == runs_.end()) {
            return;
        }
        const RunIterator left = run->first < buddy->first ? run : buddy;
        mergePair(lock, left, left == run ? buddy : run, isFree);
    }

    // Lock held. A worker with nothing to do merges the two neighbours of the smallest
    // sum at most idleRatio times apart, so that the runs are fewer whenever the work
    // lets it (above all after the last batch, while the listing ends); the bound keeps
    // a large run from being copied for every small one. False when there are none.
    bool mergeWhileIdle(std::unique_lock<std::mutex>& lock) {
        RunIterator best = runs_.end();
        for (RunIterator left = runs_.begin(); left != runs_.end(); ++left) {
            const RunIterator right = std::next(left);
            if (right == runs_.end()) {
                break;
            }
            // The sizes of ready runs only: the others' are their tasks'.
            if (!isMergeable(*left) || !isMergeable(*right)) {
                continue;
            }
            const std::size_t smaller = std::min(left->items.size(), right->items.size());
            const std::size_t larger = std::max(left->items.size(), right->items.size());
            if (larger <= idleRatio * std::max<std::size_t>(smaller, 1) &&
                (best == runs_.end() || pairSize(left) < pairSize(best))) {
                best = left;
            }
        }
        if (best == runs_.end()) {
            return false;
        }
        mergePair(lock, best, std::next(best), true);
        return true;
    }

    // Lock held; released while the merge's buffer is had.
    void mergePair(std::unique_lock<std::mutex>& lock, RunIterator left, RunIterator right,
                   bool isFree) {
        left->state = State::claimed;
        right->state = State::claimed;
        const std::size_t total = pairSize(left);
        lock.unlock();
        Items merged(allocator_);
        const bool hasBuffer = isResized(merged, total);
        lock.lock();
        if (!hasBuffer) {
            left->state = State::ready;
            right->state = State::ready;
            left->isStuck = true;
            right->isStuck = true;
            return;
        }
        startMerge(left, right, std::move(merged));
        ++left->level;
        left->isFree = isFree;
        wake(lock, true);
    }

    // Lock held. Left becomes the merge of itself and its right neighbour, in shares
    // posted as tasks.
    void startMerge(RunIterator left, RunIterator right, Items&& merged) {
        left->left = std::move(left->items);
        left->right = std::move(right->items);
        left->items = std::move(merged);
        runs_.erase(right);
        left->shares =
            std::max<std::size_t>(1, (left->items.size() + mergePiece_ - 1) / mergePiece_);
        left->sharesTaken = 0;
        left->sharesDone = 0;
        left->state = State::merging;
        post(*left);
    }

    // Lock held. A waiting thread takes posted work; with none waiting, a worker is
    // started, unlocked, if the limit allows (only the first when not mayStartMany).
    void wake(std::unique_lock<std::mutex>& lock, bool mayStartMany) {
        if (head_ == nullptr) {
            return;
        }
        if (isDraining_) {
            quiet_.notify_one();
        }
        if (spinning_ > 0 && idle_ == 0) {
            return;
        }
        if (idle_ > 0) {
            if (isWindingDown_) {
                posted_.notify_all();
            } else {
                posted_.notify_one();
            }
            return;
        }
        const std::size_t started = workers_.size() + starting_;
        if (started >= maxWorkers_ || hasStartFailed_ || stopping_ ||
            (!mayStartMany && started > 0)) {
            return;
        }
        ++starting_;
        lock.unlock();
        std::thread worker;
        try {
            worker = std::thread([this] { serve(); });
        } catch (const std::system_error&) {
        } catch (const std::bad_alloc&) {
        }
        lock.lock();
        --starting_;
        if (worker.joinable()) {
            workers_.push_back(std::move(worker));
        } else {
            // Fewer threads: the others, and finish, take the work this one would have.
            hasStartFailed_ = true;
        }
        if (starting_ == 0) {
            started_.notify_all();
        }
    }

    void serve() {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            if (head_ == nullptr && isWindingDown_) {
                return;
            }
            if (head_ == nullptr && !isFinalPhase_) {
                // Running while it sets the merge up, so that finish waits for it.
                ++busy_;
                const bool hasMerge = mergeWhileIdle(lock);
                --busy_;
                ++changes_;
                if (hasMerge) {
                    continue;
                }
                if (busy_ == 0) {
                    quiet_.notify_one();
                }
            }
            if (head_ == nullptr && isDraining_ && spinUntilChange(lock)) {
                continue;
            }
            if (head_ == nullptr) {
                ++idle_;
                posted_.wait(lock);
                --idle_;
                continue;
            }
            const Task task = take();
            wake(lock, true);
            work(lock, task);
        }
    }

    // Lock held. The calling thread takes part until nothing is queued or running.
    void drain(std::unique_lock<std::mutex>& lock) {
        isDraining_ = true;
        while (head_ != nullptr || busy_ > 0) {
            if (head_ == nullptr && !spinUntilChange(lock)) {
                quiet_.wait(lock);
                continue;
            }
            if (head_ == nullptr) {
                continue;
            }
            const Task task = take();
            wake(lock, true);
            work(lock, task);
        }
        isDraining_ = false;
    }

    // Lock held, released meanwhile. While finish waits on them, the threads look for
    // work by yielding rather than sleeping: a sleeping thread's wake-up costs Wine
    // a round trip to its server, and the last steps come one after another. False
    // when nothing changed for a while (a long task), to sleep after all.
    bool spinUntilChange(std::unique_lock<std::mutex>& lock) {
        const std::uint64_t seen = changes_.load();
        ++spinning_;
        lock.unlock();
        bool hasChanged = false;
        for (int spin = 0; spin < spinLimit && !hasChanged; ++spin) {
            std::this_thread::yield();
            hasChanged = changes_.load() != seen;
        }
        lock.lock();
        --spinning_;
        return hasChanged;
    }

    // Lock held, nothing running: the sorted runs one after another, sorted stably as
    // one, which keeps equal items in the order they were added.
    void gather(std::vector<Item>& sorted) {
        std::size_t total = 0;
        for (const Run& run : runs_) {
            total += run.items.size();
        }
        sorted.clear();
        sorted.reserve(total);
        for (const Run& run : runs_) {
            sorted.insert(sorted.end(), run.items.begin(), run.items.end());
        }
        std::stable_sort(sorted.begin(), sorted.end(), less_);
    }

    void stop() {
        std::vector<std::thread> workers;
        {
            std::unique_lock lock(mutex_);
            stopping_ = true;
            ++changes_;
            posted_.notify_all();
            started_.wait(lock, [&] { return starting_ == 0; });
            workers.swap(workers_);
        }
        for (std::thread& worker : workers) {
            worker.join();
        }
    }

    Allocator allocator_;
    Less less_;
    Keep keep_;
    std::size_t sortPiece_;
    std::size_t mergePiece_;
    std::size_t maxWorkers_ = 0;
    std::mutex mutex_;
    std::condition_variable posted_;
    std::condition_variable started_;
    // Where finish waits for work, or for the end of all that runs.
    std::condition_variable quiet_;
    bool isDraining_ = false;
    // Bumped at every change a waiting thread looks for: work posted, a task ended.
    std::atomic<std::uint64_t> changes_{0};
    std::size_t spinning_ = 0;
    std::vector<std::thread> workers_;
    std::size_t starting_ = 0;
    std::size_t idle_ = 0;
    std::size_t busy_ = 0;
    bool hasStartFailed_ = false;
    bool stopping_ = false;
    bool isFinalPhase_ = false;
    bool isWindingDown_ = false;
    Runs runs_;
    std::size_t nextPiece_ = 0;
    Run* head_ = nullptr;
    Run* tail_ = nullptr;
};

} // namespace vellicor::win32
