// The lists, through the real main window on an X server: Enter on a directory's
// entry, timed to the window's last frame drawn, paired with a raw readdir of the
// same directory timed in the same process right beside it (see list_probe.cpp); and
// the program's memory while and after it lists a large directory.
#include "bench_support.h"
#include "figures.h"
#include "list_fixtures.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vellicor::bench {

namespace {

// The file list's filter that shows every file, by index.
constexpr int allFiles = 2;

using Content = ListContent;

bool hasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

std::vector<std::string> probeEnvironment() {
    return {"QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR=" + (listFixtureBase() / ".runtime").string()};
}

// Runs the probe's pairs; the counters keep the medians of the program's and the
// floor's times, and the median and the range of the ratios of each pair.
void timeThroughWindow(benchmark::State& state, Content content, int pairs, int filter) {
    if (!hasDisplay()) {
        state.SkipWithError("no X display (scripts/bench.sh starts one)");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    const std::filesystem::path target = listFixture(content, count);
    std::vector<double> programs;
    std::vector<double> floors;
    for (auto _ : state) {
        const ChildOutput output =
            runChild({VELLICOR_LIST_PROBE, "time", listFixtureBase().string(), target.string(),
                      std::to_string(pairs), std::to_string(filter)},
                     true, probeEnvironment());
        std::istringstream lines(output.text);
        std::string word;
        int files = -1;
        int directories = -1;
        while (lines >> word) {
            if (word == "shown") {
                lines >> files >> directories;
                break;
            }
            const double program = std::stod(word);
            double floor = 0;
            lines >> floor;
            programs.push_back(program);
            floors.push_back(floor);
        }
        const int expected = content == Content::files ? files : directories;
        if (output.exitStatus != 0 || static_cast<int>(programs.size()) != pairs ||
            expected != count) {
            state.SkipWithError("the window did not show the directory");
            return;
        }
        state.SetIterationTime(median(programs));
    }
    setPairCounters(state, programs, floors);
}

void BM_FileListWindow(benchmark::State& state) {
    timeThroughWindow(state, Content::files, state.range(0) > 100000 ? 7 : 15, allFiles);
}

void BM_DirectoryListWindow(benchmark::State& state) {
    timeThroughWindow(state, Content::directories, state.range(0) > 10000 ? 11 : 21, 0);
}

// The window's resident set with the small folder shown, its peak while it opens a
// directory of files (All files) and paints it, the resident set then, and after ten
// round trips from the small folder to the large directory and back.
void BM_ListMemory(benchmark::State& state) {
    if (!hasDisplay()) {
        state.SkipWithError("no X display (scripts/bench.sh starts one)");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    const std::filesystem::path target = listFixture(Content::files, count);
    for (auto _ : state) {
        const ChildOutput output =
            runChild({VELLICOR_LIST_PROBE, "memory", listFixtureBase().string(), target.string(),
                      "10", std::to_string(allFiles)},
                     true, probeEnvironment());
        std::istringstream text(output.text);
        long start = 0;
        long peak = 0;
        long listed = 0;
        long after = 0;
        int files = 0;
        if (output.exitStatus != 0 || !(text >> start >> peak >> listed >> after >> files) ||
            files != count) {
            state.SkipWithError("the window did not show the files");
            return;
        }
        state.counters["start_kib"] = static_cast<double>(start);
        state.counters["peak_kib"] = static_cast<double>(peak);
        state.counters["listed_kib"] = static_cast<double>(listed);
        state.counters["after_kib"] = static_cast<double>(after);
        state.counters["peak_per_entry"] = static_cast<double>(peak - start) * 1024 / count;
        state.counters["shown_per_entry"] = static_cast<double>(listed - start) * 1024 / count;
        state.counters["kept_kib"] = static_cast<double>(after - start);
    }
}

// One probe per figure, with its own pairs: one repetition is the whole measurement.
void oneProbe(benchmark::internal::Benchmark* benchmark) {
    benchmark->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(1);
}

BENCHMARK(BM_FileListWindow)->Arg(100000)->Arg(1000000)->Apply(oneProbe);
BENCHMARK(BM_DirectoryListWindow)->Arg(10000)->Arg(100000)->Apply(oneProbe);
BENCHMARK(BM_ListMemory)->Arg(100000)->Arg(1000000)->Apply(oneProbe);

// A memory counter of BM_ListMemory against its goal.
int addMemoryFigure(int order, std::string title, const std::string& benchmark,
                    const std::string& counter, std::string unit, double bound) {
    return addFigure(
        {.order = order,
         .title = std::move(title),
         .unit = std::move(unit),
         .goal = Goal::atMost,
         .bound = bound,
         .value = [benchmark, counter](const Measurements& measured) -> std::optional<FigureValue> {
             const auto value = measured.counter(benchmark, counter);
             const auto start = measured.counter(benchmark, "start_kib");
             const auto peak = measured.counter(benchmark, "peak_kib");
             const auto listed = measured.counter(benchmark, "listed_kib");
             const auto after = measured.counter(benchmark, "after_kib");
             if (!value || !start || !peak || !listed || !after) {
                 return std::nullopt;
             }
             std::ostringstream detail;
             detail << "resident " << *start << " KiB at start, peak " << *peak << ", listed "
                    << *listed << ", after ten round trips " << *after << " KiB";
             return FigureValue{*value, detail.str()};
         }});
}

const int figuresAdded = [] {
    addPairedRatio(40, "file list, 100,000 files, All files, through the window / readdir",
                   "BM_FileListWindow/100000", Goal::atMost, 1.3);
    addPairedRatio(41, "file list, 1,000,000 files, All files, through the window / readdir",
                   "BM_FileListWindow/1000000", Goal::atMost, 1.3);
    addPairedRatio(42, "directory list, 10,000 subdirectories, through the window / readdir",
                   "BM_DirectoryListWindow/10000", Goal::atMost, 2.0);
    addPairedRatio(43, "directory list, 100,000 subdirectories, through the window / readdir",
                   "BM_DirectoryListWindow/100000", Goal::atMost, 1.3);
    addMemoryFigure(44, "peak memory while listing 100,000 files, per entry",
                    "BM_ListMemory/100000", "peak_per_entry", " B", 100);
    addMemoryFigure(45, "peak memory while listing 1,000,000 files, per entry",
                    "BM_ListMemory/1000000", "peak_per_entry", " B", 100);
    addMemoryFigure(46, "memory per shown entry, 100,000 files shown", "BM_ListMemory/100000",
                    "shown_per_entry", " B", 80);
    addMemoryFigure(47, "memory kept after 1,000,000 files, ten round trips to a small folder",
                    "BM_ListMemory/1000000", "kept_kib", " KiB", 2048);
    return 0;
}();

} // namespace

} // namespace vellicor::bench
