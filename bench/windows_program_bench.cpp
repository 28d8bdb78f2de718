// The Windows program, cross-built and run under Wine on the X server: its start-up
// to the first paint on screen against a Win32 window with the same controls, empty
// (windows_same_controls.cpp); the file list of 100,000 files, Enter to the last
// paint, against FindFirstFileExW of the same directory timed in the same process;
// and its memory per shown file (see windows_program_probe.cpp). scripts/bench.sh
// cross-builds the probes into build/bench/windows where MinGW-w64 and Wine are
// installed; every Wine process runs in the benchmark's own prefix, build/bench/wine,
// with one wineserver kept from the first start to the end, so that a start is the
// program's own and not Wine's.
#include "bench_support.h"
#include "figures.h"
#include "list_fixtures.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vellicor::bench {

namespace {

using Clock = std::chrono::steady_clock;

// The file list's filter that shows every file, by index.
constexpr int allFiles = 2;
constexpr int listedFiles = 100000;

const std::filesystem::path probes = VELLICOR_WINDOWS_PROBES;
const std::filesystem::path programProbe = probes / "vellicor_bench_win32.exe";
const std::filesystem::path floorProbe = probes / "vellicor_bench_win32_floor.exe";

struct WineRun {
    int exitStatus = -1;
    std::string text;            // its standard output
    std::string errors;          // its standard error
    double secondsToOutput = -1; // from the spawn to its first output
};

bool isExecutable(const std::filesystem::path& path) {
    return !path.empty() && ::access(path.c_str(), X_OK) == 0;
}

// Runs a program for at most limitSeconds (timeout(1) ends it then). Both outputs
// are read until the program has ended, not until every copy of the pipes is closed:
// Wine's own processes, started by the first program of a prefix, may keep them.
// quiet: both go to /dev/null instead.
WineRun runBounded(const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment,
                   const std::filesystem::path& workingDirectory, int limitSeconds, bool quiet) {
    std::vector<std::string> command = {"timeout", "-k", "5", std::to_string(limitSeconds)};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::array<int, 2> output{-1, -1};
    std::array<int, 2> errors{-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    } else if (::pipe2(output.data(), O_CLOEXEC) == 0 && ::pipe2(errors.data(), O_CLOEXEC) == 0) {
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    } else {
        posix_spawn_file_actions_destroy(&actions);
        return {};
    }
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    std::vector<char*> argv = argumentPointers(command);
    std::vector<char*> envp = environmentPointers(environment);

    pid_t child = 0;
    const Clock::time_point spawned = Clock::now();
    const int spawnError =
        ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    for (const int end : {output[1], errors[1]}) {
        if (end >= 0) {
            ::close(end);
        }
    }
    WineRun run;
    if (spawnError != 0) {
        for (const int end : {output[0], errors[0]}) {
            if (end >= 0) {
                ::close(end);
            }
        }
        return run;
    }
    std::array<pollfd, 2> ends{pollfd{output[0], POLLIN, 0}, pollfd{errors[0], POLLIN, 0}};
    std::array<char, 65536> buffer{};
    int status = 0;
    bool hasEnded = false;
    while (!hasEnded) {
        // One last read of what is left once the program has ended.
        hasEnded = ::waitpid(child, &status, WNOHANG) == child;
        const int ready = quiet ? 0 : ::poll(ends.data(), ends.size(), hasEnded ? 0 : 50);
        if (quiet && !hasEnded) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        for (std::size_t end = 0; ready > 0 && end < ends.size(); ++end) {
            if ((ends[end].revents & (POLLIN | POLLHUP)) == 0) {
                continue;
            }
            const ssize_t count = ::read(ends[end].fd, buffer.data(), buffer.size());
            if (count <= 0) {
                ends[end].fd = -1;
                continue;
            }
            std::string& kept = end == 0 ? run.text : run.errors;
            if (end == 0 && kept.empty()) {
                run.secondsToOutput = std::chrono::duration<double>(Clock::now() - spawned).count();
            }
            kept.append(buffer.data(), static_cast<std::size_t>(count));
        }
    }
    for (const int end : {output[0], errors[0]}) {
        if (end >= 0) {
            ::close(end);
        }
    }
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The benchmark's Wine: its prefix, made once, and its wineserver, started persistent
// at the first use and stopped at the end.
class WineSession {
public:
    // Nullptr, and the benchmark skipped with the reason, when the probes or Wine or
    // a display are missing.
    static WineSession* get(benchmark::State& state) {
        static const std::unique_ptr<WineSession> session(new WineSession());
        if (!session->failure_.empty()) {
            state.SkipWithError(session->failure_.c_str());
            return nullptr;
        }
        return session.get();
    }

    WineSession(const WineSession&) = delete;
    WineSession& operator=(const WineSession&) = delete;
    ~WineSession() {
        if (isStarted_) {
            (void)runBounded({VELLICOR_WINESERVER, "-k"}, environment_, prefix_, 30, true);
        }
    }

    // A program of the prefix (a path of this system), run for at most limitSeconds.
    WineRun run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                const std::filesystem::path& workingDirectory, int limitSeconds) const {
        std::vector<std::string> command = {VELLICOR_WINE, program.string()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return runBounded(command, environment_, workingDirectory, limitSeconds, false);
    }

private:
    WineSession() {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') {
            failure_ = "no X display (scripts/bench.sh starts one)";
            return;
        }
        if (!isExecutable(VELLICOR_WINE) || !isExecutable(VELLICOR_WINESERVER)) {
            failure_ = "no Wine (the wine64 package)";
            return;
        }
        if (!std::filesystem::exists(programProbe) || !std::filesystem::exists(floorProbe)) {
            failure_ = "no Windows probes in " + probes.string() +
                       " (scripts/bench.sh builds them where MinGW-w64 is installed)";
            return;
        }
        std::filesystem::create_directories(prefix_);
        // A wineserver left running in this prefix by a run that was stopped.
        (void)runBounded({VELLICOR_WINESERVER, "-k"}, environment_, prefix_, 30, true);
        if (runBounded({VELLICOR_WINESERVER, "-p"}, environment_, prefix_, 30, true).exitStatus !=
            0) {
            failure_ = "the wineserver did not start";
            return;
        }
        isStarted_ = true;
        if (!std::filesystem::exists(prefix_ / "system.reg") &&
            runBounded({VELLICOR_WINE, "wineboot", "--init"}, environment_, prefix_, 300, true)
                    .exitStatus != 0) {
            failure_ = "Wine could not make its prefix in " + prefix_.string();
            return;
        }
        // Wine's desktop and services are started by the first programs; after these
        // two, every start finds them running, as on a desktop in use.
        for (const auto& probe : {floorProbe, programProbe}) {
            std::vector<std::string> command = {VELLICOR_WINE, probe.string()};
            if (probe == programProbe) {
                command.emplace_back("start");
            }
            if (runBounded(command, environment_, prefix_, 120, true).exitStatus != 0) {
                failure_ = "the probe " + probe.filename().string() + " did not run under Wine";
                return;
            }
        }
    }

    std::filesystem::path prefix_ = VELLICOR_WINE_PREFIX;
    // Wine must not offer to install Mono or Gecko, nor make menu entries.
    std::vector<std::string> environment_ = {
        "WINEPREFIX=" + prefix_.string(), "WINEDEBUG=-all",
        "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d"};
    std::string failure_;
    bool isStarted_ = false;
};

// A path of this system as the Windows program names it, through Wine's drive Z:.
std::string windowsPath(const std::filesystem::path& path) {
    std::string named = "Z:" + std::filesystem::absolute(path).lexically_normal().string();
    std::replace(named.begin(), named.end(), '/', '\\');
    return named;
}

// Why a probe did not show the files: its exit status, the files it shows and the last
// line it wrote on its standard error.
std::string notShown(const WineRun& run, int files) {
    std::string text = run.errors;
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return "the Windows program did not show the files (exit status " +
           std::to_string(run.exitStatus) + ", " + std::to_string(files) +
           " files shown): " + text.substr(text.find_last_of('\n') + 1);
}

// A working directory like an aircraft's panel folder.
struct PanelFolder {
    TemporaryDirectory directory;
    PanelFolder() { writePanelFolder(directory.path()); }
};

// Starts of the program and of the floor in pairs, in random order within each pair,
// each start after 200 ms of rest, as a double-click on a quiet desktop finds the
// machine: timed from the spawn to the line that says the first paint is on screen.
void BM_WindowsStartUp(benchmark::State& state) {
    const WineSession* wine = WineSession::get(state);
    if (wine == nullptr) {
        return;
    }
    const PanelFolder folder;
    const auto startOnce = [&](bool isProgram) -> double {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const WineRun run = isProgram
                                ? wine->run(programProbe, {"start"}, folder.directory.path(), 60)
                                : wine->run(floorProbe, {}, folder.directory.path(), 60);
        return run.exitStatus == 0 && run.text == "painted\n" ? run.secondsToOutput : -1;
    };
    std::minstd_rand coin(20261225);
    std::vector<double> programs;
    std::vector<double> floors;
    for (auto _ : state) {
        for (int pair = 0; pair < state.range(0); ++pair) {
            const bool floorFirst = (coin() & 1U) != 0;
            const double first = startOnce(!floorFirst);
            const double second = startOnce(floorFirst);
            const double program = floorFirst ? second : first;
            const double floor = floorFirst ? first : second;
            if (program < 0 || floor < 0) {
                state.SkipWithError("a window was not painted under Wine");
                return;
            }
            programs.push_back(program);
            floors.push_back(floor);
        }
        state.SetIterationTime(median(programs));
    }
    setPairCounters(state, programs, floors);
}

// The probe's pairs of navigations into the directory of 100,000 files (All files)
// and FindFirstFileExW listings of it.
void BM_WindowsFileList(benchmark::State& state) {
    const WineSession* wine = WineSession::get(state);
    if (wine == nullptr) {
        return;
    }
    const std::filesystem::path target = listFixture(ListContent::files, listedFiles);
    const auto pairs = static_cast<int>(state.range(0));
    std::vector<double> programs;
    std::vector<double> floors;
    for (auto _ : state) {
        const WineRun run = wine->run(
            programProbe,
            {"time", windowsPath(target), std::to_string(pairs), std::to_string(allFiles)},
            listFixtureBase(), 600);
        std::istringstream lines(run.text);
        std::string word;
        int files = -1;
        while (lines >> word) {
            if (word == "shown") {
                lines >> files;
                break;
            }
            double floor = 0;
            lines >> floor;
            programs.push_back(std::stod(word));
            floors.push_back(floor);
        }
        if (run.exitStatus != 0 || static_cast<int>(programs.size()) != pairs ||
            files != listedFiles) {
            state.SkipWithError(notShown(run, files).c_str());
            return;
        }
        state.SetIterationTime(median(programs));
    }
    setPairCounters(state, programs, floors);
}

// The working set with the fixtures' folder shown and with the 100,000 files shown.
void BM_WindowsListMemory(benchmark::State& state) {
    const WineSession* wine = WineSession::get(state);
    if (wine == nullptr) {
        return;
    }
    const std::filesystem::path target = listFixture(ListContent::files, listedFiles);
    for (auto _ : state) {
        const WineRun run =
            wine->run(programProbe, {"memory", windowsPath(target), std::to_string(allFiles)},
                      listFixtureBase(), 300);
        std::istringstream text(run.text);
        double startSet = 0;
        double listedSet = 0;
        int files = 0;
        if (run.exitStatus != 0 || !(text >> startSet >> listedSet >> files) ||
            files != listedFiles) {
            state.SkipWithError(notShown(run, files).c_str());
            return;
        }
        state.counters["start_kib"] = startSet / 1024;
        state.counters["listed_kib"] = listedSet / 1024;
        state.counters["shown_per_entry"] = (listedSet - startSet) / files;
    }
}

void oneProbe(benchmark::internal::Benchmark* benchmark) {
    benchmark->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(1);
}

BENCHMARK(BM_WindowsStartUp)->Arg(61)->Apply(oneProbe);
BENCHMARK(BM_WindowsFileList)->Arg(15)->Apply(oneProbe);
BENCHMARK(BM_WindowsListMemory)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(1);

const int figuresAdded = [] {
    addPairedRatio(70,
                   "Windows program under Wine: start-up to first paint / a Win32 window with "
                   "the same controls, empty",
                   "BM_WindowsStartUp/61", Goal::atMost, 1.1);
    addPairedRatio(71,
                   "Windows program under Wine: file list, 100,000 files / FindFirstFileExW "
                   "(basic, large fetch)",
                   "BM_WindowsFileList/15", Goal::atMost, 1.15);
    addFigure({.order = 72,
               .title = "Windows program under Wine: memory per shown entry, 100,000 files shown",
               .unit = " B",
               .goal = Goal::atMost,
               .bound = 80,
               .value = [](const Measurements& measured) -> std::optional<FigureValue> {
                   const std::string name = "BM_WindowsListMemory";
                   const auto shown = measured.counter(name, "shown_per_entry");
                   const auto start = measured.counter(name, "start_kib");
                   const auto listed = measured.counter(name, "listed_kib");
                   if (!shown || !start || !listed) {
                       return std::nullopt;
                   }
                   std::ostringstream detail;
                   detail << "working set " << *start << " KiB with the small folder shown, "
                          << *listed << " KiB with the files";
                   return FigureValue{*shown, detail.str()};
               }});
    return 0;
}();

} // namespace

} // namespace vellicor::bench
