// The file list filled for a directory of 100,000 files, and the directory list for
// one of 10,000 subdirectories, each against a raw listing of the same directory
// with the same standard calls (std::filesystem::directory_iterator, whose entries
// already carry their type).
#include "bench_support.h"
#include "figures.h"
#include "files/directory_reader.h"
#include "ui/lists/directory_list.h"
#include "ui/lists/file_list.h"

#include <QCoreApplication>

#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace vellicor::bench {

namespace {

constexpr int fileCount = 100000;
constexpr int directoryCount = 10000;

// Every way of writing panel.cfg with upper and lower case letters: 2^8 names.
std::vector<std::string> panelNames() {
    const std::string name = "panel.cfg";
    std::vector<std::size_t> letters;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] != '.') {
            letters.push_back(i);
        }
    }
    std::vector<std::string> names;
    for (unsigned mask = 0; mask < (1U << letters.size()); ++mask) {
        std::string variant = name;
        for (std::size_t bit = 0; bit < letters.size(); ++bit) {
            if ((mask & (1U << bit)) != 0) {
                variant[letters[bit]] = static_cast<char>(variant[letters[bit]] - 'a' + 'A');
            }
        }
        names.push_back(std::move(variant));
    }
    return names;
}

// What an aircraft's folders hold besides its panel files.
std::string otherName(int index) {
    static const std::array<const char*, 6> kinds = {"gauge%06d.bmp",  "aircraft%06d.cfg",
                                                     "sound%06d.wav",  "panel%06d.cfg.bak",
                                                     "readme%06d.txt", "texture%06d"};
    std::array<char, 32> name{};
    std::snprintf(name.data(), name.size(), kinds[static_cast<std::size_t>(index) % kinds.size()],
                  index);
    return name.data();
}

struct ManyFiles {
    TemporaryDirectory directory;
    std::size_t panelCount = 0;
    ManyFiles() {
        std::vector<std::string> names = panelNames();
        panelCount = names.size();
        for (int i = static_cast<int>(names.size()); i < fileCount; ++i) {
            names.push_back(otherName(i));
        }
        for (const auto& name : names) {
            const int handle = ::open((directory.path() / name).c_str(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (handle < 0) {
                throw std::runtime_error("cannot create " + name);
            }
            ::close(handle);
        }
        settleFileSystem(directory.path());
    }
};

struct ManyDirectories {
    TemporaryDirectory directory;
    ManyDirectories() {
        for (int i = 0; i < directoryCount; ++i) {
            std::array<char, 32> name{};
            std::snprintf(name.data(), name.size(), "Aircraft %05d", i);
            std::filesystem::create_directory(directory.path() / name.data());
        }
        settleFileSystem(directory.path());
    }
};

const ManyFiles& manyFiles() {
    static const auto files = std::make_unique<ManyFiles>();
    return *files;
}

const ManyDirectories& manyDirectories() {
    static const auto directories = std::make_unique<ManyDirectories>();
    return *directories;
}

void fillFileList(benchmark::State& state, const QString& pattern, std::size_t expected) {
    const ManyFiles& files = manyFiles();
    FileList list(nullptr);
    list.resize(209, 110);
    list.setPattern(pattern);
    list.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        // Included: the one listing a navigation makes.
        DirectoryContents contents;
        (void)readDirectory(files.directory.path(), contents);
        list.setDirectory(files.directory.path(), std::move(contents.files));
        // Included: the list laid out and painted, as the user sees it.
        QCoreApplication::processEvents();
    }
    if (static_cast<std::size_t>(list.count()) != expected) {
        state.SkipWithError("the file list shows a wrong number of files");
    }
    state.counters["shown"] = list.count();
}

void BM_FileListPanels(benchmark::State& state) {
    fillFileList(state, QStringLiteral("PANEL.CFG"), manyFiles().panelCount);
}

void BM_FileListAll(benchmark::State& state) {
    fillFileList(state, QStringLiteral("*.*"), fileCount);
}

template <bool (std::filesystem::directory_entry::*isKind)(std::error_code&) const noexcept>
void rawListing(benchmark::State& state, const std::filesystem::path& directory,
                std::size_t expected) {
    std::size_t count = 0;
    for (auto _ : state) {
        std::vector<std::filesystem::path> names;
        std::error_code error;
        for (std::filesystem::directory_iterator entry(directory, error), end;
             !error && entry != end; entry.increment(error)) {
            std::error_code typeError;
            if ((*entry.*isKind)(typeError)) {
                names.push_back(entry->path().filename());
            }
        }
        count = names.size();
        benchmark::DoNotOptimize(names.data());
    }
    if (count != expected) {
        state.SkipWithError("the raw listing found a wrong number of entries");
    }
    state.counters["listed"] = static_cast<double>(count);
}

void BM_ListFilesFloor(benchmark::State& state) {
    rawListing<&std::filesystem::directory_entry::is_regular_file>(
        state, manyFiles().directory.path(), fileCount);
}

void BM_DirectoryList(benchmark::State& state) {
    const ManyDirectories& directories = manyDirectories();
    DirectoryList list(nullptr);
    list.resize(209, 111);
    list.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        if (list.setPath(directories.directory.path())) {
            state.SkipWithError("the directory list cannot list the directory");
            return;
        }
        QCoreApplication::processEvents();
    }
    state.counters["shown"] = list.model()->rowCount(list.shownEntry());
}

void BM_ListDirectoriesFloor(benchmark::State& state) {
    rawListing<&std::filesystem::directory_entry::is_directory>(
        state, manyDirectories().directory.path(), directoryCount);
}

BENCHMARK(BM_FileListPanels)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FileListAll)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListFilesFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DirectoryList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListDirectoriesFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

const int figuresAdded = [] {
    addTimeRatio(40, "file list, 100,000 files, filter panel.cfg / raw listing",
                 "BM_FileListPanels", "BM_ListFilesFloor", Goal::atMost, 2);
    addTimeRatio(41, "file list, 100,000 files, filter *.* / raw listing", "BM_FileListAll",
                 "BM_ListFilesFloor", Goal::none, 0);
    addTimeRatio(42, "directory list, 10,000 subdirectories / raw listing", "BM_DirectoryList",
                 "BM_ListDirectoriesFloor", Goal::atMost, 2);
    return 0;
}();

} // namespace

} // namespace vellicor::bench
