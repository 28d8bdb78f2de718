/*
 * Checks which entries a directory listing leaves out. Each row becomes one test that makes a
 * single entry in a fresh scratch directory, gives it a Windows attribute where the row asks for
 * one, adds a plain file and a plain directory beside it and then lists the lot through
 * readDirectory. The row's entry is looked up by name in the list of its own kind, and the total
 * over both lists is compared as well.
 */
#include "files/directory_reader.h"
#include "scratch_directory.h"
#include "support/fixture_files.h"
#include "table.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

using vellicor::DirectoryContents;
using vellicor::readDirectory;
using vellicor::test::namesOf;
using vellicor::test::RowName;
using vellicor::test::ScratchDirectory;
using vellicor::test::writeFile;

namespace {

enum class Kind { file, directory };
// The attributes only Windows has; elsewhere such rows are not registered.
enum class Mark { none, hiddenAttribute, systemAttribute };

struct EntryRow {
    const char* name;
    const char* fileName;
    Kind kind;
    Mark mark;
    bool isListed;
};
void PrintTo(const EntryRow& row, std::ostream* out) {
    *out << row.name;
}

// One rule on every system: a dot name is hidden; Windows adds its two attributes.
const auto entryRows = std::to_array<EntryRow>({
    {"plain file", "panel.cfg", Kind::file, Mark::none, true},
    {"plain directory", "Aircraft", Kind::directory, Mark::none, true},
    {"dot file", ".panel.cfg", Kind::file, Mark::none, false},
    {"dot directory", ".cache", Kind::directory, Mark::none, false},
    {"dot inside the name", "panel.cfg.bak", Kind::file, Mark::none, true},
    {"name without extension", "gauges", Kind::file, Mark::none, true},
#ifdef _WIN32
    {"hidden attribute on a file", "hidden.cfg", Kind::file, Mark::hiddenAttribute, false},
    {"hidden attribute on a directory", "Hidden", Kind::directory, Mark::hiddenAttribute, false},
    {"system attribute on a file", "desktop.ini", Kind::file, Mark::systemAttribute, false},
    {"system attribute on a directory", "System", Kind::directory, Mark::systemAttribute, false},
#endif
});

class HiddenEntries : public testing::TestWithParam<EntryRow> {};

TEST_P(HiddenEntries, areLeftOutByOneRule) {
    const EntryRow& row = GetParam();

    ScratchDirectory dir;
    const std::filesystem::path path = dir / row.fileName;
    if (row.kind == Kind::file) {
        ASSERT_TRUE(writeFile(path, "gauge00=a,"));
    } else {
        ASSERT_TRUE(std::filesystem::create_directory(path));
    }
#ifdef _WIN32
    if (row.mark != Mark::none) {
        const DWORD attribute =
            row.mark == Mark::hiddenAttribute ? FILE_ATTRIBUTE_HIDDEN : FILE_ATTRIBUTE_SYSTEM;
        // SetFileAttributesW sets the whole group of attributes, so those already present are read
        // first and the new one is added to them.
        ASSERT_TRUE(SetFileAttributesW(path.c_str(), GetFileAttributesW(path.c_str()) | attribute));
    }
#endif
    // A plain neighbour of each kind shows the listing works at all.
    ASSERT_TRUE(writeFile(dir / "neighbour.cfg", ""));
    ASSERT_TRUE(std::filesystem::create_directory(dir / "Neighbour"));

    DirectoryContents contents;
    // A false result means no error; the contents are looked at only after that.
    ASSERT_FALSE(readDirectory(dir.path(), contents));

    const std::vector<std::filesystem::path> listed =
        namesOf(row.kind == Kind::file ? contents.files : contents.directories);
    // The neighbour has to come from the same list as the row's entry, so its name follows the
    // row's kind.
    const std::filesystem::path neighbour = row.kind == Kind::file ? "neighbour.cfg" : "Neighbour";
    EXPECT_EQ(std::count(listed.begin(), listed.end(), neighbour), 1);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), std::filesystem::path(row.fileName)),
              row.isListed ? 1 : 0);
    // The two neighbours make 2, and the row's entry makes 3 when it is listed. Because both lists
    // are added up, an entry that turns up under the wrong kind is caught here.
    EXPECT_EQ(contents.files.size() + contents.directories.size(), row.isListed ? 3U : 2U);
}

INSTANTIATE_TEST_SUITE_P(DirectoryReader, HiddenEntries, testing::ValuesIn(entryRows), RowName());

} // namespace
