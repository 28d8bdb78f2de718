#pragma once

#include "files/name_list.h"

#include <QStringView>

#include <cstddef>
#include <cstdint>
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

// The same orders, each with buffers of its own.
[[nodiscard]] std::vector<std::size_t> caseInsensitiveOrder(const std::vector<QStringView>& names);
[[nodiscard]] std::vector<std::size_t>
caseInsensitiveAsciiOrder(const NameList& names, const std::vector<std::size_t>& picked);
[[nodiscard]] std::vector<std::size_t> caseInsensitiveAsciiOrder(const NameList& names);

} // namespace vellicor
