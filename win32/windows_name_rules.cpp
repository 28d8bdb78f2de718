#include "win32/windows_name_rules.h"

#include "win32/incremental_stable_sort.h"
#include "win32/parallel_stable_sort.h"
#include "win32/wide_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <new>
#include <numeric>
#include <optional>
#include <shlwapi.h>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <windows.h>

namespace vellicor::win32 {

namespace {

// Under Wine a StrCmpLogicalW call takes about as long as listing a name, so a large
// listing's order is shared among the cores; a small one's would cost more in starting
// and joining threads (about a millisecond each there) than it saves, and so would a
// thread of fewer names than namesPerThread.
constexpr std::size_t namesOrderedInParallel = 4096;
constexpr std::size_t namesPerThread = 1024;
constexpr unsigned maxSortThreads = 16;

unsigned sortThreads(std::size_t count) {
    if (count < namesOrderedInParallel) {
        return 1;
    }
    const std::size_t worthwhile = std::min<std::size_t>(count / namesPerThread, maxSortThreads);
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores, 1U, static_cast<unsigned>(worthwhile));
}

// Explorer's order; names equal to it (Windows' own file systems hold no two names
// that differ only in case, but a case-sensitive folder may) by their code units.
// Both names are followed by a NUL, as the call wants them.
bool isBefore(std::wstring_view left, std::wstring_view right) {
    const int order = StrCmpLogicalW(left.data(), right.data());
    return order != 0 ? order < 0 : left < right;
}

// The indexes in isBefore's order, stably.
void putInOrder(const NameList& names, std::vector<std::uint32_t>& indexes) {
    // The calls want terminated strings: the names are copied once, each followed by
    // a NUL, into one buffer. Being one block, a large listing's copy goes back to the
    // system whole when it is freed, where a string per name would stay in the heap.
    const NameList::View text = names.text();
    const std::vector<std::uint32_t>& ends = names.ends();
    std::wstring terminated;
    terminated.reserve(text.size() + ends.size());
    std::size_t start = 0;
    for (const std::uint32_t end : ends) {
        terminated.append(text.substr(start, end - start));
        terminated.push_back(L'\0');
        start = end;
    }
    // A name's copy starts its own index past the listing's start of it.
    const auto copyOf = [&](std::size_t index) {
        const std::size_t start = index == 0 ? 0 : ends[index - 1];
        return std::wstring_view(terminated.c_str() + start + index, ends[index] - start);
    };
    const auto before = [&](std::uint32_t left, std::uint32_t right) {
        return isBefore(copyOf(left), copyOf(right));
    };
    parallelStableSort(indexes, before, sortThreads(indexes.size()));
}

// PathMatchSpecW takes every name for "*" and, as MS-DOS did, for "*.*" too: a name
// need not have a dot. The match table test holds this to the call itself.
bool matchesEveryName(std::wstring_view wildcard) {
    return wildcard == L"*" || wildcard == L"*.*";
}

// The whole listing's order, once it has been read.
void allInOrder(const NameList& names, std::vector<std::uint32_t>& order) {
    order.clear();
    order.resize(names.size());
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    putInOrder(names, order);
}

void matchingAllInOrder(const NameList& names, const std::wstring& wildcard,
                        std::vector<std::uint32_t>& order) {
    if (matchesEveryName(wildcard)) {
        allInOrder(names, order);
        return;
    }
    order.clear();
    std::wstring name;
    for (std::size_t index = 0; index < names.size(); ++index) {
        name.assign(names[index]);
        if (PathMatchSpecW(name.c_str(), wildcard.c_str()) != FALSE) {
            order.push_back(static_cast<std::uint32_t>(index));
        }
    }
    putInOrder(names, order);
}

// A name of a listing being read, in the order's own terminated copy (the listing's
// buffer moves as it grows), and its index in the listing.
struct ListedName {
    const wchar_t* text = nullptr;
    std::uint32_t size = 0;
    std::uint32_t index = 0;
};

// putInOrder's order.
struct ListedNameBefore {
    bool operator()(const ListedName& left, const ListedName& right) const {
        return isBefore({left.text, left.size}, {right.text, right.size});
    }
};

// matchingInOrder's choice; every name for a wildcard that takes all.
struct ListedNameMatches {
    std::wstring wildcard;
    bool isEveryName;
    bool operator()(const ListedName& name) const {
        return isEveryName || PathMatchSpecW(name.text, wildcard.c_str()) != FALSE;
    }
};

// The memory of one listing's order, given back to the system whole when the order
// ends: blocks freed to the process heap stay in the working set.
class OrderHeap {
public:
    OrderHeap()
        : heap_(HeapCreate(0, 0, 0)) {}
    OrderHeap(const OrderHeap&) = delete;
    OrderHeap& operator=(const OrderHeap&) = delete;
    OrderHeap(OrderHeap&&) = delete;
    OrderHeap& operator=(OrderHeap&&) = delete;
    ~OrderHeap() {
        if (heap_ != nullptr) {
            HeapDestroy(heap_);
        }
    }

