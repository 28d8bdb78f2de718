/*
 * Checks the bytes of a results record and the way gauges.txt is replaced by them. The tests write
 * through NativeSearchFiles, or through ReplacementFile directly, into a scratch directory and
 * then read the file back. They also list the directory, since a temporary file left behind would
 * show there as a second name. An error converts to false when there was none, hence ASSERT_FALSE
 * on the calls that must succeed.
 */
#include "files/native_file.h"
#include "files/native_search_files.h"
#include "scratch_directory.h"
#include "search/results_file.h"
#include "support/fixture_files.h"
#include "table.h"

#include <array>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

using vellicor::NativeSearchFiles;
using vellicor::ReplacementFile;
using vellicor::resultsFileName;
using vellicor::resultsRecord;
using vellicor::test::entries;
using vellicor::test::readFile;
using vellicor::test::RowName;
using vellicor::test::ScratchDirectory;
using vellicor::test::writeFile;

namespace {

using Names = std::vector<std::string>;

struct RecordRow {
    const char* name;
    std::string text;
    std::string expected;
};
void PrintTo(const RecordRow& row, std::ostream* out) {
    *out << row.name;
}

// A record is the bytes 08 00, the text's length in two bytes with the low one first, then the
// text unchanged. A text of 300 bytes is 0x012C, stored as 2C 01; 32766 is 0x7FFE, stored as FE
// 7F. The literals give their size explicitly because a NUL would otherwise end them.
const auto recordRows = std::to_array<RecordRow>({
    {"empty", "", std::string("\x08\0\0\0", 4)},
    {"one item", " abc,", std::string("\x08\0\x05\0 abc,", 9)},
    {"CR LF kept and counted", " a\r\nb,", std::string("\x08\0\x06\0 a\r\nb,", 10)},
    {"high and NUL bytes unchanged", std::string(" \xe9\0,", 4),
     std::string("\x08\0\x04\0 \xe9\0,", 8)},
    {"length above 255 is little-endian", std::string(300, 'x'),
     std::string("\x08\0\x2c\x01", 4) + std::string(300, 'x')},
    {"longest possible text", std::string(32766, 'y'),
     std::string("\x08\0\xfe\x7f", 4) + std::string(32766, 'y')},
});

class Record : public testing::TestWithParam<RecordRow> {};

TEST_P(Record, isWrittenAsTheOnlyFile) {
    const RecordRow& row = GetParam();

    EXPECT_EQ(resultsRecord(row.text), row.expected);

    ScratchDirectory dir;
    NativeSearchFiles files(dir.path());
    ASSERT_FALSE(files.replaceResults(resultsFileName, resultsRecord(row.text)));
    EXPECT_EQ(readFile(dir / "gauges.txt"), row.expected);
    EXPECT_EQ(entries(dir.path()), Names{"gauges.txt"});
}

INSTANTIATE_TEST_SUITE_P(ResultsFile, Record, testing::ValuesIn(recordRows), RowName());

TEST(ResultsFile, secondSearchWithFewerGaugesLeavesNothingBehind) {
    ScratchDirectory dir;
    NativeSearchFiles files(dir.path());
    ASSERT_FALSE(files.replaceResults(resultsFileName, resultsRecord(" one, two, three,")));
    ASSERT_FALSE(files.replaceResults(resultsFileName, resultsRecord(" x,")));
    // The first record has 4 + 17 bytes and this one 4 + 3, so an overwrite that did not shorten
    // the file would leave 14 old bytes at its end.
    EXPECT_EQ(readFile(dir / "gauges.txt"), std::string("\x08\0\x03\0 x,", 7));
    EXPECT_EQ(entries(dir.path()), Names{"gauges.txt"});
}

TEST(ResultsFile, unwrittenRecordKeepsOldFile) {
    ScratchDirectory dir;
    const std::filesystem::path target = dir / "gauges.txt";
    ASSERT_TRUE(writeFile(target, "previous"));

    {
        // The inner block ends the object's life before the checks, so its destructor has to clean
        // up after the second create. The first create is undone by discard, after which the same
        // object must be usable again.
        ReplacementFile file;
        ASSERT_FALSE(file.create(target));
        file.discard();
        ASSERT_FALSE(file.create(target));
    } // created again, then dropped without a record

    EXPECT_EQ(readFile(target), "previous");
    EXPECT_EQ(entries(dir.path()), Names{"gauges.txt"});
}

#ifdef __linux__
// The directory being listed is itself open during the count. That adds the same amount to each
// call, so only differences between two counts mean anything.
std::size_t openDescriptors() {
    const auto all = std::filesystem::directory_iterator("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(begin(all), end(all)));
}

// Every descriptor a replacement opens, its directory's included, is closed again,
// whether it is committed or dropped.
TEST(ResultsFile, replacementLeavesNoDescriptorOpen) {
    ScratchDirectory dir;
    const std::filesystem::path target = dir / "gauges.txt";
    const std::size_t before = openDescriptors();
    {
        ReplacementFile file;
        ASSERT_FALSE(file.create(target));
        ASSERT_FALSE(file.write("record"));
        ASSERT_FALSE(file.commit());
        ASSERT_FALSE(file.create(target));
    }
    EXPECT_EQ(openDescriptors(), before);
    // The second create is dropped without a commit and must not disturb what the first one
    // stored.
    EXPECT_EQ(readFile(target), "record");
}
#endif

TEST(ResultsFile, directoryNamedGaugesTxt) {
    ScratchDirectory dir;
    ASSERT_TRUE(std::filesystem::create_directory(dir / "gauges.txt"));

    NativeSearchFiles files(dir.path());
    const vellicor::ReplaceError error =
        files.replaceResults(resultsFileName, resultsRecord(" a,"));
    // The replacement has to be refused with this reason, and the directory must survive it.
    EXPECT_EQ(error.reason, std::make_error_code(std::errc::is_a_directory));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "gauges.txt"));
    EXPECT_EQ(entries(dir.path()), Names{"gauges.txt"});
}

} // namespace
