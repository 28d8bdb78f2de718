// The file list filled for a directory of 100,000 files, the directory list for one
// of 10,000 subdirectories, and one navigation of the main window into a directory
// of 100,000 entries, each against a raw readdir of the same directory: the names
// and the types the listing gives, no stat.
#include "bench_support.h"
#include "figures.h"
#include "files/directory_reader.h"
#include "platform/drives.h"
#include "qt/lists/directory_list.h"
#include "qt/lists/file_list.h"
#include "qt/main_window.h"
#include "qt/message_boxes.h"
#include "qt/qt_name_rules.h"

#include <QCoreApplication>

#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace vellicor::bench {

namespace {

constexpr int fileCount = 100000;
constexpr int directoryCount = 10000;
// The navigation's directory: files and subdirectories, 100,000 entries in all.
constexpr int mixedFileCount = 90000;
constexpr int mixedDirectoryCount = 10000;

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

// Empty files: the 256 spellings of panel.cfg, then others up to count.
std::size_t createFiles(const std::filesystem::path& directory, int count) {
    std::vector<std::string> names = panelNames();
    const std::size_t panels = names.size();
    for (int i = static_cast<int>(names.size()); i < count; ++i) {
        names.push_back(otherName(i));
    }
    for (const auto& name : names) {
        const int handle =
            ::open((directory / name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (handle < 0) {
            throw std::runtime_error("cannot create " + name);
        }
        ::close(handle);
    }
    return panels;
}

void createDirectories(const std::filesystem::path& directory, int count) {
    for (int i = 0; i < count; ++i) {
        std::array<char, 32> name{};
        std::snprintf(name.data(), name.size(), "Aircraft %05d", i);
        std::filesystem::create_directory(directory / name.data());
    }
}

struct ManyFiles {
    TemporaryDirectory directory;
    std::size_t panelCount = createFiles(directory.path(), fileCount);
    ManyFiles() { settleFileSystem(directory.path()); }
};

struct ManyDirectories {
    TemporaryDirectory directory;
    ManyDirectories() {
        createDirectories(directory.path(), directoryCount);
        settleFileSystem(directory.path());
    }
};

// Where the navigation goes, and a small folder it starts from.
struct ManyEntries {
    TemporaryDirectory directory;
    std::filesystem::path start = directory.path() / "start";
    std::filesystem::path target = directory.path() / "aircraft";
    std::size_t panelCount = createEntries(start, target);
    ManyEntries() { settleFileSystem(directory.path()); }

private:
    static std::size_t createEntries(const std::filesystem::path& start,
                                     const std::filesystem::path& target) {
        std::filesystem::create_directory(start);
        std::filesystem::create_directory(target);
        const std::size_t panels = createFiles(target, mixedFileCount);
        createDirectories(target, mixedDirectoryCount);
        return panels;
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

const ManyEntries& manyEntries() {
    static const auto entries = std::make_unique<ManyEntries>();
    return *entries;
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
        list.setDirectory(files.directory.path(), contents.files);
        // Included: the list laid out and painted, as the user sees it.
        QCoreApplication::processEvents();
    }
    const int shown = list.model()->rowCount();
    if (static_cast<std::size_t>(shown) != expected) {
        state.SkipWithError("the file list shows a wrong number of files");
    }
    state.counters["shown"] = shown;
}

void BM_FileListPanels(benchmark::State& state) {
    fillFileList(state, QStringLiteral("PANEL.CFG"), manyFiles().panelCount);
}

void BM_FileListAll(benchmark::State& state) {
    fillFileList(state, QStringLiteral("*.*"), fileCount);
}

// The floor of every listing: readdir, keeping each name, one after another in one
// buffer, and the type it comes with.
void rawListing(benchmark::State& state, const std::filesystem::path& directory,
                std::size_t expected) {
    std::size_t count = 0;
    for (auto _ : state) {
        std::string names;
        std::vector<std::size_t> ends;
        std::vector<unsigned char> types;
        DIR* handle = ::opendir(directory.c_str());
        if (handle == nullptr) {
            state.SkipWithError("the raw listing cannot open the directory");
            return;
        }
        while (const dirent* entry = ::readdir(handle)) {
            if (entry->d_name[0] != '.') {
                names += entry->d_name;
                ends.push_back(names.size());
                types.push_back(entry->d_type);
            }
        }
        ::closedir(handle);
        count = ends.size();
        benchmark::DoNotOptimize(names.data());
        benchmark::DoNotOptimize(types.data());
    }
    if (count != expected) {
        state.SkipWithError("the raw listing found a wrong number of entries");
    }
    state.counters["listed"] = static_cast<double>(count);
}

void BM_ListFilesFloor(benchmark::State& state) {
    rawListing(state, manyFiles().directory.path(), fileCount);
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
    rawListing(state, manyDirectories().directory.path(), directoryCount);
}

// A double-click's worth of work: the main window opens the directory, both lists
// are filled, and the window is laid out and painted.
void BM_Navigate(benchmark::State& state) {
    const ManyEntries& entries = manyEntries();
    WidgetMessageBoxes messageBoxes;
    MainMenu window(entries.start, systemDrives(entries.start, vellicor::QtNameRules()),
                    messageBoxes);
    window.show();
    QCoreApplication::processEvents();
    auto* directories = window.findChild<DirectoryList*>(QStringLiteral("Directory"));
    const auto* files = window.findChild<FileList*>(QStringLiteral("File"));
    for (auto _ : state) {
        state.PauseTiming();
        Q_EMIT directories->openRequested(entries.start);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        Q_EMIT directories->openRequested(entries.target);
        QCoreApplication::processEvents();
    }
    if (directories->path() != entries.target ||
        static_cast<std::size_t>(files->model()->rowCount()) != entries.panelCount ||
        directories->model()->rowCount(directories->shownEntry()) != mixedDirectoryCount) {
        state.SkipWithError("the navigation did not show the directory");
    }
}

// The program's own listing of the same directory, once.
void BM_ReadDirectory(benchmark::State& state) {
    const ManyEntries& entries = manyEntries();
    std::size_t count = 0;
    for (auto _ : state) {
        DirectoryContents contents;
        if (readDirectory(entries.target, contents)) {
            state.SkipWithError("the directory cannot be listed");
            return;
        }
        count = contents.files.size() + contents.directories.size();
        benchmark::DoNotOptimize(contents.files.text().data());
    }
    state.counters["listed"] = static_cast<double>(count);
}

void BM_ListEntriesFloor(benchmark::State& state) {
    rawListing(state, manyEntries().target, mixedFileCount + mixedDirectoryCount);
}

// The real program's resident set with 100,000 files listed, against the same process
// with empty lists; the highest of the runs.
void BM_MemoryPerEntry(benchmark::State& state) {
    const ManyFiles& files = manyFiles();
    const TemporaryDirectory empty;
    const std::filesystem::path runtime = empty.path() / ".runtime";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    const std::vector<std::string> environment = {"XDG_RUNTIME_DIR=" + runtime.string()};
    double perEntry = 0;
    double emptyKib = 0;
    double fullKib = 0;
    for (auto _ : state) {
        const ChildOutput output =
            runChild({VELLICOR_START_PROBE, "entries", files.directory.path().string()}, true,
                     environment, empty.path());
        std::istringstream text(output.text);
        long before = 0;
        long after = 0;
        int shown = 0;
        if (output.exitStatus != 0 || !(text >> before >> after >> shown) || shown != fileCount) {
            state.SkipWithError("the program did not show the files");
            return;
        }
        const double bytes = static_cast<double>(after - before) * 1024 / shown;
        if (bytes > perEntry) {
            perEntry = bytes;
            emptyKib = static_cast<double>(before);
            fullKib = static_cast<double>(after);
        }
    }
    state.counters["bytes_per_entry"] = perEntry;
    state.counters["empty_kib"] = emptyKib;
    state.counters["full_kib"] = fullKib;
}

BENCHMARK(BM_FileListPanels)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FileListAll)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListFilesFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DirectoryList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListDirectoriesFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Navigate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadDirectory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListEntriesFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemoryPerEntry)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

const int figuresAdded = [] {
    addTimeRatio(40, "file list, 100,000 files, All files / readdir", "BM_FileListAll",
                 "BM_ListFilesFloor", Goal::atMost, 2);
    addTimeRatio(41, "file list, 100,000 files, panel.cfg filter / readdir", "BM_FileListPanels",
                 "BM_ListFilesFloor", Goal::atMost, 1.5);
    addTimeRatio(42, "directory list, 10,000 subdirectories / readdir", "BM_DirectoryList",
                 "BM_ListDirectoriesFloor", Goal::atMost, 2);
    addTimeRatio(43, "one navigation into 100,000 entries / readdir", "BM_Navigate",
                 "BM_ListEntriesFloor", Goal::atMost, 2.5);
    addTimeRatio(44, "one navigation into 100,000 entries / the program's one listing",
                 "BM_Navigate", "BM_ReadDirectory", Goal::atMost, 1.3);
    addFigure({.order = 45,
               .title = "memory per shown list entry, 100,000 files shown",
               .unit = " B",
               .goal = Goal::atMost,
               .bound = 150,
               .value = [](const Measurements& measured) -> std::optional<FigureValue> {
                   const auto perEntry = measured.counter("BM_MemoryPerEntry", "bytes_per_entry");
                   const auto empty = measured.counter("BM_MemoryPerEntry", "empty_kib");
                   const auto full = measured.counter("BM_MemoryPerEntry", "full_kib");
                   if (!perEntry || !empty || !full) {
                       return std::nullopt;
                   }
                   std::ostringstream detail;
                   detail << "resident " << *full << " KiB listed / " << *empty
                          << " KiB empty, highest of the runs";
                   return FigureValue{*perEntry, detail.str()};
               }});
    return 0;
}();

} // namespace

} // namespace vellicor::bench