    // The process heap where no heap of its own could be had.
    [[nodiscard]] HANDLE handle() const { return heap_ != nullptr ? heap_ : GetProcessHeap(); }

private:
    HANDLE heap_;
};

template <class T> class HeapAllocator {
public:
    using value_type = T;

    explicit HeapAllocator(HANDLE heap)
        : heap_(heap) {}
    template <class Other>
    explicit(false) HeapAllocator(const HeapAllocator<Other>& other)
        : heap_(other.heap()) {}

    T* allocate(std::size_t count) {
        void* memory =
            count <= SIZE_MAX / sizeof(T) ? HeapAlloc(heap_, 0, count * sizeof(T)) : nullptr;
        if (memory == nullptr) {
            throw std::bad_alloc();
        }
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, std::size_t /*count*/) noexcept { HeapFree(heap_, 0, memory); }

    [[nodiscard]] HANDLE heap() const { return heap_; }
    friend bool operator==(const HeapAllocator& left, const HeapAllocator& right) {
        return left.heap_ == right.heap_;
    }

private:
    HANDLE heap_;
};

// Beside the reading thread, a worker on each other core; finish uses the reading
// thread too.
unsigned listingThreads() {
    return std::clamp(std::thread::hardware_concurrency(), 1U, maxSortThreads);
}

// Copies each batch of names and hands it to the incremental sort, which orders the
// batches on workers while the next are read. Should a copy fail, the order is made
// from the whole listing at finish, as inOrder makes it.
class WindowsListingOrder final : public ListingOrder {
public:
    explicit WindowsListingOrder(std::optional<std::wstring> wildcard)
        : wildcard_(std::move(wildcard))
        , batch_(HeapAllocator<ListedName>(heap_.handle())) {}

    void read(const NameList& names, std::size_t from) override {
        if (hasFailed_ || from >= names.size()) {
            return;
        }
        if (from != told_) {
            hasFailed_ = true;
            return;
        }
        try {
            copyNames(names, from);
            if (!sort_) {
                const bool isEveryName = !wildcard_ || matchesEveryName(*wildcard_);
                sort_.emplace(ListedNameBefore{},
                              ListedNameMatches{wildcard_.value_or(std::wstring()), isEveryName},
                              listingThreads(), ListingSort::Pieces{},
                              HeapAllocator<ListedName>(heap_.handle()));
            }
            sort_->add(batch_.data(), batch_.size());
            told_ = names.size();
        } catch (const std::bad_alloc&) {
            hasFailed_ = true;
        }
    }

    void finish(const NameList& names, std::vector<std::uint32_t>& order) override {
        if (sort_ && !hasFailed_ && told_ <= names.size()) {
            try {
                copyNames(names, told_);
                std::vector<ListedName> sorted;
                sort_->finish(batch_.data(), batch_.size(), sorted);
                order.resize(sorted.size());
                std::transform(sorted.begin(), sorted.end(), order.begin(),
                               [](const ListedName& name) { return name.index; });
                release();
                return;
            } catch (const std::bad_alloc&) {
            }
        }
        // Ends the workers before the names they read go.
        release();
        if (wildcard_) {
            matchingAllInOrder(names, *wildcard_, order);
        } else {
            allInOrder(names, order);
        }
    }

private:
    // names[from, size()) into a terminated copy of their own, and batch_.
    void copyNames(const NameList& names, std::size_t from) {
        batch_.clear();
        if (from >= names.size()) {
            return;
        }
        const NameList::View text = names.text();
        const std::vector<std::uint32_t>& ends = names.ends();
        const std::size_t start = from == 0 ? 0 : ends[from - 1];
        Text& copy = copies_.emplace_back(HeapAllocator<wchar_t>(heap_.handle()));
        copy.resize(ends.back() - start + (names.size() - from));
        batch_.reserve(names.size() - from);
        wchar_t* next = copy.data();
        for (std::size_t index = from; index < names.size(); ++index) {
            const std::size_t begin = index == 0 ? 0 : ends[index - 1];
            const std::size_t size = ends[index] - begin;
            std::memcpy(next, text.data() + begin, size * sizeof(wchar_t));
            next[size] = L'\0';
            batch_.push_back(
                {next, static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(index)});
            next += size + 1;
        }
    }

    void release() {
        sort_.reset();
        copies_.clear();
        batch_.clear();
        batch_.shrink_to_fit();
    }

    using Text = std::vector<wchar_t, HeapAllocator<wchar_t>>;
    using ListingSort = IncrementalStableSort<ListedName, ListedNameBefore, ListedNameMatches,
                                              HeapAllocator<ListedName>>;

    // Absent for inOrder's order.
    std::optional<std::wstring> wildcard_;
    // Before the containers that use it, so that it goes after them.
    OrderHeap heap_;
    // Their text, which the workers read, stays where it is as more are added.
    std::deque<Text> copies_;
    std::vector<ListedName, HeapAllocator<ListedName>> batch_;
    std::optional<ListingSort> sort_;
    std::size_t told_ = 0;
    bool hasFailed_ = false;
};

} // namespace

std::string WindowsNameRules::decodedName(NameList::View name) const {
    return narrow(name);
}

std::string WindowsNameRules::decodedPath(const std::filesystem::path& path) const {
    std::filesystem::path shown = path;
    shown.make_preferred();
    return narrow(shown.native());
}

void WindowsNameRules::inOrder(const NameList& names, std::vector<std::uint32_t>& order) const {
    allInOrder(names, order);
}

void WindowsNameRules::matchingInOrder(const NameList& names, std::string_view pattern,
                                       std::vector<std::uint32_t>& order) const {
    matchingAllInOrder(names, widen(pattern), order);
}

std::unique_ptr<ListingOrder> WindowsNameRules::listingOrder() const {
    return std::make_unique<WindowsListingOrder>(std::nullopt);
}

std::unique_ptr<ListingOrder>
WindowsNameRules::matchingListingOrder(std::string_view pattern) const {
    return std::make_unique<WindowsListingOrder>(widen(pattern));
}

} // namespace vellicor::win32
