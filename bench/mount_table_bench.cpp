// The drive list from the mount table: the table read from a file and parsed, the
// mounts filtered and labelled, and the drive list built on it, for a table of 40
// lines and one of 4,000. The time per line should not grow with the table.
#include "bench_support.h"
#include "figures.h"
#include "platform/drives.h"
#include "platform/mount_drives.h"
#include "qt/lists/drive_list.h"
#include "qt/qt_name_rules.h"
#include "tests/support/mount_table_fixture.h"

#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vellicor::bench {

namespace {

constexpr int fewLines = 40;
constexpr int manyLines = 4000;

// A mount table and a folder of disk labels on disk. directory has to stay the first member,
// because the initializers of table and labels use its path.
struct SavedTable {
    TemporaryDirectory directory;
    std::filesystem::path table = directory.path() / "mountinfo";
    std::filesystem::path labels = directory.path() / "by-label";
    explicit SavedTable(int lines) {
        writeFile(table, test::mountTableFixture(static_cast<std::size_t>(lines)).text);
        std::filesystem::create_directory(labels);
        // The backslash is part of the link's name, My\x20Disk, where \x20 is the escape for a
        // space. The link can be made whether or not /dev/sdb1 exists.
        std::filesystem::create_symlink("/dev/sdb1", labels / "My\\x20Disk");
    }
};

// Makes the table for a number of lines at the first call and keeps it until the program ends,
// since the library may call a benchmark function several times while it settles on an iteration
// count. The reference stays valid when other sizes are added, as each table has its own
// allocation.
const SavedTable& savedTable(int lines) {
    static std::map<int, std::unique_ptr<SavedTable>> tables;
    std::unique_ptr<SavedTable>& table = tables[lines];
    if (!table) {
        table = std::make_unique<SavedTable>(lines);
    }
    return *table;
}

void BM_DriveListFromMountTable(benchmark::State& state) {
    const SavedTable& saved = savedTable(static_cast<int>(state.range(0)));
    const std::filesystem::path working = "/home/users/u17/panels";
    for (auto _ : state) {
        // The file is read again in every iteration, so reading it is part of the measured time.
        const std::vector<vellicor::DriveEntry> drives =
            readMountDrives(saved.table, saved.labels, working, vellicor::QtNameRules());
        std::vector<std::string> labels;
        labels.reserve(drives.size());
        for (const vellicor::DriveEntry& drive : drives) {
            labels.push_back(drive.label);
        }
        // The list is built and destroyed inside the loop, so both count towards the time as well.
        DriveList list(nullptr);
        list.showDrives(labels);
        benchmark::DoNotOptimize(driveIndexOf(drives, working));
    }
    // Counting lines as items makes the reported rate one of lines per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_DriveListFromMountTable)
    ->Arg(fewLines)
    ->Arg(manyLines)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

const int figureAdded = addFigure(
    {.order = 55,
     .title = "drive list from the mount table: per line, 4,000 lines / 40 lines",
     .unit = "x",
     .goal = Goal::atMost,
     .bound = 1.5,
     .value = [](const Measurements& measurements) -> std::optional<FigureValue> {
         // The library names each run after the function and its argument, so this prefix has to
         // change along with the function's name.
         const std::string name = "BM_DriveListFromMountTable/";
         const auto many = measurements.seconds(name + std::to_string(manyLines));
         const auto few = measurements.seconds(name + std::to_string(fewLines));
         // A time of zero would otherwise end up as the divisor below.
         if (!many || !few || *few <= 0) {
             return std::nullopt;
         }
         // With 4 ms for 4,000 lines and 50 us for 40, the times per line are 1 us and 1.25 us, a
         // ratio of 0.8. Work that grew with the square of the lines would bring it near 100.
         const double manyPerLine = *many / manyLines;
         const double fewPerLine = *few / fewLines;
         return FigureValue{manyPerLine / fewPerLine, formatSeconds(manyPerLine) + " / " +
                                                          formatSeconds(fewPerLine) + " per line"};
     }});

} // namespace

} // namespace vellicor::bench
