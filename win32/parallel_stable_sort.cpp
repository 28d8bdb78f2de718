/*
 * Plans a sort as rounds of steps, without touching the data: the first round sorts chunks, and
 * each later one merges neighbouring runs in pairs until one is left. A round's merges need the
 * runs of the round before, so rounds go in order.
 */
#include "win32/parallel_stable_sort.h"

namespace vellicor::win32::parallel_sort_detail {

std::vector<Round> plannedRounds(std::size_t count, std::size_t chunks, std::size_t threads) {
    std::vector<std::size_t> bounds;
    bounds.reserve(chunks + 1);
    for (std::size_t chunk = 0; chunk <= chunks; ++chunk) {
        // Spreads the remainder: 10 items in 4 chunks give bounds 0, 2, 5, 7, 10.
        bounds.push_back(count * chunk / chunks);
    }
    std::vector<Round> rounds;
    Round& sorts = rounds.emplace_back();
    for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
        Step& step = sorts.emplace_back();
        step.isSort = true;
        step.begin = bounds[chunk];
        step.end = bounds[chunk + 1];
    }
    while (bounds.size() > 2) {
        Round& merges = rounds.emplace_back();
        std::vector<std::size_t> merged;
        for (std::size_t run = 0; run + 1 < bounds.size(); run += 2) {
            const std::size_t begin = bounds[run];
            const std::size_t middle = bounds[run + 1];
            // An odd last run has no partner: its second half is empty, yet it still gets a step.
            const std::size_t end = run + 2 < bounds.size() ? bounds[run + 2] : middle;
            merged.push_back(begin);
            // Each merge gets threads in proportion to its size, one at least.
            const std::size_t size = end - begin;
            // Rounded up: 5 of 10 items with 4 threads get 2 pieces.
            const std::size_t pieces =
                std::max<std::size_t>(1, (size * threads + count - 1) / count);
            for (std::size_t piece = 0; piece < pieces; ++piece) {
                Step& step = merges.emplace_back();
                step.begin = begin;
                step.middle = middle;
                step.end = end;
                // Counted from the merge's own begin, not from the whole range's.
                step.outBegin = size * piece / pieces;
                step.outEnd = size * (piece + 1) / pieces;
            }
        }
        merged.push_back(count);
        bounds = std::move(merged);
    }
    return rounds;
}

} // namespace vellicor::win32::parallel_sort_detail
