/*
 * Runs the search with names in several scripts and checks that they come through the directory
 * listing, the results file and the message texts whole. A Fixture built from a row's text makes
 * the browsed and working directories and points a scripted host at the panel file, so it must
 * exist before the file is written. One test writes that file and checks the stored record; the
 * other leaves it missing, so that the name comes back in an error. Both then judge the run by the
 * events the host recorded, in order.
 */
#include "files/directory_reader.h"
#include "files/native_search_files.h"
#include "scratch_directory.h"
#include "search/search_command.h"
#include "support/fixture_files.h"
#include "support/scripted_search_host.h"
#include "table.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using vellicor::DirectoryContents;
using vellicor::readDirectory;
using vellicor::SearchCommand;
using vellicor::test::namesOf;
using vellicor::test::readFile;
using vellicor::test::RowName;
using vellicor::test::ScratchDirectory;
using vellicor::test::ScriptedSearchHost;
using vellicor::test::writeFile;

namespace {

// u8string gives UTF-8 on Windows too, where string() would go through the narrow code page; the
// units are then copied one by one into plain chars.
std::string utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// Names that no ANSI code page holds whole, so that any narrow call on Windows
// loses them.
struct NameRow {
    const char* name;
    std::u8string_view text;
};
void PrintTo(const NameRow& row, std::ostream* out) {
    *out << row.name;
}

// U+1F6E9 lies beyond U+FFFF, so in a Windows path it takes two UTF-16 units and also tests
// surrogate pairs.
const auto nameRows = std::to_array<NameRow>({
    {"Cyrillic", u8"Панель приборов"},
    {"Chinese", u8"仪表板"},
    {"emoji", u8"\U0001F6E9 cockpit"},
    {"all three", u8"Ан-2 仪表 \U0001F6E9"},
});

class UnicodeNames : public testing::TestWithParam<NameRow> {};

// The name is that of the browsed directory, of the panel file in it and of the
// working directory, all at once.
struct Fixture {
    // Declared before the paths, because members are initialised in this order and the paths are
    // built from it.
    ScratchDirectory root;
    std::filesystem::path browsed;
    std::filesystem::path working;
    std::filesystem::path panelName;
    ScriptedSearchHost host;

    explicit Fixture(std::u8string_view text)
        : browsed(root / std::filesystem::path(text))
        , working(root / std::filesystem::path(std::u8string(text) + u8" work"))
        , panelName(std::u8string(text) + u8".cfg") {
        EXPECT_TRUE(std::filesystem::create_directory(browsed));
        EXPECT_TRUE(std::filesystem::create_directory(working));
        host.directory = browsed;
        host.selectedName = panelName;
    }
    void run() {
        vellicor::NativeSearchFiles files(working);
        SearchCommand(files).run(host);
    }
};

TEST_P(UnicodeNames, areListedReadAndWrittenIn) {
    Fixture fixture(GetParam().text);
    ASSERT_TRUE(writeFile(fixture.browsed / fixture.panelName, "gauge00=abc,1"));

    DirectoryContents top;
    ASSERT_FALSE(readDirectory(fixture.root.path(), top));
    std::vector<std::filesystem::path> directories{fixture.browsed.filename(),
                                                   fixture.working.filename()};
    // The listing is compared without being sorted first, so readDirectory must return the names
    // in path order.
    std::sort(directories.begin(), directories.end());
    EXPECT_EQ(namesOf(top.directories), directories);
    DirectoryContents inside;
    ASSERT_FALSE(readDirectory(fixture.browsed, inside));
    ASSERT_EQ(namesOf(inside.files), std::vector<std::filesystem::path>{fixture.panelName});
    EXPECT_EQ(utf8(namesOf(inside.files).at(0)), utf8(fixture.panelName));

    fixture.run();

    // A name other than panel.cfg adds a status and a question, so the finish stands at index 6
    // here.
    ASSERT_GE(fixture.host.events.size(), 8U);
    EXPECT_EQ(fixture.host.events[6], "status: Finished searching procedure!");
    EXPECT_EQ(fixture.host.events[7], "results: [ abc,]");
    // The explicit length keeps the zero bytes: four bytes of header and the five of the result
    // make 9.
    EXPECT_EQ(readFile(fixture.working / "gauges.txt"), std::string("\x08\0\x05\0 abc,", 9));
    EXPECT_FALSE(std::filesystem::exists(fixture.browsed / "gauges.txt"));
}

TEST_P(UnicodeNames, showInMessagesAsUtf8) {
    Fixture fixture(GetParam().text);
    const std::string name = utf8(fixture.panelName);

    fixture.run(); // the file was never written

    const std::string question =
        "question [Warning] This is not a panel.cfg file.If you try to search it for gauges the "
        "program may stop responding.Proceed anyway?";
    // The whole list is compared, so an extra or missing event fails as well.
    EXPECT_EQ(fixture.host.events,
              (std::vector<std::string>{
                  "status: Checking if a file was selected...", "status: Checking file type...",
                  "status: File isn't a panel configuration file (panel.cfg)!", question,
                  "status: Searching file...", "results: []",
                  "error [Error] The file \u2068" + name +
                      "\u2069 could not be read: No such file or "
                      "directory",
                  "status: Ready..."}));
}

INSTANTIATE_TEST_SUITE_P(Files, UnicodeNames, testing::ValuesIn(nameRows), RowName());

} // namespace
