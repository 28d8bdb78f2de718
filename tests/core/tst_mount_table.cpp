// The mount table read and parsed as bytes, and the device manager's label links.
#include "files/mount_table.h"
#include "scratch_directory.h"
#include "support/fixture_files.h"
#include "support/mount_table_fixture.h"
#include "table.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

using vellicor::decodeLabel;
using vellicor::MountTableEntry;
using vellicor::parseMountInfo;
using vellicor::readProcFile;
using vellicor::readVolumeLabels;
using vellicor::VolumeLabel;
using vellicor::test::RowName;
using vellicor::test::ScratchDirectory;
using vellicor::test::writeFile;

namespace vellicor {

// Stands in the entry's own namespace because the comparison of two vectors in EXPECT_EQ finds it
// by argument-dependent lookup; from the unnamed namespace below it would not be found.
bool operator==(const MountTableEntry& a, const MountTableEntry& b) {
    return std::tie(a.mountPoint, a.type, a.source, a.major, a.minor) ==
           std::tie(b.mountPoint, b.type, b.source, b.major, b.minor);
}

// PrintToString quotes the strings and escapes unprintable bytes, so a tab or a stray byte in a
// mount point can be seen in a failure message.
void PrintTo(const MountTableEntry& entry, std::ostream* out) {
    *out << '{' << testing::PrintToString(entry.mountPoint) << ' '
         << testing::PrintToString(entry.type) << ' ' << testing::PrintToString(entry.source) << ' '
         << entry.major << ':' << entry.minor << '}';
}

} // namespace vellicor

