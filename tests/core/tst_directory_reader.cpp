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

} // namespace
