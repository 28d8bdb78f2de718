/*
 * Prepares what the benchmarks work on and runs the programs they are compared with. Sample text
 * passes from samplesOnce through panelContent to writeFile, which puts it on disk for a scan or a
 * child process to read. runChild builds its pointer arrays with the two pointer helpers and
 * returns what the child printed as a ChildOutput. setPairCounters condenses paired timings into
 * counters that addPairedRatio later looks up by name. A fixture that cannot be written or a child
 * that cannot be spawned throws.
 */
#include "bench_support.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace vellicor::bench {

namespace {

// A file that cannot be opened gives an empty string, not an error; samplesOnce notices only when
// all files together gave nothing.
std::string readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Adds a CR only where the LF has none before it, so "a\nb" becomes "a\r\nb" while "a\r\nb" stays
// as it is.
std::string withCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    char previous = '\0';
    for (const char c : text) {
        if (c == '\n' && previous != '\r') {
            out.push_back('\r');
        }
        out.push_back(c);
        previous = c;
    }
    return out;
}

std::string samplesOnce() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(VELLICOR_SAMPLES_DIR)) {
        if (entry.path().extension() == ".cfg") {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no specified order; sorting keeps the generated content the same
    // from run to run.
    std::sort(files.begin(), files.end());
    std::string all;
    for (const auto& file : files) {
        all += withCrLf(readWhole(file));
    }
    // An empty sample would make the loop in panelContent append nothing and never end.
    if (all.empty()) {
        throw std::runtime_error("no sample panel files in " VELLICOR_SAMPLES_DIR);
    }
    return all;
}

[[noreturn]] void throwErrno(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

// The samples are read once per process and then reused. With 3,000 bytes of samples and a size of
// 8,000, the loop appends 3,000, 3,000 and 2,000 bytes, so the last copy may stop in the middle of
// a line.
std::string panelContent(std::size_t size) {
    static const std::string once = samplesOnce();
    std::string content;
    content.reserve(size);
    while (content.size() < size) {
        content.append(once, 0, std::min(once.size(), size - content.size()));
    }
    return content;
}

TemporaryDirectory::TemporaryDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vellicor-bench-XXXXXX").string();
    // mkdtemp replaces the X's inside pattern itself, so path_ can take the name only after the
    // call.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throwErrno("mkdtemp");
    }
    path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
    // A destructor must not throw, so a failed removal is ignored and the directory stays behind.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void writePanelFolder(const std::filesystem::path& directory) {
    writeFile(directory / "panel.cfg", panelContent(8000));
    for (int i = 0; i < 20; ++i) {
        writeFile(directory / ("gauge" + std::to_string(i) + ".bmp"), "BM");
    }
    for (const char* name : {"panel.1", "panel.2", "sound"}) {
        std::filesystem::create_directory(directory / name);
    }
}

// Takes a copy because it sorts. Five values give index 2; four give the mean of indexes 1 and 2.
// The caller must pass at least one value.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Both vectors must be non-empty and match index by index. The ratio is the median of the pair
// ratios, not the ratio of the medians: programs 2, 9, 4 over floors 1, 3, 4 give ratios 2, 3, 1
// and so 2, while the medians alone would give 4 / 3.
void setPairCounters(benchmark::State& state, const std::vector<double>& programs,
                     const std::vector<double>& floors) {
    std::vector<double> ratios;
    for (std::size_t pair = 0; pair < programs.size(); ++pair) {
        ratios.push_back(programs[pair] / floors[pair]);
    }
    state.counters["program_s"] = median(programs);
    state.counters["floor_s"] = median(floors);
    state.counters["ratio"] = median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["pairs"] = static_cast<double>(ratios.size());
}

std::vector<char*> argumentPointers(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    return argv;
}

std::vector<char*> environmentPointers(const std::vector<std::string>& extraEnvironment) {
    std::vector<char*> envp;
    envp.reserve(extraEnvironment.size() + 64);
    for (const auto& variable : extraEnvironment) {
        envp.push_back(const_cast<char*>(variable.c_str()));
    }
    // The inherited variables follow the extra ones, so a lookup that stops at the first match, as
    // getenv does, finds the extra value of a name present in both.
    for (char** variable = environ; *variable != nullptr; ++variable) {
        envp.push_back(*variable);
    }
    envp.push_back(nullptr);
    return envp;
}

void settleFileSystem(const std::filesystem::path& path) {
    const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle >= 0) {
        ::syncfs(handle);
        ::close(handle);
    }
}

ChildOutput runChild(const std::vector<std::string>& arguments, bool keepText,
                     const std::vector<std::string>& extraEnvironment,
                     const std::filesystem::path& workingDirectory) {
    std::array<int, 2> pipeEnds{};
    // Close-on-exec keeps both original ends out of the child; the copy that dup2 makes as its
    // standard output does not carry the flag and survives.
    if (::pipe2(pipeEnds.data(), O_CLOEXEC) != 0) {
        throwErrno("pipe2");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    if (!workingDirectory.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    }

    std::vector<char*> argv = argumentPointers(arguments);
    std::vector<char*> envp = environmentPointers(extraEnvironment);

    pid_t child = 0;
    // The clock starts before the spawn, so secondsToOutput includes creating the process and
    // loading the program.
    const auto spawned = std::chrono::steady_clock::now();
    const int spawnError =
        ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    // posix_spawnp returns its error number, so the exception is built from that and not from
    // errno. The parent's write end is closed by now: if it stayed open, the read loop below would
    // never see the end of the output.
    if (spawnError != 0) {
        ::close(pipeEnds[0]);
        throw std::system_error(spawnError, std::generic_category(), "spawn " + arguments[0]);
    }

    ChildOutput output;
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t count = ::read(pipeEnds[0], buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // Zero means that every write end is closed; any read error other than an interruption
        // ends the loop too.
        if (count <= 0) {
            break;
        }
        const auto size = static_cast<std::size_t>(count);
        // True only for the first block, as bytes grows right after it.
        if (output.bytes == 0) {
            output.secondsToOutput =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - spawned).count();
        }
        output.bytes += size;
        // Counts newline characters, so a last line without one is not counted.
        output.lines +=
            static_cast<std::size_t>(std::count(buffer.data(), buffer.data() + size, '\n'));
        if (keepText) {
            output.text.append(buffer.data(), size);
        }
    }
    ::close(pipeEnds[0]);
    int status = 0;
    // Waiting comes after draining: a child blocked on a full pipe would never exit. The loop
    // repeats only when a signal interrupts the wait.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    output.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

QuietHost::QuietHost(std::filesystem::path directory, std::filesystem::path name)
    : directory_(std::move(directory))
    , name_(std::move(name)) {}

// A search that ends in an information or error box counts as failed. The flag is never cleared,
// and the latest message replaces the one before.
void QuietHost::showInformation(std::string_view text, std::string_view title) {
    failed_ = true;
    failure_ = std::string(title) + ": " + std::string(text);
}

void QuietHost::showError(std::string_view text, std::string_view title) {
    failed_ = true;
    failure_ = std::string(title) + ": " + std::string(text);
}

} // namespace vellicor::bench
