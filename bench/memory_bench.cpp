// Peak resident memory of a search of a 2 GiB sparse file against one of a 4 KiB file,
// each search in a fresh child process.
#include "bench_support.h"
#include "figures.h"
#include "search/gauge_scanner.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace vellicor::bench {

namespace {

// The shift is done in off_t because 2 << 30 is 2,147,483,648, one more than a 32-bit int can
// hold.
constexpr off_t hugeSize = off_t{2} << 30U;
constexpr std::size_t smallSize = 4096;

// A peakKib of 0 means that the probe failed; BM_PeakMemory tests for it.
struct ProbeResult {
    long peakKib = 0;
    std::size_t resultSize = 0;
};

// Searches the directory for panel.cfg in a child process, so that the peak is that of this one
// search and not of whatever the benchmark process used earlier. The child prints the result size
// first, then the peak.
ProbeResult probe(const std::filesystem::path& directory) {
    const ChildOutput output =
        runChild({VELLICOR_RSS_PROBE, directory.string(), "panel.cfg"}, true);
    ProbeResult result;
    std::istringstream text(output.text);
    if (output.exitStatus != 0 || !(text >> result.resultSize >> result.peakKib)) {
        // A fresh result rather than the one being filled, which may already hold a size when
        // reading the peak fails.
        return {};
    }
    return result;
}

void BM_PeakMemory(benchmark::State& state) {
    const TemporaryDirectory huge;
    const TemporaryDirectory small;
    const std::filesystem::path hugePath = huge.path() / "panel.cfg";
    // Real panel content at the start, then holes: 2 GiB long, next to nothing on disk.
    writeFile(hugePath, panelContent(maxScanLength + 1));
    // Lengthening a file this way adds a hole, which reads as zeros.
    if (::truncate(hugePath.c_str(), hugeSize) != 0) {
        state.SkipWithError("cannot make the sparse file");
        return;
    }
    writeFile(small.path() / "panel.cfg", panelContent(smallSize));

    ProbeResult hugePeak;
    ProbeResult smallPeak;
    for (auto _ : state) {
        const ProbeResult forHuge = probe(huge.path());
        const ProbeResult forSmall = probe(small.path());
        if (forHuge.peakKib == 0 || forSmall.peakKib == 0) {
            state.SkipWithError("the probe failed");
            return;
        }
        // The highest peak over the iterations counts, while the result size is simply that of the
        // last one.
        hugePeak.peakKib = std::max(hugePeak.peakKib, forHuge.peakKib);
        smallPeak.peakKib = std::max(smallPeak.peakKib, forSmall.peakKib);
        hugePeak.resultSize = forHuge.resultSize;
        smallPeak.resultSize = forSmall.resultSize;
    }
    state.counters["huge_peak_kib"] = static_cast<double>(hugePeak.peakKib);
    state.counters["small_peak_kib"] = static_cast<double>(smallPeak.peakKib);
    // The difference is signed, and goes below zero when the small file's search happened to peak
    // higher.
    state.counters["difference_kib"] = static_cast<double>(hugePeak.peakKib - smallPeak.peakKib);
}

// The searches run in child processes, whose processor time is not part of this one's, so elapsed
// time is reported.
BENCHMARK(BM_PeakMemory)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The constant exists for its initializer, which registers the figure before main runs.
const int figureAdded = [] {
    Figure figure{.order = 60,
                  .title = "peak RSS: search of a 2 GiB sparse file - one of a 4 KiB file",
                  .unit = " KiB",
                  .goal = Goal::atMost,
                  .bound = 1024,
                  .value = {}};
    figure.value = [](const Measurements& measured) -> std::optional<FigureValue> {
        const auto huge = measured.counter("BM_PeakMemory", "huge_peak_kib");
        const auto small = measured.counter("BM_PeakMemory", "small_peak_kib");
        // Counters are missing when the benchmark was left out of the run or failed, and the
        // figure then has no value.
        if (!huge || !small) {
            return std::nullopt;
        }
        std::ostringstream detail;
        detail << *huge << " KiB / " << *small << " KiB (highest of each)";
        // Peaks of 5,000 and 4,600 KiB, for instance, give 400 KiB, within the bound of 1,024.
        return FigureValue{*huge - *small, detail.str()};
    };
    return addFigure(std::move(figure));
}();

} // namespace

} // namespace vellicor::bench