namespace {

using Entries = std::vector<MountTableEntry>;

// The text is a whole table of any number of lines; expected has one entry for each line that
// parses, in the order of the table.
struct ParseRow {
    const char* name;
    std::string text;
    Entries expected;
};
void PrintTo(const ParseRow& row, std::ostream* out) {
    *out << row.name;
}

// In the first row 8:17 gives major 8 and minor 17, /media/stick is the mount point, and the type
// and source are the two fields after the lone dash; optional fields may stand before that dash in
// any number. An escape is a backslash and three octal digits: \040 is 32, a space, and \134 is
// 92, a backslash. \400 would be 256, more than a byte holds, so it stays as written.
const auto parseRows = std::to_array<ParseRow>({
    {"one line",
     "36 25 8:17 / /media/stick rw,nosuid shared:7 - vfat /dev/sdb1 rw\n",
     {{"/media/stick", "vfat", "/dev/sdb1", 8, 17}}},
    {"no optional fields",
     "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw,discard\n",
     {{"/", "ext4", "/dev/vda", 254, 0}}},
    {"several optional fields",
     "40 28 0:40 /sub /mnt/bind rw shared:1 master:2 propagate_from:3 unbindable - btrfs "
     "/dev/sda4 rw,subvol=/sub\n",
     {{"/mnt/bind", "btrfs", "/dev/sda4", 0, 40}}},
    {"the kernel's escapes",
     "50 28 0:50 / /mnt/My\\040Disk\\011tab\\012line\\134back rw - fuse.sshfs "
     "ann@host:/a\\040b rw\n",
     {{"/mnt/My Disk\ttab\nline\\back", "fuse.sshfs", "ann@host:/a b", 0, 50}}},
    {R"(not escapes: above \377, too short, not octal)",
     "51 28 0:51 / /mnt/a\\400b\\8c\\04 rw - nfs4 nas:/x rw\n",
     {{R"(/mnt/a\400b\8c\04)", "nfs4", "nas:/x", 0, 51}}},
    {"bytes that are not UTF-8 kept",
     "52 28 0:52 / /srv/caf\xe9 rw - tmpfs tmpfs rw\n",
     {{"/srv/caf\xe9", "tmpfs", "tmpfs", 0, 52}}},
    {"last line without a line end",
     "28 1 8:2 / / rw - ext4 /dev/sda2 rw",
     {{"/", "ext4", "/dev/sda2", 8, 2}}},
    {"without super options",
     "28 1 8:2 / / rw - ext4 /dev/sda2\n",
     {{"/", "ext4", "/dev/sda2", 8, 2}}},
    {"lines not in the form skipped",
     "\n"
     "garbage\n"
     "1 2 3\n"
     "80 28 0:80 / /mnt/short rw - nfs4\n"
     "81 28 0:81 / /mnt/nodash rw nfs4 nas:/x rw\n"
     "82 28 0:82 / relative rw - nfs4 nas:/y rw\n"
     "83 28 x:83 / /mnt/number rw - nfs4 nas:/y rw\n"
     "84 28 0: / /mnt/number rw - nfs4 nas:/y rw\n"
     "85 28 0:85 / /mnt/good rw - nfs4 nas:/z rw\n",
     {{"/mnt/good", "nfs4", "nas:/z", 0, 85}}},
    {"empty", "", {}},
});

class ParseMountInfo : public testing::TestWithParam<ParseRow> {};

TEST_P(ParseMountInfo, givesTheFieldsAsBytes) {
    const ParseRow& row = GetParam();
    EXPECT_EQ(parseMountInfo(row.text), row.expected);
}

INSTANTIATE_TEST_SUITE_P(MountTable, ParseMountInfo, testing::ValuesIn(parseRows), RowName());

TEST(MountTable, thousandsOfLinesEachOnce) {
    const vellicor::test::MountTableFixture fixture = vellicor::test::mountTableFixture(4000);
    const Entries entries = parseMountInfo(fixture.text);
    ASSERT_EQ(entries.size(), 4000U);

    std::vector<std::string> found;
    for (const MountTableEntry& entry : entries) {
        // Takes a mount point only if it is one of the fixture's user mounts and was not met
        // before, so found lists them in the order of their first appearance. Comparing it with
        // userMounts therefore checks the order as well as that none is missing.
        if (std::find(fixture.userMounts.begin(), fixture.userMounts.end(), entry.mountPoint) !=
                fixture.userMounts.end() &&
            std::find(found.begin(), found.end(), entry.mountPoint) == found.end()) {
            found.push_back(entry.mountPoint);
        }
    }
    EXPECT_EQ(found, fixture.userMounts);
    EXPECT_EQ(entries.back().mountPoint, "/run/netns/ns3979");
    EXPECT_EQ(entries.back().type, "nsfs");
}

struct LabelRow {
    const char* name;
    std::string link;
    std::string label;
};
void PrintTo(const LabelRow& row, std::ostream* out) {
    *out << row.name;
}

// An escape is \x and two hex digits of either case: \x2F and \x2f both give 47, the slash. \x2g
// has a second character that is no hex digit and the last \x has none after it, so both stay as
// they are. The UTF-8 literals are split because a C++ hex escape takes in the hex digits that
// follow it, and the e of "es" is one.
const auto labelRows = std::to_array<LabelRow>({
    {"plain", "DATA", "DATA"},
    {"space", "My\\x20Disk", "My Disk"},
    {"slash and upper-case hex", "A\\x2Fb\\x2fc", "A/b/c"},
    {"UTF-8 as it is",
     "Donn\xc3\xa9"
     "es",
     "Donn\xc3\xa9"
     "es"},
    {"not an escape", "a\\x2g\\x", "a\\x2g\\x"},
});

class DecodeLabel : public testing::TestWithParam<LabelRow> {};

TEST_P(DecodeLabel, undoesTheDeviceManagersEscapes) {
    EXPECT_EQ(decodeLabel(GetParam().link), GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(MountTable, DecodeLabel, testing::ValuesIn(labelRows), RowName());

#ifndef _WIN32
TEST(MountTable, readsAProcFileWhole) {
    ScratchDirectory dir;
    std::string large;
    for (int i = 0; large.size() < 1'000'000; ++i) {
        // Each line carries its own number, so a block that is lost, repeated or out of order
        // changes the text.
        large += "line " + std::to_string(i) + '\n';
    }
    ASSERT_TRUE(writeFile(dir / "table", large));

    // Old content in the string must be replaced, not added to; otherwise the size below would be
    // too large.
    std::string text = "left over";
    EXPECT_FALSE(readProcFile(dir / "table", text));
    EXPECT_EQ(text.size(), large.size());
    EXPECT_TRUE(text == large); // not EXPECT_EQ: its diff of a megabyte takes gigabytes

    // The string still holds the megabyte just read, so a failed read must empty it and not leave
    // the old table to be parsed again.
    EXPECT_EQ(readProcFile(dir / "missing", text),
              std::make_error_code(std::errc::no_such_file_or_directory));
    EXPECT_TRUE(text.empty());
}

TEST(MountTable, readsThisSystemsTable) {
    std::string text;
    ASSERT_FALSE(readProcFile("/proc/self/mountinfo", text));
    const Entries entries = parseMountInfo(text);
    // The kernel ends each line of this table with a newline, so equal counts mean that no line
    // was skipped as malformed.
    EXPECT_EQ(entries.size(), static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const MountTableEntry& entry) {
        return entry.mountPoint == "/proc";
    }));
}

TEST(MountTable, volumeLabelsFromTheirLinks) {
    ScratchDirectory dir;
    const std::filesystem::path links = dir / "disk" / "by-label";
    std::filesystem::create_directories(links);
    // A relative link starts from its own directory: two levels up from disk/by-label is the
    // scratch directory, hence the device path dir/sdb1 below. Nothing exists there, so no device
    // number can be found, yet the label is still reported.
    std::filesystem::create_symlink("../../sdb1", links / "My\\x20Disk");
    std::filesystem::create_symlink("/dev/null", links / "NULL");
    // A plain file among the links must be passed over, which leaves two labels from three
    // entries.
    ASSERT_TRUE(writeFile(links / "not-a-link", ""));

    std::vector<VolumeLabel> labels = readVolumeLabels(links);
    // A directory gives its entries in no fixed order, so they are sorted before being checked by
    // index.
    std::sort(labels.begin(), labels.end(),
              [](const VolumeLabel& a, const VolumeLabel& b) { return a.label < b.label; });
    ASSERT_EQ(labels.size(), 2U);
    EXPECT_EQ(labels[0].label, "My Disk");
    EXPECT_EQ(labels[0].device, (dir / "sdb1").string());
    EXPECT_FALSE(labels[0].hasDeviceNumber);
    // A character device is no volume's.
    EXPECT_EQ(labels[1].label, "NULL");
    EXPECT_EQ(labels[1].device, "/dev/null");
    EXPECT_FALSE(labels[1].hasDeviceNumber);

    // A missing directory gives an empty list.
    EXPECT_TRUE(readVolumeLabels(dir / "absent").empty());
}
#endif

} // namespace
