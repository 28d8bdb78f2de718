// The lists' packed rows: each row's text as the lists show it, the file or the
// directory it stands for, and the storage kept or given back from one listing to the
// next.
#include "core/table.h"
#include "form/list_rows.h"
#include "plain_name_rules.h"
#include "search/shown_name.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vellicor::test {
namespace {

namespace fs = std::filesystem;

NameList listing(const std::vector<std::string>& names) {
    NameList list;
    for (const std::string& name : names) {
        list.add(fs::path(std::u8string(name.begin(), name.end())).native());
    }
    return list;
}

std::vector<std::string> texts(const FileRows& rows) {
    std::vector<std::string> shown;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        shown.emplace_back(rows.text(row));
    }
    return shown;
}

// What a row shows as it stands: a name in printable ASCII, in the listing's own units.
NameList::View plainNameOf(NameList::View name) {
    const bool isPlain = std::all_of(name.begin(), name.end(),
                                     [](const auto unit) { return unit >= 0x20 && unit <= 0x7E; });
    return isPlain ? name : NameList::View();
}

struct TextsRow {
    const char* name;
    std::vector<std::string> files;
};
void PrintTo(const TextsRow& row, std::ostream* out) {
    *out << row.name;
}

class FileRowTexts : public testing::TestWithParam<TextsRow> {};

// Every row shows its file's name decoded, with controls visible, in the lists' order,
// and stands for that file: whether the name is its own text or has one kept.
TEST_P(FileRowTexts, ShowEachFileAsTheListsShowIt) {
    const PlainNameRules rules;
    const NameList files = listing(GetParam().files);
    const FileRows rows = fileRows(files, "*.*", rules);
    std::vector<std::uint32_t> order;
    rules.matchingInOrder(files, "*.*", order);
    ASSERT_EQ(rows.size(), order.size());
    EXPECT_EQ(rows.empty(), order.empty());
    for (std::size_t row = 0; row < rows.size(); ++row) {
        EXPECT_EQ(rows.file(row), order[row]) << row;
        EXPECT_EQ(rows.text(row), withVisibleControls(rules.decodedName(files[order[row]]))) << row;
        EXPECT_EQ(rows.plainName(row), plainNameOf(files[order[row]])) << row;
    }
    // Past the end: nothing.
    EXPECT_EQ(rows.text(rows.size()), "");
    EXPECT_EQ(rows.plainName(rows.size()), NameList::View());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FileRowTexts,
    testing::Values(TextsRow{"ascii", {"panel.cfg", "B.CFG", "a b.txt", "~tilde"}},
                    TextsRow{"beyond ascii", {"\xc3\x96lflug.cfg", "caf\xc3\xa9", "\xe6\x97\xa5"}},
                    TextsRow{"controls", {"tab\there", "del\x7f", "cr\rlf\n", "\x1b[31m"}},
                    // Rows with a kept text between rows without one, and the other way.
                    TextsRow{"mixed",
                             {"a1", "b\xc3\xa9", "c3", "d\x01", "e5", "f6", "g\xe2\x80\xae", "h8"}},
                    TextsRow{"nothing listed", {}}),
    RowName());

TEST(FileRows, AnEmptyPatternShowsNothing) {
    const NameList files = listing({"panel.cfg", "caf\xc3\xa9"});
    EXPECT_TRUE(fileRows(files, "", PlainNameRules()).empty());
}

// Filled over the last rows: a small listing after a large one shows only its own
// texts and gives the large one's storage back; one of similar size keeps it.
TEST(FileRows, WrittenOverTheLastRows) {
    const PlainNameRules rules;
    std::vector<std::string> many;
    many.reserve(20000);
    for (int file = 0; file < 20000; ++file) {
        many.push_back((file % 2 == 0 ? "\xc3\xa9" : "f") + std::to_string(file));
    }
    const NameList large = listing(many);
    FileRows rows;
    EXPECT_FALSE(fillFileRows(rows, large, "*.*", rules));
    EXPECT_EQ(rows.size(), many.size());
    EXPECT_FALSE(fillFileRows(rows, large, "*.*", rules));

    const NameList small = listing({"z\xc3\xa9", "y", "x\t"});
    EXPECT_TRUE(fillFileRows(rows, small, "*.*", rules));
    EXPECT_EQ(texts(rows),
              (std::vector<std::string>{withVisibleControls("x\t"), "y", "z\xc3\xa9"}));
    EXPECT_FALSE(fillFileRows(rows, small, "y", rules));
    EXPECT_EQ(texts(rows), std::vector<std::string>{"y"});
    // No pattern after a large listing: nothing of it stays.
    (void)fillFileRows(rows, large, "*.*", rules);
    (void)fillFileRows(rows, small, "", rules);
    EXPECT_TRUE(rows.empty());
}

