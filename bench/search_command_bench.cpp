// The whole search on a 32 KB panel file against its floor: the same file read with
// plain system calls, and as many bytes as the search stores written to a new file in
// the same directory and renamed over the old one.
#include "bench_support.h"
#include "figures.h"
#include "files/native_search_files.h"
#include "search/gauge_scanner.h"
#include "search/results_file.h"
#include "search/search_command.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace vellicor::bench {

namespace {

const std::filesystem::path panelName = "panel.cfg";

struct PanelDirectory {
    TemporaryDirectory directory;
    std::string content = panelContent(maxScanLength);
    PanelDirectory() {
        writeFile(directory.path() / panelName, content);
        settleFileSystem(directory.path());
    }
};

void BM_SearchCommand(benchmark::State& state) {
    const PanelDirectory panel;
    NativeSearchFiles files(panel.directory.path());
    const SearchCommand command(files);
    QuietHost host(panel.directory.path(), panelName);
    for (auto _ : state) {
        command.run(host);
    }
    if (host.hasFailed() || host.shownCount() != static_cast<int>(state.iterations())) {
        state.SkipWithError(("the search failed: " + host.failure()).c_str());
        return;
    }
    state.counters["stored_bytes"] =
        static_cast<double>(std::filesystem::file_size(panel.directory.path() / resultsFileName));
}

// flushToDisk: also fsync the new file before the rename, as a write that must
// survive a power loss does.
void searchFloor(benchmark::State& state, bool flushToDisk) {
    const PanelDirectory panel;
    const std::string input = (panel.directory.path() / panelName).string();
    const std::string fresh = (panel.directory.path() / ".floor.tmp").string();
    const std::string target = (panel.directory.path() / "floor.txt").string();
    const std::string record = resultsRecord(scanGauges(panel.content));
    std::string buffer(maxScanLength + 1, '\0');
    for (auto _ : state) {
        const int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
        std::size_t total = 0;
        ssize_t count = 0;
        while ((count = ::read(in, buffer.data() + total, buffer.size() - total)) > 0) {
            total += static_cast<std::size_t>(count);
        }
        ::close(in);
        benchmark::DoNotOptimize(total);
        const int out = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (in < 0 || out < 0 ||
            ::write(out, record.data(), record.size()) != static_cast<ssize_t>(record.size()) ||
            (flushToDisk && ::fsync(out) != 0) || ::close(out) != 0 ||
            std::rename(fresh.c_str(), target.c_str()) != 0) {
            state.SkipWithError("the floor's file calls failed");
            return;
        }
    }
    state.counters["stored_bytes"] = static_cast<double>(record.size());
}

void BM_SearchFloor(benchmark::State& state) {
    searchFloor(state, false);
}

void BM_SearchDurableFloor(benchmark::State& state) {
    searchFloor(state, true);
}

BENCHMARK(BM_SearchCommand)->Unit(benchmark::kMicrosecond)->UseRealTime()->Apply(shortRepetitions);
BENCHMARK(BM_SearchFloor)->Unit(benchmark::kMicrosecond)->UseRealTime()->Apply(shortRepetitions);
BENCHMARK(BM_SearchDurableFloor)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Apply(shortRepetitions);

const int figuresAdded = [] {
    // gauges.txt's replacement is flushed to the disk before the rename.
    addTimeRatio(30, "search command / durable floor (read, write, fsync, rename)",
                 "BM_SearchCommand", "BM_SearchDurableFloor", Goal::atMost, 1.1);
    addTimeRatio(31, "search command / the same floor without fsync", "BM_SearchCommand",
                 "BM_SearchFloor", Goal::none, 0);
    return 0;
}();

} // namespace

} // namespace vellicor::bench
