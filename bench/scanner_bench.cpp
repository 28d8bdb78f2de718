// The scanner against one memchr pass over the same bytes, the least any search for
// "g" can do, and its worst cases at growing sizes to show the time stays linear.
#include "bench_support.h"
#include "figures.h"
#include "search/gauge_scanner.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <string>

namespace vellicor::bench {

namespace {

constexpr long fullSize = static_cast<long>(maxScanLength);
constexpr long smallSize = 1024;
constexpr long midSize = 16384;

std::size_t countG(std::string_view bytes) {
    std::size_t count = 0;
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while ((p = static_cast<const char*>(std::memchr(p, 'g', static_cast<std::size_t>(end - p)))) !=
           nullptr) {
        ++count;
        ++p;
    }
    return count;
}

std::string allG(std::size_t size) {
    std::string bytes(size, 'g');
    return bytes;
}

// One entry at the start whose name never meets a comma.
std::string openName(std::size_t size) {
    std::string bytes = "gauge00=";
    bytes.resize(size, 'x');
    return bytes;
}

void scanBytes(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        std::string result = scanGauges(bytes);
        benchmark::DoNotOptimize(result.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(bytes.size()));
}

void countBytes(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        std::string_view view = bytes;
        benchmark::DoNotOptimize(view);
        std::size_t count = countG(view);
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(bytes.size()));
}

void BM_ScanPanel(benchmark::State& state) {
    scanBytes(state, panelContent(static_cast<std::size_t>(state.range(0))));
}
void BM_CountGPanel(benchmark::State& state) {
    countBytes(state, panelContent(static_cast<std::size_t>(state.range(0))));
}
void BM_ScanAllG(benchmark::State& state) {
    scanBytes(state, allG(static_cast<std::size_t>(state.range(0))));
}
void BM_CountGAllG(benchmark::State& state) {
    countBytes(state, allG(static_cast<std::size_t>(state.range(0))));
}
void BM_ScanOpenName(benchmark::State& state) {
    scanBytes(state, openName(static_cast<std::size_t>(state.range(0))));
}
void BM_CountGOpenName(benchmark::State& state) {
    countBytes(state, openName(static_cast<std::size_t>(state.range(0))));
}

void sizes(benchmark::internal::Benchmark* benchmark) {
    for (const long size : {smallSize, 4096L, midSize, fullSize}) {
        benchmark->Arg(size);
    }
}

BENCHMARK(BM_ScanPanel)->Arg(fullSize);
BENCHMARK(BM_CountGPanel)->Arg(fullSize);
BENCHMARK(BM_ScanAllG)->Apply(sizes);
BENCHMARK(BM_CountGAllG)->Apply(sizes);
BENCHMARK(BM_ScanOpenName)->Apply(sizes);
BENCHMARK(BM_CountGOpenName)->Apply(sizes);

static_assert(fullSize == 32767);
const std::string full = "/32767";

std::string formatPerByte(double seconds) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(3) << seconds * 1e9 << " ns/B";
    return text.str();
}

// Time per byte at the largest size over time per byte at a smaller one: about 1, or
// below as fixed costs weigh less, when linear; the ratio of the sizes when quadratic.
int addLinearity(int order, std::string title, const std::string& benchmarkName, long fromSize,
                 Goal goal) {
    Figure figure{.order = order,
                  .title = std::move(title),
                  .unit = "x",
                  .goal = goal,
                  .bound = 1.5,
                  .value = {}};
    figure.value = [benchmarkName, fromSize,
                    toSize = fullSize](const Measurements& measured) -> std::optional<FigureValue> {
        const auto large = measured.seconds(benchmarkName + "/" + std::to_string(toSize));
        const auto little = measured.seconds(benchmarkName + "/" + std::to_string(fromSize));
        if (!large || !little) {
            return std::nullopt;
        }
        const double perByteLarge = *large / static_cast<double>(toSize);
        const double perByteSmall = *little / static_cast<double>(fromSize);
        return FigureValue{perByteLarge / perByteSmall, formatPerByte(perByteLarge) + " at " +
                                                            std::to_string(toSize) + " B / " +
                                                            formatPerByte(perByteSmall) + " at " +
                                                            std::to_string(fromSize) + " B"};
    };
    return addFigure(std::move(figure));
}

const int figuresAdded = [] {
    addTimeRatio(10, "scanner / memchr 'g' floor, 32,767 B of panels (CR LF)",
                 "BM_ScanPanel" + full, "BM_CountGPanel" + full, Goal::atMost, 1.5);
    // A quadratic scan would double its time per byte from 16,384 to 32,767 bytes.
    addLinearity(11, "every byte 'g': time per byte, 32,767 B / 16,384 B", "BM_ScanAllG", midSize,
                 Goal::atMost);
    addLinearity(12, "every byte 'g': time per byte, 32,767 B / 1,024 B", "BM_ScanAllG", smallSize,
                 Goal::none);
    addTimeRatio(13, "every byte 'g': scanner / floor, 32,767 B", "BM_ScanAllG" + full,
                 "BM_CountGAllG" + full, Goal::none, 0);
    addLinearity(14, "name to the end: time per byte, 32,767 B / 16,384 B", "BM_ScanOpenName",
                 midSize, Goal::atMost);
    // Up to 4 KiB glibc copies the name with vector moves, from there on with
    // "rep movsb", which is far slower on some machines: a step, not a curve.
    addLinearity(15, "name to the end: time per byte, 32,767 B / 1,024 B", "BM_ScanOpenName",
                 smallSize, Goal::none);
    addTimeRatio(16, "name to the end: scanner / floor, 32,767 B", "BM_ScanOpenName" + full,
                 "BM_CountGOpenName" + full, Goal::none, 0);
    return 0;
}();

} // namespace

} // namespace vellicor::bench
