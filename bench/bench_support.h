#pragma once

#include "search/search_host.h"

#include <benchmark/benchmark.h>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vellicor::bench {

// The sample panel files one after another, with CR LF line ends as Windows keeps
// them, repeated and cut to exactly size bytes.
[[nodiscard]] std::string panelContent(std::size_t size);

// A fresh directory under the system's temporary directory, removed with its content.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    ~TemporaryDirectory();

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

void writeFile(const std::filesystem::path& path, std::string_view bytes);

// Fills directory as an aircraft's panel folder: a panel.cfg, a few gauges and
// subdirectories.
void writePanelFolder(const std::filesystem::path& directory);

[[nodiscard]] double median(std::vector<double> values);

// The paired figures' counters: the medians of both times, and the median and the
// range of the ratios of the pairs.
void setPairCounters(benchmark::State& state, const std::vector<double>& programs,
                     const std::vector<double>& floors);

// What posix_spawn takes: the arguments, and the extra variables before this
// process's environment; the pointers stay valid while their strings do.
[[nodiscard]] std::vector<char*> argumentPointers(const std::vector<std::string>& arguments);
[[nodiscard]] std::vector<char*>
environmentPointers(const std::vector<std::string>& extraEnvironment);

// Writes back everything pending on the file system holding path, so the write-back
// of one benchmark's fixtures does not land in the next one's timings.
void settleFileSystem(const std::filesystem::path& path);

struct ChildOutput {
    int exitStatus = -1; // the child's exit code, or -1 when it did not exit normally
    std::string text;    // its standard output, when kept
    std::size_t bytes = 0;
    std::size_t lines = 0;
    double secondsToOutput = -1; // from the spawn to its first output, when there was any
};

// Runs a program (looked up in PATH) with its standard output on a pipe that is
// drained here, as a terminal or a pipeline would take it. With keepText false
// only bytes and lines are counted. An empty workingDirectory keeps this one's.
ChildOutput runChild(const std::vector<std::string>& arguments, bool keepText,
                     const std::vector<std::string>& extraEnvironment = {},
                     const std::filesystem::path& workingDirectory = {});

// Selects one file, answers Yes, and otherwise does nothing, so a search costs only
// its own work.
class QuietHost : public SearchHost {
public:
    QuietHost(std::filesystem::path directory, std::filesystem::path name);

    [[nodiscard]] std::filesystem::path selectedFileName() const override { return name_; }
    [[nodiscard]] std::filesystem::path fileListDirectory() const override { return directory_; }
    void setStatus(std::string_view /*text*/) override {}
    void showInformation(std::string_view text, std::string_view title) override;
    Answer askWarning(std::string_view /*text*/, std::string_view /*title*/) override {
        return Answer::Yes;
    }
    void showWarning(std::string_view /*text*/, std::string_view /*title*/) override {}
    void showError(std::string_view text, std::string_view title) override;
    void setResultsText(std::string_view resultBytes) override { resultSize_ = resultBytes.size(); }
    void showResults() override { ++shown_; }

    [[nodiscard]] std::size_t resultSize() const { return resultSize_; }
    [[nodiscard]] int shownCount() const { return shown_; }
    [[nodiscard]] bool hasFailed() const { return failed_; }
    [[nodiscard]] const std::string& failure() const { return failure_; }

private:
    std::filesystem::path directory_;
    std::filesystem::path name_;
    std::size_t resultSize_ = 0;
    int shown_ = 0;
    bool failed_ = false;
    std::string failure_;
};

} // namespace vellicor::bench
