// The whole search on a 32 KB panel file against its floor: the same file read with
// plain system calls, and as many bytes as the search stores written to a new file in
// the same directory and renamed over the old one. Once on the disk, once on a tmpfs,
// where no file call waits for a device and the program's own processor time shows.
#include "bench_support.h"
#include "figures.h"
#include "files/native_search_files.h"
#include "search/gauge_scanner.h"
#include "search/results_file.h"
#include "search/search_command.h"

#include <benchmark/benchmark.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <optional>
#include <string>
#include <sys/mount.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace vellicor::bench {

namespace {

const std::filesystem::path panelName = "panel.cfg";

bool isTmpfs(const std::filesystem::path& path) {
    struct statfs info {};
    return ::statfs(path.c_str(), &info) == 0 && info.f_type == TMPFS_MAGIC;
}

// A fresh directory on a tmpfs, removed with its content: in /dev/shm when that is
// a tmpfs this account may write, otherwise on a tmpfs mounted for it (root only).
class TmpfsDirectory {
public:
    TmpfsDirectory() {
        if (isTmpfs("/dev/shm") && ::access("/dev/shm", W_OK | X_OK) == 0) {
            std::string pattern = "/dev/shm/vellicor-bench-XXXXXX";
            if (::mkdtemp(pattern.data()) != nullptr) {
                path_ = pattern;
                return;
            }
        }
        if (::geteuid() != 0) {
            unavailable_ = "no tmpfs: /dev/shm is none this account may write, and only root "
                           "may mount one";
            return;
        }
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vellicor-bench-tmpfs-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            unavailable_ = std::string("no tmpfs: mkdtemp: ") + std::strerror(errno);
            return;
        }
        if (::mount("tmpfs", pattern.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                    "size=16m,mode=0700") != 0) {
            unavailable_ = std::string("no tmpfs: mount: ") + std::strerror(errno);
            ::rmdir(pattern.c_str());
            return;
        }
        path_ = pattern;
        mounted_ = true;
    }
    TmpfsDirectory(const TmpfsDirectory&) = delete;
    TmpfsDirectory& operator=(const TmpfsDirectory&) = delete;
    ~TmpfsDirectory() {
        if (path_.empty()) {
            return;
        }
        std::error_code ignored;
        if (mounted_) {
            ::umount2(path_.c_str(), MNT_DETACH);
            ::rmdir(path_.c_str());
        } else {
            std::filesystem::remove_all(path_, ignored);
        }
    }

    // Empty when there is no tmpfs; unavailable() then says why.
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] const std::string& unavailable() const { return unavailable_; }

private:
    std::filesystem::path path_;
    std::string unavailable_;
    bool mounted_ = false;
};

// panel.cfg in a directory of its own, on the disk or on a tmpfs.
class PanelDirectory {
public:
    explicit PanelDirectory(bool onTmpfs) {
        if (onTmpfs) {
            tmpfs_.emplace();
            path_ = tmpfs_->path();
        } else {
            disk_.emplace();
            path_ = disk_->path();
        }
        if (!path_.empty()) {
            writeFile(path_ / panelName, content_);
            settleFileSystem(path_);
        }
    }

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] const std::string& content() const { return content_; }
    // Whether it could not be made, with the reason, to skip the benchmark with.
    [[nodiscard]] bool skips(benchmark::State& state) const {
        if (path_.empty()) {
            state.SkipWithError(tmpfs_->unavailable().c_str());
            return true;
        }
        return false;
    }

private:
    std::optional<TemporaryDirectory> disk_;
    std::optional<TmpfsDirectory> tmpfs_;
    std::filesystem::path path_;
    std::string content_ = panelContent(maxScanLength);
};

void searchCommand(benchmark::State& state, bool onTmpfs) {
    const PanelDirectory panel(onTmpfs);
    if (panel.skips(state)) {
        return;
    }
    NativeSearchFiles files(panel.path());
    const SearchCommand command(files);
    QuietHost host(panel.path(), panelName);
    for (auto _ : state) {
        command.run(host);
    }
    if (host.hasFailed() || host.shownCount() != static_cast<int>(state.iterations())) {
        state.SkipWithError(("the search failed: " + host.failure()).c_str());
        return;
    }
    state.counters["stored_bytes"] =
        static_cast<double>(std::filesystem::file_size(panel.path() / resultsFileName));
}

// flushToDisk: also fsync the new file before the rename, as a write that must
// survive a power loss does.
void searchFloor(benchmark::State& state, bool flushToDisk, bool onTmpfs) {
    const PanelDirectory panel(onTmpfs);
    if (panel.skips(state)) {
        return;
    }
    const std::string input = (panel.path() / panelName).string();
    const std::string fresh = (panel.path() / ".floor.tmp").string();
    const std::string target = (panel.path() / "floor.txt").string();
    const std::string record = resultsRecord(scanGauges(panel.content()));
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

void BM_SearchCommand(benchmark::State& state) {
    searchCommand(state, false);
}

void BM_SearchFloor(benchmark::State& state) {
    searchFloor(state, false, false);
}

void BM_SearchDurableFloor(benchmark::State& state) {
    searchFloor(state, true, false);
}

void BM_SearchCommandTmpfs(benchmark::State& state) {
    searchCommand(state, true);
}

void BM_SearchDurableFloorTmpfs(benchmark::State& state) {
    searchFloor(state, true, true);
}

BENCHMARK(BM_SearchCommand)->Unit(benchmark::kMicrosecond)->UseRealTime()->Apply(shortRepetitions);
BENCHMARK(BM_SearchFloor)->Unit(benchmark::kMicrosecond)->UseRealTime()->Apply(shortRepetitions);
BENCHMARK(BM_SearchDurableFloor)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Apply(shortRepetitions);
BENCHMARK(BM_SearchCommandTmpfs)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Apply(shortRepetitions);
BENCHMARK(BM_SearchDurableFloorTmpfs)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Apply(shortRepetitions);

const int figuresAdded = [] {
    // gauges.txt's replacement is flushed to the disk before the rename.
    addTimeRatio(30, "search command / durable floor (read, write, fsync, rename)",
                 "BM_SearchCommand", "BM_SearchDurableFloor", Goal::atMost, 1.1);
    addTimeRatio(31, "search command / the same floor without fsync", "BM_SearchCommand",
                 "BM_SearchFloor", Goal::none, 0);
    addTimeRatio(32, "search command / durable floor, both on a tmpfs", "BM_SearchCommandTmpfs",
                 "BM_SearchDurableFloorTmpfs", Goal::atMost, 1.2);
    return 0;
}();

} // namespace

} // namespace vellicor::bench
