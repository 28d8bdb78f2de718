#include "name_order.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <numeric>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

#ifdef _MSC_VER
#include <stdlib.h>
#endif
#ifdef __linux__
#include <sys/mman.h>
#endif

namespace vellicor {

namespace {

// A name's sort key is what QString::compare(..., Qt::CaseInsensitive) compares: each
// code point folded on its own (of a surrogate pair, the high half kept and the low
// half taken from the folded code point), each resulting unit written as UTF-8 writes
// a code point of its value. The bytes then order as that comparison orders the
// names, no unit's bytes begin another's, and an ASCII name's key is the name in
// lower case. Only the key's first sixteen bytes are kept, as two numbers: they
// decide nearly every comparison and are what the radix sort sorts by; past them
// the folded units are compared again from the names.
using Key = OrderKey;

// Eight bytes as a number, the first the highest.
std::uint64_t bigEndian(const unsigned char* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof(word));
    if constexpr (std::endian::native == std::endian::little) {
#ifdef _MSC_VER
        word = _byteswap_uint64(word);
#else
        word = __builtin_bswap64(word);
#endif
    }
    return word;
}

// The byte at place (0 to 15) of a key's first sixteen.
unsigned byteAt(const Key& key, unsigned place) {
    const std::uint64_t word = place < 8 ? key.head : key.next;
    return static_cast<unsigned>(word >> (56 - 8 * (place % 8))) & 0xFFU;
}

// The units of a name as the comparison without regard to case compares them, one at
// a time (see Key).
class FoldedUnits {
public:
    explicit FoldedUnits(QStringView text)
        : units_(text.utf16())
        , size_(text.size()) {}

    // The next unit; false at the end.
    bool next(char16_t& unit) {
        if (pending_ != 0) {
            unit = pending_;
            pending_ = 0;
            return true;
        }
        if (at_ >= size_) {
            return false;
        }
        unit = units_[at_++];
        if (unit < 0x80) {
            if (unit >= u'A' && unit <= u'Z') {
                unit = static_cast<char16_t>(unit + (u'a' - u'A'));
            }
        } else if (QChar::isHighSurrogate(unit) && at_ < size_ &&
                   QChar::isLowSurrogate(units_[at_])) {
            pending_ =
                QChar::lowSurrogate(QChar::toCaseFolded(QChar::surrogateToUcs4(unit, units_[at_])));
            ++at_;
        } else {
            unit = QChar::toCaseFolded(unit);
        }
        return true;
    }

private:
    const char16_t* units_;
    qsizetype size_;
    qsizetype at_ = 0;
    char16_t pending_ = 0;
};

// Each unit as UTF-8 would write a code point of its value.
unsigned char* append(char16_t unit, unsigned char* out) {
    if (unit < 0x80) {
        *out++ = static_cast<unsigned char>(unit);
    } else if (unit < 0x800) {
        *out++ = static_cast<unsigned char>(0xC0 | (unit >> 6));
        *out++ = static_cast<unsigned char>(0x80 | (unit & 0x3F));
    } else {
        *out++ = static_cast<unsigned char>(0xE0 | (unit >> 12));
        *out++ = static_cast<unsigned char>(0x80 | ((unit >> 6) & 0x3F));
        *out++ = static_cast<unsigned char>(0x80 | (unit & 0x3F));
    }
    return out;
}

constexpr std::size_t headBytes = 2 * sizeof(std::uint64_t);

Key keyOf(QStringView name, std::uint32_t index) {
    // Room for the sixteen bytes and the rest of the last unit begun in them.
    std::array<unsigned char, headBytes + 3> bytes{};
    unsigned char* out = bytes.data();
    unsigned char* const end = bytes.data() + headBytes;
    FoldedUnits units(name);
    char16_t unit = 0;
    bool isLong = false;
    while (units.next(unit)) {
        if (out >= end) {
            isLong = true;
            break;
        }
        out = append(unit, out);
    }
    isLong = isLong || out > end;
    return {bigEndian(bytes.data()), bigEndian(bytes.data() + sizeof(std::uint64_t)), index,
            isLong ? 1U : 0U};
}

// Of eight ASCII bytes, the upper-case letters made lower-case, all at once: a byte
// at least 'A' and one above 'Z' each carry into their top bit, and no byte below 0x80
// carries past its own.
std::uint64_t lowerAscii(std::uint64_t word) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    const std::uint64_t atLeastA = word + ones * (0x80 - 'A');
    const std::uint64_t aboveZ = word + ones * (0x80 - 'Z' - 1);
    const std::uint64_t isUpper = atLeastA & ~aboveZ & (ones * 0x80);
    return word | (isUpper >> 2);
}

Key asciiKeyOf(NameList::View name, std::uint32_t index) {
    std::array<unsigned char, headBytes> bytes{};
    const std::size_t size = std::min(name.size(), headBytes);
    if constexpr (std::is_same_v<NameList::Char, char>) {
        std::memcpy(bytes.data(), name.data(), size);
    } else {
        for (std::size_t at = 0; at < size; ++at) {
            bytes[at] = static_cast<unsigned char>(name[at]);
        }
    }
    return {lowerAscii(bigEndian(bytes.data())),
            lowerAscii(bigEndian(bytes.data() + sizeof(std::uint64_t))), index,
            name.size() > headBytes ? 1U : 0U};
}

// -1, 0 or 1 as a compares to b by their folded units from the start.
int compareFolded(QStringView a, QStringView b) {
    FoldedUnits left(a);
    FoldedUnits right(b);
    char16_t l = 0;
    char16_t r = 0;
    for (;;) {
        const bool hasLeft = left.next(l);
        const bool hasRight = right.next(r);
        if (!hasLeft || !hasRight) {
            return hasLeft ? 1 : (hasRight ? -1 : 0);
        }
        if (l != r) {
            return l < r ? -1 : 1;
        }
    }
}

