#include "name_order.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <numeric>
#include <system_error>
#include <thread>
#include <type_traits>

#ifdef _MSC_VER
#include <stdlib.h>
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

} // namespace vellicor
