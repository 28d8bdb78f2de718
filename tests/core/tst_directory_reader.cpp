// A listing as a whole: what a directory holds, or the reason it cannot be read with
// nothing of it kept.
#include "files/directory_reader.h"
#include "scratch_directory.h"
#include "support/fixture_files.h"
#include "table.h"

#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using vellicor::DirectoryContents;
using vellicor::readDirectory;
using vellicor::test::namesOf;
using vellicor::test::RowName;
using vellicor::test::ScratchDirectory;
using vellicor::test::writeFile;

namespace {

namespace fs = std::filesystem;

struct ListingRow {
    const char* name;
    // Makes what is read in the scratch directory and returns its path.
    std::function<fs::path(const ScratchDirectory&)> prepare;
    bool isError;
    std::vector<fs::path> files;
    std::vector<fs::path> directories;
};
void PrintTo(const ListingRow& row, std::ostream* out) {
    *out << row.name;
}

fs::path directoryHolding(const ScratchDirectory& scratch, const std::vector<fs::path>& files,
                          const std::vector<fs::path>& directories) {
    fs::path directory = scratch / "listed";
    fs::create_directory(directory);
    for (const fs::path& file : files) {
        EXPECT_TRUE(writeFile(directory / file, "")) << file;
    }
    for (const fs::path& subdirectory : directories) {
        fs::create_directory(directory / subdirectory);
    }
    return directory;
}

const auto listingRows = std::to_array<ListingRow>({
    {"files and directories",
     [](const ScratchDirectory& scratch) {
         return directoryHolding(scratch, {"panel.cfg", "b.txt", "gauge.bmp"}, {"Sub", "a"});
     },
     false,
     {"b.txt", "gauge.bmp", "panel.cfg"},
     {"Sub", "a"}},
    {"only files",
     [](const ScratchDirectory& scratch) { return directoryHolding(scratch, {"x.cfg"}, {}); },
     false,
     {"x.cfg"},
     {}},
    {"only directories",
     [](const ScratchDirectory& scratch) { return directoryHolding(scratch, {}, {"d"}); },
     false,
     {},
     {"d"}},
    {"nothing but hidden entries",
     [](const ScratchDirectory& scratch) {
         return directoryHolding(scratch, {".hidden.cfg"}, {".cache"});
     },
     false,
     {},
     {}},
    {"empty directory",
     [](const ScratchDirectory& scratch) { return directoryHolding(scratch, {}, {}); },
     false,
     {},
     {}},
    {"missing directory",
     [](const ScratchDirectory& scratch) { return scratch / "missing"; },
     true,
     {},
     {}},
    {"a file, not a directory",
     [](const ScratchDirectory& scratch) {
         EXPECT_TRUE(writeFile(scratch / "panel.cfg", ""));
         return scratch / "panel.cfg";
     },
     true,
     {},
     {}},
});

class DirectoryListing : public testing::TestWithParam<ListingRow> {};

// Every entry once, as a file or a directory; or an error, and the contents passed in
// left empty.
TEST_P(DirectoryListing, holdsTheDirectoryOrFailsAsAWhole) {
    const ListingRow& row = GetParam();
    ScratchDirectory scratch;
    const fs::path path = row.prepare(scratch);
    DirectoryContents contents;
    contents.files.add(fs::path("left.cfg").native());
    contents.directories.add(fs::path("left").native());

    const std::error_code error = readDirectory(path, contents);

    EXPECT_EQ(static_cast<bool>(error), row.isError) << error.message();
    // Both sorted: the listing comes in no particular order.
    std::vector<fs::path> files = row.files;
    std::vector<fs::path> directories = row.directories;
    std::sort(files.begin(), files.end());
    std::sort(directories.begin(), directories.end());
    EXPECT_EQ(namesOf(contents.files), files);
    EXPECT_EQ(namesOf(contents.directories), directories);
}

INSTANTIATE_TEST_SUITE_P(DirectoryReader, DirectoryListing, testing::ValuesIn(listingRows),
                         RowName());

// A listing's names as it holds them.
std::vector<fs::path> asListed(const vellicor::NameList& names) {
    std::vector<fs::path> listed;
    for (std::size_t index = 0; index < names.size(); ++index) {
        listed.emplace_back(names[index]);
    }
    return listed;
}

// Records what a watcher is told: for each call, its from and the names it was shown.
class RecordingWatcher final : public vellicor::ListingWatcher {
public:
    explicit RecordingWatcher(std::size_t namesPerCall)
        : ListingWatcher(namesPerCall) {}

    struct Call {
        std::size_t from;
        std::vector<fs::path> names;
    };
    std::vector<Call> files;
    std::vector<Call> directories;

    void filesRead(const vellicor::NameList& names, std::size_t from) override {
        files.push_back({from, asListed(names)});
    }
    void directoriesRead(const vellicor::NameList& names, std::size_t from) override {
        directories.push_back({from, asListed(names)});
    }
};

// Each kind's names are told in runs of namesPerCall, each call showing all names of
// the kind so far, as the listing then holds them; the rest come with the listing.
TEST(DirectoryWatcher, isToldOfEachKindAsItIsRead) {
    // Few names a call, so that the directories stay small.
    constexpr std::size_t perCall = 3;
    struct Size {
        std::size_t files;
        std::size_t directories;
    };
    const auto sizes = std::to_array<Size>(
        {{0, 0}, {perCall - 1, 1}, {perCall, perCall + 1}, {2 * perCall + 3, 0}});
    for (const auto& size : sizes) {
        ScratchDirectory scratch;
        const fs::path directory = scratch / "listed";
        fs::create_directory(directory);
        for (std::size_t file = 0; file < size.files; ++file) {
            ASSERT_TRUE(writeFile(directory / ("f" + std::to_string(file)), ""));
        }
        for (std::size_t subdirectory = 0; subdirectory < size.directories; ++subdirectory) {
            fs::create_directory(directory / ("d" + std::to_string(subdirectory)));
        }
        RecordingWatcher watcher(perCall);
        DirectoryContents contents;

        ASSERT_FALSE(readDirectory(directory, contents, &watcher));

        const auto check = [&](const std::vector<RecordingWatcher::Call>& calls,
                               const vellicor::NameList& listed, std::size_t count) {
            SCOPED_TRACE(count);
            ASSERT_EQ(calls.size(), count / perCall);
            const std::vector<fs::path> all = asListed(listed);
            for (std::size_t call = 0; call < calls.size(); ++call) {
                EXPECT_EQ(calls[call].from, call * perCall);
                const auto shownEnd =
                    all.begin() + static_cast<std::ptrdiff_t>((call + 1) * perCall);
                EXPECT_EQ(calls[call].names, std::vector<fs::path>(all.begin(), shownEnd));
            }
        };
        check(watcher.files, contents.files, size.files);
        check(watcher.directories, contents.directories, size.directories);
        EXPECT_EQ(contents.files.size(), size.files);
        EXPECT_EQ(contents.directories.size(), size.directories);
    }
}

} // namespace
