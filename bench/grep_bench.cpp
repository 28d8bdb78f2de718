// The scanner against the tool a user would reach for instead: GNU grep printing
// every entry of a 64 MiB file, run as a child process whose output is drained
// through a pipe (grep stops at the first match when its output is /dev/null).
#include "bench_support.h"
#include "figures.h"
#include "files/native_file.h"
#include "search/gauge_scanner.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace vellicor::bench {

namespace {

// 67,108,864 bytes. In pieces of 32,767 bytes, the size given in the figure title, that is 2,048
// full pieces and a last one of 2,048 bytes.
constexpr std::size_t bigSize = std::size_t{64} << 20U;
constexpr std::size_t pieceSize = maxScanLength;

// The member order matters: path is built from directory, so directory must be declared first.
struct BigFile {
    TemporaryDirectory directory;
    std::filesystem::path path = directory.path() / "panels.cfg";
    std::string content = panelContent(bigSize);
    BigFile() {
        writeFile(path, content);
        settleFileSystem(path);
    }
};

// Built on first use. The benchmarks call this before their timed loops, so creating and writing
// the file is not measured.
const BigFile& bigFile() {
    static const auto file = std::make_unique<BigFile>();
    return *file;
}

void grepOnce(benchmark::State& state, const std::string& locale) {
    const BigFile& file = bigFile();
    // -a treats the file as text and -o prints each match on its own line, so the line count is
    // the match count. The pattern takes "gauge", two characters, "=" and everything up to the
    // next comma.
    const std::vector<std::string> command = {"grep", "-ao", "gauge..=[^,]*", file.path.string()};
    std::size_t matches = 0;
    for (auto _ : state) {
        const ChildOutput output = runChild(command, false, {"LC_ALL=" + locale});
        // grep exits with 1 when nothing matches, so an empty result is an error here too.
        if (output.exitStatus != 0) {
            state.SkipWithError("grep failed");
            return;
        }
        matches = output.lines;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(bigSize));
    state.counters["matches"] = static_cast<double>(matches);
}

void BM_GrepC(benchmark::State& state) {
    grepOnce(state, "C");
}

void BM_GrepUnicode(benchmark::State& state) {
    grepOnce(state, "C.UTF-8");
}

void BM_ScanPieces(benchmark::State& state) {
    const std::string_view content = bigFile().content;
    std::size_t entries = 0;
    for (auto _ : state) {
        std::size_t resultBytes = 0;
        // Each call sees its piece alone, so an entry cut by a boundary reaches no call whole, and
        // the entries need not equal grep's matches.
        for (std::size_t at = 0; at < content.size(); at += pieceSize) {
            const std::string result = scanGauges(content.substr(at, pieceSize));
            resultBytes += result.size();
            benchmark::DoNotOptimize(result.data());
        }
        benchmark::DoNotOptimize(resultBytes);
    }
    // A second pass outside the timed loop counts the commas in the results, which keeps the
    // counting out of the measurement.
    for (std::size_t at = 0; at < content.size(); at += pieceSize) {
        const std::string result = scanGauges(content.substr(at, pieceSize));
        entries += static_cast<std::size_t>(std::count(result.begin(), result.end(), ','));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(bigSize));
    state.counters["entries"] = static_cast<double>(entries);
}

// The same, reading each piece from the file as grep has to.
void BM_ScanPiecesFromFile(benchmark::State& state) {
    const BigFile& file = bigFile();
    std::string piece(pieceSize, '\0');
    for (auto _ : state) {
        // Opening the file is timed, since grep has to open it as well.
        InputFile input;
        if (input.open(file.path)) {
            state.SkipWithError("cannot open the file");
            return;
        }
        std::size_t resultBytes = 0;
        std::error_code error;
        for (;;) {
            const std::size_t count = input.read(piece.data(), piece.size(), error);
            if (count == 0 || error) {
                break;
            }
            // A read may return less than a full piece; only the first count bytes are new, and
            // the rest of the buffer is left from earlier reads.
            const std::string result = scanGauges(std::string_view(piece).substr(0, count));
            resultBytes += result.size();
        }
        benchmark::DoNotOptimize(resultBytes);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(bigSize));
}

// grep works in a child process, whose CPU time is not this process's own, so wall-clock time has
// to drive the measurement. The scanner uses it too, for a like comparison.
BENCHMARK(BM_GrepC)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GrepUnicode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScanPieces)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScanPiecesFromFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// Registers the figures during static initialisation. grep's time is the numerator, so at 300 ms
// against 100 ms the ratio is 3 and just meets the goal. The UTF-8 figure is only shown, and its
// bound of 0 is not used.
const int figuresAdded = [] {
    addTimeRatio(20, "grep -ao (LC_ALL=C) / scanner, 64 MiB in 32,767 B pieces", "BM_GrepC",
                 "BM_ScanPieces", Goal::atLeast, 3);
    addTimeRatio(21, "grep -ao (LC_ALL=C) / scanner reading the file piecewise", "BM_GrepC",
                 "BM_ScanPiecesFromFile", Goal::atLeast, 3);
    addTimeRatio(22, "grep -ao (LC_ALL=C.UTF-8) / scanner, 64 MiB", "BM_GrepUnicode",
                 "BM_ScanPieces", Goal::none, 0);
    return 0;
}();

} // namespace

} // namespace vellicor::bench
