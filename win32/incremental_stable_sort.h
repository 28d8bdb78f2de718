#pragma once

#include "win32/parallel_stable_sort.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <iterator>
#include <list>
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
// counter pairs them; finish sorts the tail on every thread and merges what remains,
// each merge cut at its output's co-ranks so that all threads share it. The result is
// exactly one std::stable_sort's of the kept items in the order they were added.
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
template <class Item, class Less, class Keep> class IncrementalStableSort {
public:
    // How many of a batch's items a worker sorts at a time, and how many of a merge's
    // output items one thread makes.
    struct Pieces {
        std::size_t sorted = 1024;
        std::size_t merged = 2048;
    };

    IncrementalStableSort(Less less, Keep keep, unsigned threads, Pieces pieces = {})
        : less_(std::move(less))
        , keep_(std::move(keep))
        , sortPiece_(std::max<std::size_t>(pieces.sorted, 1))
        , mergePiece_(std::max<std::size_t>(pieces.merged, 1)) {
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
            lock.unlock();
            std::vector<Item> merged;
            bool hasBuffer = true;
            try {
                merged.resize(pairSize(left));
            } catch (const std::bad_alloc&) {
                hasBuffer = false;
            }
            lock.lock();
            if (!hasBuffer) {
                gather(sorted);
                return;
            }
            startMerge(left, right, std::move(merged));
            wake(lock, true);
            drain(lock);
        }
        if (runs_.empty()) {
            sorted.clear();
        } else {
            sorted = std::move(runs_.front().items);
        }
    }

private:
    // queued: to be sorted; claimed: to be merged with its buddy, once the buffer is had.
    enum class State { queued, sorting, ready, claimed, merging };

    // A stretch of the added items, pieces [first, first + 2^level) while merged in the
    // background: sorted once ready, or being made from left and right by shares.
    struct Run {
        std::size_t first = 0;
        unsigned level = 0;
        State state = State::queued;
        // Its background merge's buffer could not be had: finish merges it.
        bool isStuck = false;
        std::vector<Item> items;
        std::vector<Item> left;
        std::vector<Item> right;
        std::size_t shares = 0;
        std::size_t sharesTaken = 0;
        std::size_t sharesDone = 0;
        typename std::list<Run>::iterator self;
        Run* nextTask = nullptr;
    };
    using Runs = std::list<Run>;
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
        Runs pieces;
        for (std::size_t begin = 0; begin < count; begin += pieceSize) {
            Run& piece = pieces.emplace_back();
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
        std::merge(first + fromFirst, first + toFirst, second + (outBegin - fromFirst),
                   second + (outEnd - toFirst), run.items.begin() + outBegin, less_);
    }

    // Runs a task taken under the lock, unlocked, then what its end allows: a merge of
    // its run with the run's buddy. The lock is held on entry and on return.
    void work(std::unique_lock<std::mutex>& lock, const Task& task) {
        lock.unlock();
        execute(task);
        std::vector<Item> mergedLeft;
        std::vector<Item> mergedRight;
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
                mergeWithBuddy(lock, run.self);
            }
        }
        if (!mergedLeft.empty() || !mergedRight.empty()) {
            lock.unlock();
            mergedLeft = {};
            mergedRight = {};
            lock.lock();
        }
        --busy_;
        if (busy_ == 0 && head_ == nullptr) {
            posted_.notify_all();
        }
    }

    // The run of the same level beside run that, merged with it, makes an aligned run
    // of the next level; or end.
    RunIterator readyBuddy(RunIterator run) {
        if (run->isStuck) {
            return runs_.end();
        }
        const std::size_t span = std::size_t{1} << run->level;
        RunIterator buddy = runs_.end();
        if ((run->first / span) % 2 == 0) {
            buddy = std::next(run);
            if (buddy == runs_.end() || buddy->first != run->first + span) {
                return runs_.end();
            }
        } else {
            if (run == runs_.begin()) {
                return runs_.end();
            }
            buddy = std::prev(run);
            if (buddy->first + span != run->first) {
                return runs_.end();
            }
        }
        if (buddy->level != run->level || buddy->state != State::ready || buddy->isStuck) {
            return runs_.end();
        }
        return buddy;
    }

    // Lock held; released while the merge's buffer is had.
    void mergeWithBuddy(std::unique_lock<std::mutex>& lock, RunIterator run) {
        const RunIterator buddy = readyBuddy(run);
        if (buddy == runs_.end()) {
            return;
        }
        const RunIterator left = run->first < buddy->first ? run : buddy;
        const RunIterator right = left == run ? buddy : run;
        left->state = State::claimed;
        right->state = State::claimed;
        const std::size_t total = pairSize(left);
        lock.unlock();
        std::vector<Item> merged;
        bool hasBuffer = true;
        try {
            merged.resize(total);
        } catch (const std::bad_alloc&) {
            hasBuffer = false;
        }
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
        wake(lock, true);
    }

    // Lock held. Left becomes the merge of itself and its right neighbour, in shares
    // posted as tasks.
    void startMerge(RunIterator left, RunIterator right, std::vector<Item>&& merged) {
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
        if (idle_ > 0) {
            posted_.notify_one();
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
        while (head_ != nullptr || busy_ > 0) {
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
            posted_.notify_all();
            started_.wait(lock, [&] { return starting_ == 0; });
            workers.swap(workers_);
        }
        for (std::thread& worker : workers) {
            worker.join();
        }
    }

    Less less_;
    Keep keep_;
    std::size_t sortPiece_;
    std::size_t mergePiece_;
    std::size_t maxWorkers_ = 0;
    std::mutex mutex_;
    std::condition_variable posted_;
    std::condition_variable started_;
    std::vector<std::thread> workers_;
    std::size_t starting_ = 0;
    std::size_t idle_ = 0;
    std::size_t busy_ = 0;
    bool hasStartFailed_ = false;
    bool stopping_ = false;
    bool isFinalPhase_ = false;
    Runs runs_;
    std::size_t nextPiece_ = 0;
    Run* head_ = nullptr;
    Run* tail_ = nullptr;
};

} // namespace vellicor::win32