// The same for ASCII names past their first sixteen units, which the keys hold.
int compareAsciiTails(NameList::View a, NameList::View b) {
    const auto lower = [](NameList::Char unit) {
        return unit >= 'A' && unit <= 'Z' ? static_cast<NameList::Char>(unit + ('a' - 'A')) : unit;
    };
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t at = headBytes; at < common; ++at) {
        const NameList::Char l = lower(a[at]);
        const NameList::Char r = lower(b[at]);
        if (l != r) {
            return l < r ? -1 : 1;
        }
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Whether a orders before b: by their first sixteen bytes, then (when either key goes
// on) by tail(a.index, b.index), then by tie(a.index, b.index), a strict order of
// names whose keys are equal.
template <typename Tail, typename Tie> class KeyOrder {
public:
    KeyOrder(Tail tail, Tie tie)
        : tail_(tail)
        , tie_(tie) {}

    bool operator()(const Key& a, const Key& b) const {
        if (a.head != b.head) {
            return a.head < b.head;
        }
        if (a.next != b.next) {
            return a.next < b.next;
        }
        if ((a.isLong | b.isLong) != 0) {
            if (const int byTail = tail_(a.index, b.index); byTail != 0) {
                return byTail < 0;
            }
        }
        return tie_(a.index, b.index);
    }

private:
    Tail tail_;
    Tie tie_;
};

// The most threads a sort runs on, and the most the lists' own sort takes: beyond
// four, a round of merging more costs about what the smaller slices save.
constexpr unsigned maxThreads = 8;
constexpr unsigned listThreads = 4;

// The fewest names a slice of a sort on several threads holds.
constexpr std::size_t sliceNames = 4096;

// Below this many keys a range is sorted by insertion.
constexpr std::size_t smallRange = 24;

template <typename Before> void insertionSort(Key* first, Key* last, const Before& before) {
    for (Key* at = first + 1; at < last; ++at) {
        const Key key = *at;
        Key* hole = at;
        for (; hole > first && before(key, hole[-1]); --hole) {
            *hole = hole[-1];
        }
        *hole = key;
    }
}

// A range of keys: where it lies in the keys' own array and in a scratch array of the
// same size, and in which of the two its keys are now.
struct Range {
    Key* keys;
    Key* scratch;
    std::size_t size;
    bool isInScratch;
};

// Sorts the range by comparison where its keys are, and leaves them in the keys' own
// array.
template <typename Before> void sortByComparison(const Range& range, const Before& before) {
    Key* const first = range.isInScratch ? range.scratch : range.keys;
    if (range.size <= smallRange) {
        insertionSort(first, first + range.size, before);
    } else {
        std::sort(first, first + range.size, before);
    }
    if (range.isInScratch) {
        std::copy(first, first + range.size, range.keys);
    }
}

// A most-significant-digit radix sort on the keys' sixteen bytes: each pass counts the
// keys of each value of one byte and copies each key, in order, into its value's
// bucket in the other array, reading and writing memory in runs rather than a
// comparison per key and level. Bytes all keys of a range share are skipped in one
// pass. Keys alike in all sixteen bytes, and small ranges, are sorted by comparison.
// place: the first byte in which the keys of the range may differ.
template <typename Before>
void radixSort(const Range& range, unsigned place, const Before& before) {
    if (range.size <= smallRange) {
        sortByComparison(range, before);
        return;
    }
    const Key* const from = range.isInScratch ? range.scratch : range.keys;
    Key* const to = range.isInScratch ? range.keys : range.scratch;
    std::uint64_t headDiffers = 0;
    std::uint64_t nextDiffers = 0;
    for (std::size_t at = 1; at < range.size; ++at) {
        headDiffers |= from[at].head ^ from[0].head;
        nextDiffers |= from[at].next ^ from[0].next;
    }
    if (headDiffers != 0) {
        place = std::max(place, static_cast<unsigned>(std::countl_zero(headDiffers)) / 8);
    } else if (nextDiffers != 0) {
        place = std::max(place, 8 + static_cast<unsigned>(std::countl_zero(nextDiffers)) / 8);
    } else {
        sortByComparison(range, before);
        return;
    }
    std::array<std::size_t, 256> starts{};
    for (std::size_t at = 0; at < range.size; ++at) {
        ++starts[byteAt(from[at], place)];
    }
    std::size_t sum = 0;
    for (std::size_t& start : starts) {
        const std::size_t count = start;
        start = sum;
        sum += count;
    }
    std::array<std::size_t, 256> ends = starts;
    for (std::size_t at = 0; at < range.size; ++at) {
        to[ends[byteAt(from[at], place)]++] = from[at];
    }
    for (std::size_t digit = 0; digit < starts.size(); ++digit) {
        const std::size_t start = starts[digit];
        const Range bucket{range.keys + start, range.scratch + start, ends[digit] - start,
                           !range.isInScratch};
        if (bucket.size == 0) {
            continue;
        }
        // Keys that end before this byte (0) are equal in full and ordered by the tie
        // alone; so are those alike in all sixteen bytes, past their tails.
        if (digit != 0 && place + 1 < headBytes) {
            radixSort(bucket, place + 1, before);
        } else {
            sortByComparison(bucket, before);
        }
    }
}

// The keys in order; a listing in order already (as some file systems give it) is
// checked in one pass and not sorted. scratch: as many keys as keys, or more.
template <typename Before>
void sortKeys(Key* keys, std::size_t count, Key* scratch, const Before& before) {
    if (std::is_sorted(keys, keys + count, before)) {
        return;
    }
    radixSort({keys, scratch, count, false}, 0, before);
}

// Runs job(0) to job(count - 1) at once, each but the last on a thread of its own, and
// returns when all are done. A thread that cannot be started (no thread or no memory for
// one) leaves its job to this one.
template <typename Job> void runAtOnce(unsigned count, const Job& job) {
    std::array<std::thread, maxThreads> threads;
    unsigned started = 0;
    try {
        for (; started + 1 < count; ++started) {
            threads.at(started) = std::thread(job, started);
        }
    } catch (const std::system_error&) {
        // Fewer threads; the rest of the jobs run here.
    } catch (const std::bad_alloc&) {
        // Likewise when a thread's state cannot be had: the started ones must be joined.
    }
    for (unsigned part = started; part < count; ++part) {
        job(part);
    }
    for (unsigned part = 0; part < started; ++part) {
        threads.at(part).join();
    }
}

// Where the merge of two ordered runs a and b has taken the first `taken` keys: how
// many of them come from a (the rest from b), found by halving.
template <typename Before>
std::size_t mergeSplit(const Key* a, std::size_t aSize, const Key* b, std::size_t bSize,
                       std::size_t taken, const Before& before) {
    std::size_t low = taken > bSize ? taken - bSize : 0;
    std::size_t high = std::min(taken, aSize);
    // The merge takes a's key before b's unless b's orders before it.
    while (low < high) {
        const std::size_t fromA = low + (high - low) / 2;
        if (before(b[taken - fromA - 1], a[fromA])) {
            high = fromA;
        } else {
            low = fromA + 1;
        }
    }
    return low;
}

// Merges the ordered runs a and b into out; put(out, key) writes a key.
template <typename Before, typename Out, typename Put>
void mergeRuns(const Key* a, const Key* aEnd, const Key* b, const Key* bEnd, Out out,
               const Before& before, const Put& put) {
    while (a != aEnd && b != bEnd) {
        if (before(*b, *a)) {
            out = put(out, *b++);
        } else {
            out = put(out, *a++);
        }
    }
    for (; a != aEnd; ++a) {
        out = put(out, *a);
    }
    for (; b != bEnd; ++b) {
        out = put(out, *b);
    }
}

// The names' keys built and ordered in slices (a power of two), each on a thread of
// its own, then merged pairwise, round after round, into order (the names' indexes):
// in each round every thread merges an equal part of one pair's output, cut where
// its co-ranks fall, and the last round writes the order itself. A large listing's
// keys thus cost about a slice's time, not the whole.
template <typename MakeKey, typename Before>
void orderInSlices(std::size_t count, unsigned slices, const MakeKey& makeKey, const Before& before,
                   std::uint32_t* order) {
    // Not zero-filled: every key is written before it is read.
    const auto keys =
        std::make_unique_for_overwrite<Key[]>(count); // NOLINT(modernize-avoid-c-arrays)
    const auto scratch =
        std::make_unique_for_overwrite<Key[]>(count); // NOLINT(modernize-avoid-c-arrays)
    const auto sliceStart = [count, slices](unsigned slice) {
        return count * slice / slices;
    };
    runAtOnce(slices, [&](unsigned slice) {
        const std::size_t first = sliceStart(slice);
        const std::size_t last = sliceStart(slice + 1);
        for (std::size_t at = first; at < last; ++at) {
            keys[at] = makeKey(at);
        }
        sortKeys(keys.get() + first, last - first, scratch.get() + first, before);
    });
    Key* from = keys.get();
    Key* to = scratch.get();
    for (unsigned width = 1; width < slices; width *= 2) {
        const bool isLast = 2 * width == slices;
        const unsigned partsOfPair = 2 * width;
        runAtOnce(slices, [&](unsigned job) {
            const unsigned pair = job / partsOfPair;
            const unsigned part = job % partsOfPair;
            const std::size_t first = sliceStart(2 * pair * width);
            const std::size_t middle = sliceStart((2 * pair + 1) * width);
            const std::size_t last = sliceStart((2 * pair + 2) * width);
            const std::size_t size = last - first;
            const std::size_t outFrom = size * part / partsOfPair;
            const std::size_t outTo = size * (part + 1) / partsOfPair;
            const Key* const a = from + first;
            const Key* const b = from + middle;
            const std::size_t aSize = middle - first;
            const std::size_t bSize = last - middle;
            const std::size_t aFrom = mergeSplit(a, aSize, b, bSize, outFrom, before);
            const std::size_t aTo = mergeSplit(a, aSize, b, bSize, outTo, before);
            if (isLast) {
                mergeRuns(a + aFrom, a + aTo, b + (outFrom - aFrom), b + (outTo - aTo),
                          order + first + outFrom, before, [](std::uint32_t* out, const Key& key) {
                              *out = key.index;
                              return out + 1;
                          });
            } else {
                mergeRuns(a + aFrom, a + aTo, b + (outFrom - aFrom), b + (outTo - aTo),
                          to + first + outFrom, before, [](Key* out, const Key& key) {
                              *out = key;
                              return out + 1;
                          });
            }
        });
        std::swap(from, to);
    }
}

// Up to this many keys (about 0.8 MB with the scratch) the buffers are kept for the
// next listing; larger ones are given back after their sort, as the rows that stay
// shown are what a listing's memory should be.
constexpr std::size_t keptKeys = 16384;

// From this many names on, the keys are built and sorted on several threads at once.
constexpr std::size_t inSlicesFrom = 32768;
static_assert(inSlicesFrom / 2 >= sliceNames);

} // namespace

Key* NameOrder::scratchFor(std::size_t count) {
    if (scratchSize_ < count) {
        scratch_.reset();
        // Not zero-filled: every key is written before it is read.
        scratch_ = std::make_unique_for_overwrite<Key[]>(count); // NOLINT(modernize-avoid-c-arrays)
        scratchSize_ = count;
    }
    return scratch_.get();
}

void NameOrder::startKeys(std::size_t count) {
    keys_.clear();
    keys_.reserve(count);
}

void NameOrder::giveBackLarge() {
    if (keys_.capacity() > keptKeys || scratchSize_ > keptKeys) {
        std::vector<Key>().swap(keys_);
        scratch_.reset();
        scratchSize_ = 0;
    }
}

NameOrder::NameOrder()
    : NameOrder(inSlicesFrom, std::min(std::thread::hardware_concurrency(), listThreads),
                sliceNames) {}

NameOrder::NameOrder(std::size_t slicedFrom, unsigned threads)
    : NameOrder(slicedFrom, threads, 1) {}

NameOrder::NameOrder(std::size_t slicedFrom, unsigned threads, std::size_t sliceNames)
    : slicedFrom_(slicedFrom)
    , threads_(std::bit_floor(std::clamp(threads, 1U, maxThreads)))
    , sliceNames_(sliceNames) {}

unsigned NameOrder::slicesFor(std::size_t count) const {
    if (count < slicedFrom_) {
        return 1;
    }
    unsigned slices = threads_;
    while (slices > 2 && count / slices < sliceNames_) {
        slices /= 2;
    }
    return slices;
}

void NameOrder::order(const std::vector<QStringView>& names, std::vector<std::uint32_t>& order) {
    const auto tail = [&names](std::uint32_t a, std::uint32_t b) {
        return compareFolded(names[a], names[b]);
    };
    // Names alike in every unit (decoded alike from different bytes) by their places,
    // so that the order is one, however the sort runs.
    const auto tie = [&names](std::uint32_t a, std::uint32_t b) {
        return names[a] != names[b] ? names[a] < names[b] : a < b;
    };
    if (const unsigned slices = slicesFor(names.size()); slices > 1) {
        order.clear();
        order.resize(names.size());
        orderInSlices(
            names.size(), slices,
            [&names](std::size_t at) { return keyOf(names[at], static_cast<std::uint32_t>(at)); },
            KeyOrder(tail, tie), order.data());
        return;
    }
    startKeys(names.size());
    for (std::size_t index = 0; index < names.size(); ++index) {
        keys_.push_back(keyOf(names[index], static_cast<std::uint32_t>(index)));
    }
    sortKeys(keys_.data(), keys_.size(), scratchFor(keys_.size()), KeyOrder(tail, tie));
    // Cleared first: a larger order copies nothing of the last.
    order.clear();
    order.resize(keys_.size());
    std::transform(keys_.begin(), keys_.end(), order.begin(),
                   [](const Key& key) { return key.index; });
    giveBackLarge();
}

void NameOrder::orderAscii(const NameList& names, std::vector<std::uint32_t>& picked) {
    const auto tail = [&names](std::uint32_t a, std::uint32_t b) {
        return compareAsciiTails(names[a], names[b]);
    };
    // Names alike in every unit (decoded alike from different bytes) by their places,
    // so that the order is one, however the sort runs.
    const auto tie = [&names](std::uint32_t a, std::uint32_t b) {
        return names[a] != names[b] ? names[a] < names[b] : a < b;
    };
    if (const unsigned slices = slicesFor(picked.size()); slices > 1) {
        // Every key is built before the merge writes the order over the picked ones.
        orderInSlices(
            picked.size(), slices,
            [&names, &picked](std::size_t at) { return asciiKeyOf(names[picked[at]], picked[at]); },
            KeyOrder(tail, tie), picked.data());
        return;
    }
    startKeys(picked.size());
    for (const std::uint32_t file : picked) {
        keys_.push_back(asciiKeyOf(names[file], file));
    }
    sortKeys(keys_.data(), keys_.size(), scratchFor(keys_.size()), KeyOrder(tail, tie));
    std::transform(keys_.begin(), keys_.end(), picked.begin(),
                   [](const Key& key) { return key.index; });
    giveBackLarge();
}

void NameOrder::orderAllAscii(const NameList& names, std::vector<std::uint32_t>& order) {
    order.clear();
    order.resize(names.size());
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    orderAscii(names, order);
}

namespace {

// Keys by their first sixteen bytes alone: the names alike in those are ordered among
// themselves at the end, when the whole listing is there to compare them by.
struct ByHead {
    bool operator()(const Key& a, const Key& b) const {
        return a.head != b.head ? a.head < b.head : a.next < b.next;
    }
};

bool isSameHead(const Key& a, const Key& b) {
    return a.head == b.head && a.next == b.next;
}

// Room for keys, not zero-filled (every key is written before it is read). A large
// room is mapped from the system apart from the heap and given back to it when freed:
// made and freed among the growing listing's own blocks, it would leave the heap holes
// that stay resident. Where the system can, it grows in place of its pages, with no
// copy.
class KeyRoom {
public:
    KeyRoom() = default;
    explicit KeyRoom(std::size_t count)
        : keys_(allocate(count))
        , capacity_(count) {}
    KeyRoom(const KeyRoom&) = delete;
    KeyRoom& operator=(const KeyRoom&) = delete;
    KeyRoom(KeyRoom&& other) noexcept
        : keys_(std::exchange(other.keys_, nullptr))
        , capacity_(std::exchange(other.capacity_, 0)) {}
    KeyRoom& operator=(KeyRoom&& other) noexcept {
        if (this != &other) {
            release(keys_, capacity_);
            keys_ = std::exchange(other.keys_, nullptr);
            capacity_ = std::exchange(other.capacity_, 0);
        }
        return *this;
    }
    ~KeyRoom() { release(keys_, capacity_); }

    [[nodiscard]] Key* get() const { return keys_; }
    Key& operator[](std::size_t at) const { return keys_[at]; }
    [[nodiscard]] std::size_t capacity() const { return capacity_; }

    // Room for count keys, the first kept of them kept.
    void grow(std::size_t count, std::size_t kept) {
#ifdef __linux__
        if (isMapped(capacity_) && isMapped(count)) {
            void* const moved =
                ::mremap(keys_, capacity_ * sizeof(Key), count * sizeof(Key), MREMAP_MAYMOVE);
            if (moved == MAP_FAILED) {
                throw std::bad_alloc();
            }
            keys_ = static_cast<Key*>(moved);
            capacity_ = count;
            return;
        }
#endif
        KeyRoom grown(count);
        std::copy(keys_, keys_ + kept, grown.keys_);
        *this = std::move(grown);
    }

private:
    // From 64 KiB on (a run of 4,096 keys and its scratch too), mapped.
    static bool isMapped([[maybe_unused]] std::size_t count) {
#ifdef __linux__
        return count * sizeof(Key) >= (std::size_t{1} << 16);
#else
        return false;
#endif
    }

    static Key* allocate(std::size_t count) {
#ifdef __linux__
        if (isMapped(count)) {
            void* const memory = ::mmap(nullptr, count * sizeof(Key), PROT_READ | PROT_WRITE,
                                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (memory == MAP_FAILED) {
                throw std::bad_alloc();
            }
            return static_cast<Key*>(memory);
        }
#endif
        return new Key[count]; // NOLINT(cppcoreguidelines-owning-memory)
    }

    static void release(Key* keys, std::size_t count) {
        if (keys == nullptr) {
            return;
        }
#ifdef __linux__
        if (isMapped(count)) {
            ::munmap(keys, count * sizeof(Key));
            return;
        }
#endif
        delete[] keys; // NOLINT(cppcoreguidelines-owning-memory)
    }

    Key* keys_ = nullptr;
    std::size_t capacity_ = 0;
};

// Keys of some of a listing's names, in order by their first sixteen bytes.
struct Run {
    KeyRoom keys;
    std::size_t size = 0;
    // How many runs of names read it holds, so that runs of like sizes are merged.
    std::size_t batches = 0;
};

// The last two runs merged into one.
void mergeLastTwo(std::vector<Run>& runs) {
    const Run& a = runs[runs.size() - 2];
    const Run& b = runs.back();
    const std::size_t size = a.size + b.size;
    Run merged{KeyRoom(size), size, a.batches + b.batches};
    mergeRuns(a.keys.get(), a.keys.get() + a.size, b.keys.get(), b.keys.get() + b.size,
              merged.keys.get(), ByHead{}, [](Key* out, const Key& key) {
                  *out = key;
                  return out + 1;
              });
    runs.pop_back();
    runs.back() = std::move(merged);
}

// The runs after the first merged into one, and that into the first, from the back in
// the room the first has beyond its keys (grown by half again as much as it needs when
// short): a large run is not copied to fresh memory each time a few names are read.
void mergeIntoFirst(std::vector<Run>& runs) {
    while (runs.size() > 2) {
        mergeLastTwo(runs);
    }
    if (runs.size() < 2) {
        return;
    }
    Run& large = runs[0];
    const Run& small = runs[1];
    const std::size_t size = large.size + small.size;
    if (large.keys.capacity() < size) {
        large.keys.grow(size + size / 2, large.size);
    }
    Key* const first = large.keys.get();
    Key* left = first + large.size;
    Key* out = first + size;
    const Key* const smallFirst = small.keys.get();
    for (const Key* right = smallFirst + small.size; right != smallFirst;) {
        *--out = left != first && ByHead{}(right[-1], left[-1]) ? *--left : *--right;
    }
    large.size = size;
    large.batches += small.batches;
    runs.pop_back();
}

// Makes the sorted runs of the names kept of stretches of a listing, with a scratch
// of its own for the sort.
class RunMaker {
public:
    explicit RunMaker(AsciiOrderWhileRead::Keep keep)
        : keep_(std::move(keep)) {}

    // The names nameAt(0) to nameAt(count - 1), whose indexes begin at first.
    template <typename NameAt>
    Run make(std::size_t first, std::size_t count, const NameAt& nameAt) {
        Run run{KeyRoom(count), 0, 1};
        for (std::size_t at = 0; at < count; ++at) {
            const NameList::View name = nameAt(at);
            if (!keep_ || keep_(name)) {
                run.keys[run.size++] = asciiKeyOf(name, static_cast<std::uint32_t>(first + at));
            }
        }
        if (scratchSize_ < run.size) {
            scratch_ = KeyRoom();
            scratch_ = KeyRoom(count);
            scratchSize_ = count;
        }
        sortKeys(run.keys.get(), run.size, scratch_.get(), ByHead{});
        return run;
    }

private:
    AsciiOrderWhileRead::Keep keep_;
    KeyRoom scratch_;
    std::size_t scratchSize_ = 0;
};

// At most this many runs are merged at once into the order: each key then costs a
// comparison or three.
constexpr std::size_t mergedAtOnce = 4;

// The final merge's parts are cut at keys sampled from the runs, about this many per
// part: the parts come out alike in size within a few hundredths.
constexpr std::size_t samplesPerPart = 64;

// Runs this many times smaller than the largest are merged into it as one, on one
// thread.
constexpr std::size_t smallerBy = 8;

// A stretch of the order whose names are alike in their keys' sixteen bytes.
struct Alike {
    std::size_t first;
    std::size_t last;
};

// As KeyOrder orders names whose keys are alike.
class ByName {
public:
    explicit ByName(const NameList& names)
        : names_(names) {}

    bool operator()(std::uint32_t a, std::uint32_t b) const {
        const NameList::View left = names_[a];
        const NameList::View right = names_[b];
        if (left.size() > headBytes || right.size() > headBytes) {
            if (const int byTail = compareAsciiTails(left, right); byTail != 0) {
                return byTail < 0;
            }
        }
        return left != right ? left < right : a < b;
    }

private:
    const NameList& names_;
};

// Writes the indexes of keys, in order, into the order from a place on, and orders each
// stretch of alike keys by name when it ends: at once, or from apartFrom names on,
// noted in apart for later (within the room apart has: nothing is allocated).
class OrderWriter {
public:
    OrderWriter(std::uint32_t* order, std::size_t from, const ByName& byName, std::size_t apartFrom,
                std::vector<Alike>& apart)
        : order_(order)
        , out_(from)
        , byName_(byName)
        , apartFrom_(apartFrom)
        , apart_(apart) {}

    void put(const Key& key) {
        if (hasPrevious_ && isSameHead(key, previous_)) {
            if (alikeFrom_ == none) {
                alikeFrom_ = out_ - 1;
            }
        } else {
            endAlike();
        }
        order_[out_++] = key.index;
        previous_ = key;
        hasPrevious_ = true;
    }

    void end() { endAlike(); }

private:
    static constexpr std::size_t none = SIZE_MAX;

    void endAlike() {
        if (alikeFrom_ == none) {
            return;
        }
        if (out_ - alikeFrom_ >= apartFrom_) {
            apart_.push_back({alikeFrom_, out_});
        } else {
            std::sort(order_ + alikeFrom_, order_ + out_, byName_);
        }
        alikeFrom_ = none;
    }

    std::uint32_t* order_;
    std::size_t out_;
    const ByName& byName_;
    std::size_t apartFrom_;
    std::vector<Alike>& apart_;
    std::size_t alikeFrom_ = none;
    Key previous_{};
    bool hasPrevious_ = false;
};

// The keys of large and small, in order, into out: small much the smaller.
void mergeSmallInto(const Run& large, const Run& small, OrderWriter& out) {
    const Key* at = large.keys.get();
    const Key* const end = at + large.size;
    // A comparison that nearly always goes one way, and memory read in order.
    for (std::size_t next = 0; next < small.size; ++next) {
        const Key& key = small.keys[next];
        for (; at != end && !ByHead{}(key, *at); ++at) {
            out.put(*at);
        }
        out.put(key);
    }
    for (; at != end; ++at) {
        out.put(*at);
    }
}

// The keys of the runs, in order, into out, with a comparison for each key among the
// runs' next ones.
void mergeAll(std::array<const Key*, mergedAtOnce> at, std::array<const Key*, mergedAtOnce> end,
              std::size_t live, OrderWriter& out) {
    while (live > 0) {
        std::size_t best = 0;
        for (std::size_t run = 1; run < live; ++run) {
            if (ByHead{}(*at[run], *at[best])) {
                best = run;
            }
        }
        out.put(*at[best]);
        if (++at[best] == end[best]) {
            --live;
            at[best] = at[live];
            end[best] = end[live];
        }
    }
}

// Room for the stretches of alike names that may be ordered apart among size names.
std::vector<Alike> apartRoom(std::size_t size, std::size_t apartFrom) {
    std::vector<Alike> apart;
    apart.reserve(size / std::max<std::size_t>(apartFrom, 1) + 1);
    return apart;
}

// The stretches noted apart, each ordered by a NameOrder (over threads when large).
void orderApart(const NameList& names, const std::vector<std::vector<Alike>>& apart,
                std::vector<std::uint32_t>& order) {
    std::optional<NameOrder> sorter;
    std::vector<std::uint32_t> picked;
    for (const std::vector<Alike>& stretches : apart) {
        for (const Alike& alike : stretches) {
            const auto first = order.begin() + static_cast<std::ptrdiff_t>(alike.first);
            const auto last = order.begin() + static_cast<std::ptrdiff_t>(alike.last);
            picked.assign(first, last);
            if (!sorter) {
                sorter.emplace();
            }
            sorter->orderAscii(names, picked);
            std::copy(picked.begin(), picked.end(), first);
        }
    }
}

// Merges the runs into order, the names' indexes; then orders among themselves the
// names whose keys are alike, which the runs leave in no order: each stretch as the
// merge comes to its end, or from apartFrom names on, after the merge. Runs much
// smaller than the largest (the names read last, when the runs were merged as they
// came) are merged with it on this thread; runs more alike in size on up to threads
// threads from mergedFrom names on.
void mergeInto(const NameList& names, std::vector<Run>& runs, std::vector<std::uint32_t>& order,
               unsigned threads, std::size_t mergedFrom, std::size_t apartFrom) {
    std::erase_if(runs, [](const Run& run) { return run.size == 0; });
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.size > b.size; });
    std::size_t total = 0;
    for (const Run& run : runs) {
        total += run.size;
    }
    const bool isSkewed = runs.size() > 1 && (total - runs[0].size) * smallerBy <= runs[0].size;
    // The smallest first: in a listing of like runs they are few and small.
    while (runs.size() > (isSkewed ? 2 : mergedAtOnce)) {
        mergeLastTwo(runs);
        for (std::size_t at = runs.size() - 1; at > 0 && runs[at - 1].size < runs[at].size; --at) {
            std::swap(runs[at - 1], runs[at]);
        }
    }
    // Cleared first: a larger order copies nothing of the last.
    order.clear();
    order.resize(total);
    if (total == 0) {
        return;
    }
    const ByName byName(names);
    if (isSkewed || total < mergedFrom) {
        std::vector<std::vector<Alike>> apart(1, apartRoom(total, apartFrom));
        OrderWriter out(order.data(), 0, byName, apartFrom, apart[0]);
        if (isSkewed) {
            mergeSmallInto(runs[0], runs[1], out);
        } else {
            std::array<const Key*, mergedAtOnce> at{};
            std::array<const Key*, mergedAtOnce> end{};
            for (std::size_t run = 0; run < runs.size(); ++run) {
                at.at(run) = runs[run].keys.get();
                end.at(run) = at.at(run) + runs[run].size;
            }
            mergeAll(at, end, runs.size(), out);
        }
        out.end();
        orderApart(names, apart, order);
        return;
    }
    const unsigned parts = threads;
    const std::size_t count = runs.size();
    // Where each part begins in each run: at the first key not below the part's
    // splitter, so that alike keys all fall in one part.
    std::vector<std::size_t> starts((parts + 1) * count, 0);
    for (std::size_t run = 0; run < count; ++run) {
        starts[parts * count + run] = runs[run].size;
    }
    std::vector<Key> samples;
    const std::size_t step = std::max<std::size_t>(1, total / (parts * samplesPerPart));
    for (const Run& run : runs) {
        for (std::size_t at = step / 2; at < run.size; at += step) {
            samples.push_back(run.keys[at]);
        }
    }
    std::sort(samples.begin(), samples.end(), ByHead{});
    for (unsigned part = 1; part < parts; ++part) {
        const Key& splitter = samples[samples.size() * part / parts];
        for (std::size_t run = 0; run < count; ++run) {
            const Key* const keys = runs[run].keys.get();
            starts[part * count + run] = static_cast<std::size_t>(
                std::lower_bound(keys, keys + runs[run].size, splitter, ByHead{}) - keys);
        }
    }
    std::vector<std::vector<Alike>> apart;
    for (unsigned part = 0; part < parts; ++part) {
        std::size_t size = 0;
        for (std::size_t run = 0; run < count; ++run) {
            size += starts[(part + 1) * count + run] - starts[part * count + run];
        }
        apart.push_back(apartRoom(size, apartFrom));
    }
    runAtOnce(parts, [&](unsigned part) {
        std::array<const Key*, mergedAtOnce> at{};
        std::array<const Key*, mergedAtOnce> end{};
        std::size_t live = 0;
        std::size_t from = 0;
        for (std::size_t run = 0; run < count; ++run) {
            const Key* const keys = runs[run].keys.get();
            at.at(live) = keys + starts[part * count + run];
            end.at(live) = keys + starts[(part + 1) * count + run];
            from += starts[part * count + run];
            if (at.at(live) != end.at(live)) {
                ++live;
            }
        }
        OrderWriter out(order.data(), from, byName, apartFrom, apart[part]);
        mergeAll(at, end, live, out);
        out.end();
    });
    orderApart(names, apart, order);
}

// Runs kept from one copy to the next, so that read copies into warm memory.
constexpr std::size_t spareBatches = 4;

// The threads the lists' own orders merge on.
unsigned listMergeThreads() {
    static const unsigned threads = std::min(std::thread::hardware_concurrency(), listThreads);
    return threads;
}

} // namespace