struct DirectoryRowsRow {
    const char* name;
    const char* directory;
    // The ancestors' texts from the root down, the directory's own the last.
    std::vector<std::string> ancestors;
    std::vector<std::string> subdirectories;
};
void PrintTo(const DirectoryRowsRow& row, std::ostream* out) {
    *out << row.name;
}

class DirectoryRowPaths : public testing::TestWithParam<DirectoryRowsRow> {};

// The ancestors open, one level deeper each; the subdirectories closed below, in
// order; each row's directory built from the directory and the names.
TEST_P(DirectoryRowPaths, EachRowStandsForItsDirectory) {
    const DirectoryRowsRow& param = GetParam();
    const PlainNameRules rules;
    const fs::path directory = param.directory;
    const NameList names = listing(param.subdirectories);
    std::vector<std::uint32_t> order;
    rules.inOrder(names, order);
    const DirectoryRows rows = directoryRows(directory, names, rules);

    const std::size_t ancestors = param.ancestors.size();
    ASSERT_EQ(rows.size(), ancestors + names.size());
    EXPECT_EQ(rows.currentRow(), ancestors - 1);
    fs::path ancestor = directory.root_path();
    const fs::path parts = directory.relative_path();
    auto part = parts.begin();
    for (std::size_t row = 0; row < ancestors; ++row) {
        EXPECT_EQ(rows.text(row), param.ancestors[row]) << row;
        EXPECT_EQ(rows.plainName(row), NameList::View()) << row;
        EXPECT_EQ(rows.depth(row), row);
        EXPECT_TRUE(rows.isOpen(row));
        EXPECT_EQ(rows.path(row), ancestor.native()) << row;
        if (row + 1 < ancestors) {
            ancestor /= *part++;
        }
    }
    EXPECT_EQ(ancestor, directory);
    for (std::size_t child = 0; child < names.size(); ++child) {
        const std::size_t row = ancestors + child;
        const NameList::View name = names[order[child]];
        EXPECT_EQ(rows.text(row), withVisibleControls(rules.decodedName(name))) << row;
        EXPECT_EQ(rows.plainName(row), plainNameOf(name)) << row;
        EXPECT_EQ(rows.depth(row), ancestors);
        EXPECT_FALSE(rows.isOpen(row));
        EXPECT_EQ(rows.path(row), (directory / name).native()) << row;
    }
    EXPECT_EQ(rows.path(rows.size()), fs::path::string_type());
    EXPECT_EQ(rows.plainName(rows.size()), NameList::View());
}

const std::vector<DirectoryRowsRow> directoryRowsRows = {
#ifdef _WIN32
    {"a drive's root", "C:\\", {"C:\\"}, {"Games", "caf\xc3\xa9", "tab\tx"}},
    {"below a drive's root", "C:\\Games\\FS", {"C:\\", "Games", "FS"}, {"b", "A", "\xe6\x97\xa5"}},
#else
    {"the root", "/", {"/"}, {"usr", "home", "caf\xc3\xa9", "tab\tx"}},
    {"below the root", "/home/ann", {"/", "home", "ann"}, {"b", "A", "\xe6\x97\xa5", "d\x01"}},
    {"a name not shown as it is", "/tab\tdir", {"/", "tab\u27E8U+0009\u27E9dir"}, {}},
#endif
};

INSTANTIATE_TEST_SUITE_P(Rows, DirectoryRowPaths, testing::ValuesIn(directoryRowsRows), RowName());

TEST(DirectoryRows, WrittenOverTheLastRowsTheyHandBackTheLastNames) {
    const PlainNameRules rules;
    DirectoryRows rows;
    NameList first = listing({"b", "a"});
    (void)fillDirectoryRows(rows, fs::path("/x").root_path() / "x", first, rules);
    EXPECT_TRUE(first.empty());
    NameList second = listing({"c"});
    (void)fillDirectoryRows(rows, fs::path("/y").root_path(), second, rules);
    EXPECT_EQ(second, listing({"b", "a"}));
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows.text(1), "c");
    EXPECT_EQ(rows.currentRow(), 0U);
}

TEST(NameList, RefusesANamePastItsLimit) {
    NameList names(10);
    EXPECT_TRUE(names.add(fs::path("abcdef").native()));
    EXPECT_FALSE(names.add(fs::path("ghijk").native()));
    EXPECT_TRUE(names.add(fs::path("ghij").native()));
    EXPECT_FALSE(names.add(fs::path("k").native()));
    ASSERT_EQ(names.size(), 2U);
    EXPECT_EQ(names[0], fs::path("abcdef").native());
    EXPECT_EQ(names[1], fs::path("ghij").native());
}

} // namespace
} // namespace vellicor::test
