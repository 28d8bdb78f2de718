#pragma once

#include "files/name_list.h"

#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vellicor {

// A name's sort key (see qt/name_order.cpp).
struct OrderKey {
    // The key's first sixteen bytes, the first byte highest, zero-padded: a key's end
    // orders below any byte a unit begins with.
    std::uint64_t head;
    std::uint64_t next;
    // The name's index.
    std::uint32_t index;
    // Whether the key goes on past the sixteen bytes.
    std::uint32_t isLong;
};

// The order in which the lists show names: by QString::compare(..., Qt::CaseInsensitive),
// names equal but for case by their code units. Each name is folded once into a key of
// its first sixteen bytes, which a radix sort orders; only names alike in those are
// compared further. The keys and the sort's scratch of a small listing are kept for
// the next, so small listings do not pay for fresh pages; a large listing's are given
// back after its sort. A large listing's keys are built and sorted in slices on
// several threads at once and merged, all of them done when a call returns.
class NameOrder {
public:
    // Slices from 32,768 names on, over as many threads as there are cores, up to
    // four, each slice of 4,096 names at least.
    NameOrder();
    // Slices from slicedFrom names on, over threads, of any size (threads: rounded
    // down to a power of two, up to eight; 1: none).
    NameOrder(std::size_t slicedFrom, unsigned threads);

    // The indexes of names, in that order, into order.
    //   order({"b", "a", "A"}) == {2, 1, 0}
    void order(const std::vector<QStringView>& names, std::vector<std::uint32_t>& order);
    // The same for names all in ASCII, straight from the listing: picked holds the
    // indexes of the names to order, and is put in that order, with nothing decoded.
    //   orderAscii({"b", "a", "A", "c"}, {0, 1, 2}) == {2, 1, 0}
    void orderAscii(const NameList& names, std::vector<std::uint32_t>& picked);
    // All of the names, likewise, into order.
    void orderAllAscii(const NameList& names, std::vector<std::uint32_t>& order);

private:
    NameOrder(std::size_t slicedFrom, unsigned threads, std::size_t sliceNames);
    // How many slices a sort of count names is cut into; 1: none.
    [[nodiscard]] unsigned slicesFor(std::size_t count) const;
    OrderKey* scratchFor(std::size_t count);
    void startKeys(std::size_t count);
    void giveBackLarge();

    std::vector<OrderKey> keys_;
    std::unique_ptr<OrderKey[]> scratch_; // NOLINT(modernize-avoid-c-arrays)
    std::size_t scratchSize_ = 0;
    std::size_t slicedFrom_;
    unsigned threads_;
    // The fewest names a slice holds (fewer slices then).
    std::size_t sliceNames_;
};

// An ASCII listing's order (NameOrder::orderAscii's) made while the listing is read.
// Each run of names read is copied, and on a thread of the order's own its names' keys
// are built, sorted by their first sixteen bytes and merged into those before, so that
// read costs the copy alone. finish orders the names read after the last run, merges
// what is left into the order (over threads when the runs are alike in size), and then
// orders the names alike in their first sixteen bytes among themselves, from the whole
// listing. Only the keys are kept, not the names. Not for use from two threads at once.
class AsciiOrderWhileRead {
public:
    // Whether a name is ordered; called on the order's threads, each with a copy of its
    // own (empty: every name is).
    using Keep = std::function<bool(NameList::View)>;

    explicit AsciiOrderWhileRead(Keep keep = {});
    // The final merge over threads (as NameOrder's) from mergedFrom names on, and names
    // alike in sixteen bytes ordered apart by a NameOrder from apartFrom of them on.
    AsciiOrderWhileRead(Keep keep, unsigned threads, std::size_t mergedFrom, std::size_t apartFrom);
    AsciiOrderWhileRead(const AsciiOrderWhileRead&) = delete;
    AsciiOrderWhileRead& operator=(const AsciiOrderWhileRead&) = delete;
    AsciiOrderWhileRead(AsciiOrderWhileRead&&) = delete;
    AsciiOrderWhileRead& operator=(AsciiOrderWhileRead&&) = delete;
    // Stops the order's thread, unfinished if need be.
    ~AsciiOrderWhileRead();

    // names[from, names.size()) are new; names is read only during the call.
    void read(const NameList& names, std::size_t from);
    // names, the whole listing (what read was told of, and maybe more): the indexes of
    // the names kept, in order, into order. False when the listing cannot be ordered
    // so (a name not in ASCII, no memory or no thread for the work): the caller then
    // orders it whole, and order holds nothing of use.
    [[nodiscard]] bool finish(const NameList& names, std::vector<std::uint32_t>& order);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The same orders, each with buffers of its own.
[[nodiscard]] std::vector<std::size_t> caseInsensitiveOrder(const std::vector<QStringView>& names);
[[nodiscard]] std::vector<std::size_t>
caseInsensitiveAsciiOrder(const NameList& names, const std::vector<std::size_t>& picked);
[[nodiscard]] std::vector<std::size_t> caseInsensitiveAsciiOrder(const NameList& names);

// Whether names' units are all ASCII, which decode to themselves: such names are
// matched and ordered from their own buffer, with no decoded copy.
[[nodiscard]] bool isAsciiText(NameList::View text);

} // namespace vellicor