struct AsciiOrderWhileRead::State {
    // A run of names read, copied: text holds them one after another from the unit at
    // base of the listing's text, ends where each ends in the listing's, first the
    // index of the first.
    struct Batch {
        std::basic_string<NameList::Char> text;
        std::vector<std::uint32_t> ends;
        std::uint32_t base = 0;
        std::uint32_t first = 0;

        [[nodiscard]] NameList::View operator[](std::size_t at) const {
            const std::uint32_t start = at == 0 ? base : ends[at - 1];
            return NameList::View(text).substr(start - base, ends[at] - start);
        }
    };

    State(Keep keep, unsigned threads, std::size_t mergedFrom, std::size_t apartFrom)
        : workerRuns(keep)
        , callerRuns(std::move(keep))
        , threads(std::clamp(threads, 1U, maxThreads))
        , mergedFrom(mergedFrom)
        , apartFrom(apartFrom) {
        queue.reserve(spareBatches);
        spare.reserve(spareBatches);
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    State(State&&) = delete;
    State& operator=(State&&) = delete;
    ~State() { stop(); }

    // The worker's loop: each batch's run, until finished or stopped.
    void work();
    void take(const Batch& batch);
    // Whether the worker has more to do than merging while idle.
    [[nodiscard]] bool isCalled() const {
        return queued.load(std::memory_order_relaxed) != taken.size() + done ||
               isFinishing.load(std::memory_order_relaxed) ||
               isStopping.load(std::memory_order_relaxed);
    }
    // Tells the worker to stop without waiting for it.
    void abandon() {
        {
            const std::lock_guard lock(mutex);
            isStopping = true;
        }
        wake.notify_one();
    }
    // The listing is to be ordered whole: what was started stops.
    void giveUp() {
        isReadUsable = false;
        abandon();
    }
    void stop() {
        if (worker.joinable()) {
            abandon();
            worker.join();
        }
    }

    RunMaker workerRuns;
    RunMaker callerRuns;
    unsigned threads;
    std::size_t mergedFrom;
    std::size_t apartFrom;

    // The reading thread's: how many names read was told of, and whether all went well.
    std::size_t told = 0;
    bool isReadUsable = true;
    std::thread worker;

    std::mutex mutex;
    std::condition_variable wake;
    // Under mutex: the batches copied and not yet taken, and those taken, for reuse.
    std::vector<Batch> queue;
    std::vector<Batch> spare;
    // Set under mutex; read by the worker while it merges too.
    std::atomic<bool> isStopping{false};
    std::atomic<bool> isFinishing{false};
    // How many batches were queued in all.
    std::atomic<std::size_t> queued{0};

    // The worker's, and the caller's once the worker has ended: the batches being
    // taken, how many were taken before them, and the runs made.
    std::vector<Batch> taken;
    std::size_t done = 0;
    std::vector<Run> runs;
    bool isWorkUsable = true;
};

void AsciiOrderWhileRead::State::work() {
    for (;;) {
        {
            std::unique_lock lock(mutex);
            // While nothing else is to be done, the runs are merged into one, so that the
            // end has little to merge.
            if (isWorkUsable && runs.size() >= 2 && !isCalled()) {
                lock.unlock();
                try {
                    mergeIntoFirst(runs);
                } catch (const std::bad_alloc&) {
                    isWorkUsable = false;
                    runs.clear();
                }
                lock.lock();
            }
            wake.wait(lock, [this] { return isStopping || isFinishing || !queue.empty(); });
            if (isStopping || queue.empty()) {
                return;
            }
            taken.swap(queue);
        }
        for (const Batch& batch : taken) {
            if (!isWorkUsable) {
                break;
            }
            try {
                take(batch);
            } catch (const std::bad_alloc&) {
                isWorkUsable = false;
                runs.clear();
            }
        }
        const std::lock_guard lock(mutex);
        for (Batch& batch : taken) {
            // Within the room reserved: no allocation.
            if (spare.size() < spare.capacity()) {
                spare.push_back(std::move(batch));
            }
        }
        done += taken.size();
        taken.clear();
    }
}

void AsciiOrderWhileRead::State::take(const Batch& batch) {
    if (!isAsciiText(batch.text)) {
        isWorkUsable = false;
        runs.clear();
        return;
    }
    runs.push_back(workerRuns.make(batch.first, batch.ends.size(),
                                   [&batch](std::size_t at) { return batch[at]; }));
    // Runs of like sizes merged as a binary counter carries, so that few are left at the
    // end however fast the names come; none once the listing is whole, whose merge
    // does what is left at once.
    while (runs.size() >= 2 && runs[runs.size() - 2].batches == runs.back().batches &&
           !isFinishing.load(std::memory_order_relaxed)) {
        mergeLastTwo(runs);
    }
}

AsciiOrderWhileRead::AsciiOrderWhileRead(Keep keep)
    : AsciiOrderWhileRead(std::move(keep), listMergeThreads(), inSlicesFrom, inSlicesFrom) {}

AsciiOrderWhileRead::AsciiOrderWhileRead(Keep keep, unsigned threads, std::size_t mergedFrom,
                                         std::size_t apartFrom)
    : state_(std::make_unique<State>(std::move(keep), threads, mergedFrom, apartFrom)) {}

AsciiOrderWhileRead::~AsciiOrderWhileRead() = default;

void AsciiOrderWhileRead::read(const NameList& names, std::size_t from) {
    State& state = *state_;
    if (!state.isReadUsable || names.size() <= from) {
        return;
    }
    if (from != state.told) {
        state.giveUp();
        return;
    }
    try {
        if (!state.worker.joinable()) {
            state.worker = std::thread(&State::work, &state);
        }
        State::Batch batch;
        {
            const std::lock_guard lock(state.mutex);
            if (!state.spare.empty()) {
                batch = std::move(state.spare.back());
                state.spare.pop_back();
            }
        }
        const std::vector<std::uint32_t>& ends = names.ends();
        batch.base = from == 0 ? 0 : ends[from - 1];
        batch.first = static_cast<std::uint32_t>(from);
        batch.text.assign(names.text().substr(batch.base));
        batch.ends.assign(ends.begin() + static_cast<std::ptrdiff_t>(from), ends.end());
        {
            const std::lock_guard lock(state.mutex);
            state.queue.push_back(std::move(batch));
            ++state.queued;
        }
        state.wake.notify_one();
        state.told = names.size();
    } catch (const std::system_error&) {
        // No thread: the listing is ordered whole.
        state.giveUp();
    } catch (const std::bad_alloc&) {
        // Likewise with no memory for the copy or the thread's state.
        state.giveUp();
    }
}

bool AsciiOrderWhileRead::finish(const NameList& names, std::vector<std::uint32_t>& order) {
    State& state = *state_;
    {
        const std::lock_guard lock(state.mutex);
        state.isFinishing = true;
    }
    state.wake.notify_one();
    // The names read after the last run, here, while the worker ends.
    bool isUsable = state.isReadUsable && names.size() >= state.told;
    Run tail;
    if (isUsable) {
        try {
            const std::size_t told = state.told;
            const std::size_t base = told == 0 ? 0 : names.ends()[told - 1];
            isUsable = isAsciiText(names.text().substr(base));
            if (isUsable) {
                tail = state.callerRuns.make(
                    told, names.size() - told,
                    [&names, told](std::size_t at) { return names[told + at]; });
            }
        } catch (const std::bad_alloc&) {
            isUsable = false;
        }
    }
    if (!isUsable) {
        state.abandon();
    }
    if (state.worker.joinable()) {
        state.worker.join();
    }
    std::vector<Run> runs = std::move(state.runs);
    if (!isUsable || !state.isWorkUsable) {
        return false;
    }
    try {
        runs.push_back(std::move(tail));
        mergeInto(names, runs, order, state.threads, state.mergedFrom, state.apartFrom);
        runs.clear();
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

namespace {

std::vector<std::size_t> widened(const std::vector<std::uint32_t>& order) {
    return {order.begin(), order.end()};
}

} // namespace

std::vector<std::size_t> caseInsensitiveOrder(const std::vector<QStringView>& names) {
    NameOrder sorter;
    std::vector<std::uint32_t> order;
    sorter.order(names, order);
    return widened(order);
}

std::vector<std::size_t> caseInsensitiveAsciiOrder(const NameList& names,
                                                   const std::vector<std::size_t>& picked) {
    NameOrder sorter;
    std::vector<std::uint32_t> order(picked.begin(), picked.end());
    sorter.orderAscii(names, order);
    return widened(order);
}

std::vector<std::size_t> caseInsensitiveAsciiOrder(const NameList& names) {
    NameOrder sorter;
    std::vector<std::uint32_t> order;
    sorter.orderAllAscii(names, order);
    return widened(order);
}

bool isAsciiText(NameList::View text) {
    return std::all_of(text.begin(), text.end(), [](NameList::Char unit) {
        return static_cast<std::make_unsigned_t<NameList::Char>>(unit) < 0x80;
    });
}

} // namespace vellicor
