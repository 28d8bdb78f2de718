/*
 * Pins down the text the gauge scan makes of a file's bytes: an entry, which is "gauge", two free
 * bytes and "=", becomes a space, the bytes up to the next comma, and a comma. Tables of short
 * inputs fix the rules, random inputs compare the implementations with each other, and two more
 * suites cover the length bound and sample panel files. The writers fill room that the caller
 * provides, so several tests put marker bytes behind that room and check that they stay untouched.
 */
#include "search/gauge_scanner.h"
#include "support/fixture_files.h"
#include "table.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <utility>

using vellicor::maxScanLength;
using vellicor::scanGauges;
using vellicor::test::RowName;

namespace {

struct ScanRow {
    const char* name;
    std::string content;
    std::string expected;
};
void PrintTo(const ScanRow& row, std::ostream* out) {
    *out << row.name;
}

// A "g" that starts no entry costs seven bytes, and an entry beginning within them is lost. In
// "bkg\r\ngauge00=abc," the "g" at index 2 moves the scan to index 9, past the entry's "g" at
// index 5, so nothing is found. Inputs that hold a NUL pass their length to std::string, which
// would otherwise stop at the NUL.
const auto scanRows = std::to_array<ScanRow>({
    // The worked examples.
    {"two entries over CR LF", "gauge00=abc, 10, 20\r\ngauge01=de f,1,1", " abc, de f,"},
    {"empty name", "gauge00=,5,5", " ,"},
    {"name runs over line end", "gauge00=abc\r\ngauge01=xyz, 1", " abc\r\ngauge01=xyz,"},
    {"one digit", "gauge5=abc,", ""},
    {"three digits", "gauge100=abc,", ""},
    {"space before equals", "gauge00 =abc,", ""},
    {"space after equals", "gauge00= abc,", "  abc,"},
    {"directly after text", "xgauge00=a,", " a,"},
    {"g before hides entry", "bkg\r\ngauge00=abc,", ""},

    // Short input.
    {"empty file", "", ""},
    {"seven bytes", "gauge00", ""},
    {"g as last byte", "abcg", ""},
    {"equals is last byte", "gauge00=", " ,"},

    // The two bytes before "=" are free, whatever they hold.
    {"free bytes any", "gaugeXY=a,", " a,"},
    {"free bytes equals", "gauge===b,", " b,"},
    {"free bytes NUL", std::string("gauge\0\0=c,", 10), " c,"},
    {"free bytes high", "gauge\xff\x80=d,", " d,"},

    // Exact byte comparison.
    {"upper-case G", "Gauge00=a,", ""},
    {"upper-case letters", "gAUGE00=a,", ""},

    // Names.
    {"end of file inside name", "gauge00=abc", " abc,"},
    {"end of file after CR LF", "gauge00=abc\r\n", " abc\r\n,"},
    {"swallowed entry not reported", "gauge00=a\r\ngauge01=b,c\r\ngauge02=d,",
     " a\r\ngauge01=b, d,"},
    {"comma consumed, scan resumes after it", "gauge00=,gauge01=x,", " , x,"},
    {"name keeps spaces and high bytes", "gauge00=Caf\xe9 gauge,1", " Caf\xe9 gauge,"},
    {"NUL inside name", std::string("gauge00=a\0b,", 12), std::string(" a\0b,", 5)},
    {"commented-out entry", "//gauge00=old,1\r\ngauge01=new,1", " old, new,"},
    {"entry inside a longer word", "htmlgauge00=NavSystems/GPS.html, 0", " NavSystems/GPS.html,"},

    // The skip of seven bytes after a "g" that starts no entry.
    {"g six bytes before hides", "g12345gauge00=a,", ""},
    {"g seven bytes before does not hide", "g123456gauge00=a,", " a,"},
    {"skip lands on g", "gxxxxxxgauge00=a,", " a,"},
    {"gg hides", "ggauge00=a,", ""},
});

using WriteGauges = std::size_t (*)(std::string_view, char*);
// The name beside each function goes into the failure messages. The SSE2 entry exists only where
// the compiler targets SSE2, so elsewhere the loops below run over two ways.
const auto writeWays = std::to_array<std::pair<const char*, WriteGauges>>({
    {"writeGauges", vellicor::writeGauges}, {"portable", vellicor::detail::writeGaugesPortable},
#if defined(__SSE2__)
        {"SSE2", vellicor::detail::writeGaugesSse2},
#endif
});

class Scan : public testing::TestWithParam<ScanRow> {};

TEST(GaugeScanner, noBytesAtAllGiveNoText) {
    for (const auto& [way, write] : writeWays) {
        // A default string_view has a null data pointer, unlike the empty std::string in the
        // table, so this is a case of its own. The single marker byte shows that nothing was
        // written.
        char room = '\x7f';
        EXPECT_EQ(write(std::string_view(), &room), 0U) << way;
        EXPECT_EQ(room, '\x7f') << way;
    }
}

TEST_P(Scan, findsTheEntries) {
    const ScanRow& row = GetParam();

    const std::string result = scanGauges(row.content);
    EXPECT_EQ(result, row.expected);
    // An entry takes at least the eight bytes of "gauge00=" and gives its name plus two, a space
    // and a comma, so the text is shorter than any input that is not empty. This is why room of
    // the input's size is enough.
    if (!row.content.empty()) {
        EXPECT_LT(result.size(), row.content.size());
    }
    // Written through a pointer into room for the bytes scanned, and not past it, on
    // each of the ways built here.
    for (const auto& [way, write] : writeWays) {
        std::string room(row.content.size() + 8, '\x7f');
        const std::size_t length = write(row.content, room.data());
        EXPECT_EQ(room.substr(0, length), row.expected) << way;
        // Only the eight bytes behind the input's size must keep their marker; what lies between
        // the text's end and that size is left unchecked.
        EXPECT_EQ(room.substr(row.content.size()), std::string(8, '\x7f')) << way;
    }
    // Appended after what the string held.
    std::string appended = "head";
    vellicor::appendGauges(row.content, appended);
    EXPECT_EQ(appended, "head" + row.expected);
}

INSTANTIATE_TEST_SUITE_P(GaugeScanner, Scan, testing::ValuesIn(scanRows), RowName());

// Bytes made of entries, their pieces and "g"s at every distance from them, and of
// lengths on both sides of each block the scan reads at once, give the same text on
// every way, which writes nothing past the bytes scanned.
TEST(GaugeScanner, everyWayGivesTheSameText) {
    const auto pieces = std::to_array<std::string_view>(
        {"gauge00=", "gauge01=Name!Long gauge name over sixteen bytes", ",", ", 1, 2\r\n", "g", "x",
         "\r\n", "gauge", "=", "abcdefghijklmnop", "auge12="});
    // The fixed seed, with plain remainders instead of a library distribution, gives the same
    // inputs on every run and platform, so a failing round can be repeated.
    std::minstd_rand random(24);
    for (int round = 0; round < 4000; ++round) {
        std::string content;
        const std::size_t length = random() % 300;
        while (content.size() < length) {
            content += pieces[random() % pieces.size()];
        }
        // The last piece may overshoot; cutting it lets inputs also end inside a name or inside
        // "gauge00=".
        content.resize(length);
        // The portable way is the reference, so its own turn in the loop below compares it with
        // itself; its rules are tested by the table above.
        std::string expected(content.size(), '\0');
        expected.resize(vellicor::detail::writeGaugesPortable(content, expected.data()));
        for (const auto& [way, write] : writeWays) {
            std::string room(content.size() + 16, '\x7f');
            const std::size_t written = write(content, room.data());
            ASSERT_EQ(room.substr(0, written), expected) << way << " on \"" << content << '"';
            ASSERT_EQ(room.substr(content.size()), std::string(16, '\x7f')) << way;
        }
    }
}

// The entry put at entryStart is 21 bytes: eight up to "=", twelve of name and a comma. Starting
// at maxScanLength - 12 it leaves four bytes of name inside the bound, hence " abcd,". At
// maxScanLength - 8 the "=" is the last byte scanned and the name is empty; one byte later there
// is no entry. At maxScanLength - 20 the name just fits, and the comma in the result comes from
// the end of the scan.
struct BoundRow {
    const char* name;
    std::size_t entryStart;
    std::string expected;
};
void PrintTo(const BoundRow& row, std::ostream* out) {
    *out << row.name;
}

// The filler holds no "g", so only the entry counts.
const auto boundRows = std::to_array<BoundRow>({
    {"name crosses the bound", maxScanLength - 12, " abcd,"},
    {"equals is the last scanned byte", maxScanLength - 8, " ,"},
    {"equals just past the bound", maxScanLength - 7, ""},
    {"whole entry before the bound", maxScanLength - 20, " abcdefghijkl,"},
});

class BoundCutsNameAcrossIt : public testing::TestWithParam<BoundRow> {};

TEST_P(BoundCutsNameAcrossIt, scansOnlyUpToTheBound) {
    const BoundRow& row = GetParam();

    // The 100 bytes past the bound hold the rest of the entry, so a scan that read on would give a
    // longer name.
    std::string content(maxScanLength + 100, 'x');
    content.replace(row.entryStart, 21, "gauge00=abcdefghijkl,");
    EXPECT_EQ(scanGauges(content), row.expected);
    EXPECT_EQ(scanGauges(std::string_view(content).substr(0, maxScanLength)), row.expected);
    // Room for the bytes scanned is enough, however long the input.
    std::string room(maxScanLength + 8, '\x7f');
    // The room is smaller than the content here: it has the bound's size plus eight marker bytes.
    const std::size_t length = vellicor::writeGauges(content, room.data());
    EXPECT_EQ(room.substr(0, length), row.expected);
    EXPECT_EQ(room.substr(maxScanLength), std::string(8, '\x7f'));
}

INSTANTIATE_TEST_SUITE_P(GaugeScanner, BoundCutsNameAcrossIt, testing::ValuesIn(boundRows),
                         RowName());

struct PanelFileRow {
    const char* name;
    const char* fileName;
    long entries;
    std::string leadingItems;
};
void PrintTo(const PanelFileRow& row, std::ostream* out) {
    *out << row.name;
}

// Counts agree with grep -ao 'gauge..=[^,]*' on the same files.
const auto panelFileRows = std::to_array<PanelFileRow>({
    {"c172", "c172.panel.cfg", 60, ""},
    {"c172-alt", "c172-alt.panel.cfg", 66, ""},
    {"goose", "goose.panel.cfg", 4,
     " NavSystems/GPS/AS530/AS530.html,"
     " NavSystems/JD_GTN750_GNS530/JD_GTN750_GNS530.html?index=1,"
     " Generic/Transponders/AS330/AS330.html,"
     " Generic/Autopilots/KAP140/KAP140.html,"},
    {"scrapyard", "scrapyard.panel.cfg", 13, " code!initandlogic, FLYNFRIES/Scrapyard/mfd.html,"},
});

class RealPanelFiles : public testing::TestWithParam<PanelFileRow> {};

TEST_P(RealPanelFiles, giveTheirEntries) {
    const PanelFileRow& row = GetParam();

    const std::string result = scanGauges(vellicor::test::sample(row.fileName));

    // Commas count entries because each one ends in a comma and no name can contain one.
    EXPECT_EQ(std::count(result.begin(), result.end(), ','), row.entries);
    // Compares only the start of the result. An empty leadingItems matches anything, so the two
    // c172 rows check the count alone.
    EXPECT_EQ(result.compare(0, row.leadingItems.size(), row.leadingItems), 0);
}

INSTANTIATE_TEST_SUITE_P(GaugeScanner, RealPanelFiles, testing::ValuesIn(panelFileRows), RowName());

} // namespace
