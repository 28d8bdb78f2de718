// The drive list of a system without drive letters, built from a mount table that
// the test writes: what is offered, how it is labelled, and which drive the main
// window starts on, down to mount points whose names are not UTF-8.
#include "platform/mount_drives.h"
#include "qt/lists/directory_list.h"
#include "qt/lists/drive_list.h"
#include "qt/main_window.h"
#include "qt/native_path.h"
#include "qt/qt_name_rules.h"
#include "support/fixture_files.h"
#include "support/mount_table_fixture.h"
#include "support/scripted_message_boxes.h"
#include "support/top_level_windows.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using vellicor::DriveEntry;
using vellicor::MountTableEntry;
using vellicor::VolumeLabel;
namespace fs = std::filesystem;

namespace {

// Turns a fixture path into the QByteArray type that the byte comparisons below use. No text
// decoding takes place, so bytes that are not UTF-8 come through unchanged.
QByteArray bytes(const std::string& text) {
    return QByteArray::fromStdString(text);
}

// "name target" per link: the device manager's label links.
void writeLabelLinks(const fs::path& directory, const QStringList& links) {
    // Creates the directory even for an empty list, so a row without labels tests an empty label
    // directory rather than a missing one.
    fs::create_directories(directory);
    for (const QString& link : links) {
        // The split is at plain spaces, so a space in a label has to be written as \x20, as in
        // "My\x20Disk /dev/sdb1". The target may lead nowhere: a symbolic link can be created
        // without its target existing.
        const QStringList parts = link.split(u' ');
        fs::create_symlink(parts.at(1).toStdString(), directory / parts.at(0).toStdString());
    }
}

// Qt's decoding of the mount points, as the program's own window takes it.
const vellicor::QtNameRules rules;

// Compares drives by the native bytes of their roots. Decoded text would not do: /srv/caf\xe8 and
// /srv/caf\xe9 are both invalid UTF-8 and can decode to the same string.
QList<QByteArray> roots(const std::vector<DriveEntry>& drives) {
    QList<QByteArray> found;
    for (const DriveEntry& drive : drives) {
        found << vellicor::toNativeBytes(drive.root);
    }
    return found;
}

// Collects the labels in drive order, so the comparisons check the order of the list as well as
// its wording.
QStringList shown(const std::vector<DriveEntry>& drives) {
    QStringList found;
    for (const DriveEntry& drive : drives) {
        found << QString::fromStdString(drive.label);
    }
    return found;
}

} // namespace

// Each slot ending in _data supplies the rows for the test of the same name. fromTable and
// manyMounts go through files on disk, labels passes ready-made entries, and the last test opens
// the main window on a real directory.
class TestMountDrives : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fromTable_data();
    void fromTable();
    void labels_data();
    void labels();
    void manyMounts_data();
    void manyMounts();
    void startsOnWorkingMountNotUtf8();
};

void TestMountDrives::fromTable_data() {
    QTest::addColumn<QByteArray>("table"); // as /proc/self/mountinfo; empty: no table at all
    QTest::addColumn<QStringList>("labels");
    // The directory the program starts in, not a mount point; the mount that holds it has to be
    // worked out from the table.
    QTest::addColumn<QByteArray>("working");
    QTest::addColumn<QList<QByteArray>>("roots");
    QTest::addColumn<QStringList>("shown");

    // Covers the usual forms of a line: none, one or two optional fields stand before the lone
    // "-". The same space is written as octal \040 in the table and as hexadecimal \x20 in the
    // link name, and both must come out as "My Disk". No link leads to /dev/sda3, so /home is
    // shown without a label.
    QTest::newRow("desktop")
        << QByteArray("22 28 0:21 / /proc rw,nosuid - proc proc rw\n"
                      "28 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
                      "33 28 8:3 / /home rw,relatime shared:31 - ext4 /dev/sda3 rw\n"
                      "38 28 8:17 / /media/ann/My\\040Disk rw shared:4 master:2 - vfat "
                      "/dev/sdb1 rw,uid=1000\n"
                      "30 24 0:26 / /dev/shm rw - tmpfs tmpfs rw\n")
        << QStringList{QStringLiteral("My\\x20Disk /dev/sdb1"), QStringLiteral("System /dev/sda2")}
        << QByteArray("/home/ann") << QList<QByteArray>{"/", "/home", "/media/ann/My Disk"}
        << QStringList{QStringLiteral("/ [System]"), QStringLiteral("/home"),
                       QStringLiteral("/media/ann/My Disk [My Disk]")};
    // Two mounts of the same type: /tmp is offered because it holds /tmp/panels, while /dev/shm
    // stays out.
    QTest::newRow("working directory on tmpfs")
        << QByteArray("28 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
                      "37 28 0:31 / /tmp rw,nosuid - tmpfs tmpfs rw\n"
                      "30 24 0:26 / /dev/shm rw - tmpfs tmpfs rw\n")
        << QStringList() << QByteArray("/tmp/panels") << QList<QByteArray>{"/", "/tmp"}
        << QStringList{QStringLiteral("/"), QStringLiteral("/tmp")};
    // The two mount points differ only in their last byte. Matching them as decoded text could
    // pick \xe8, which comes first in the table; only the mount with \xe9 holds the working
    // directory.
    QTest::newRow("working directory not UTF-8")
        << QByteArray("28 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
                      "40 28 0:40 / /srv/caf\xe8 rw - tmpfs tmpfs rw\n"
                      "41 28 0:41 / /srv/caf\xe9 rw - tmpfs tmpfs rw\n")
        << QStringList() << QByteArray("/srv/caf\xe9/panels")
        << QList<QByteArray>{"/", "/srv/caf\xe9"}
        << QStringList{QStringLiteral("/"), QFile::decodeName("/srv/caf\xe9")};
    // The working directory /home/ann/scratch/deeper begins with the text of
    // /home/ann/scratch/deep but is not inside it, so whole path components have to match. Of /,
    // /home and /home/ann/scratch, which do hold it, the longest wins. The other two tmpfs mounts
    // are not offered.
    QTest::newRow("innermost mount holds the working directory")
        << QByteArray("28 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
                      "33 28 8:3 / /home rw - ext4 /dev/sda3 rw\n"
                      "50 33 0:50 / /home/ann/scratch rw - tmpfs tmpfs rw\n"
                      "51 33 0:51 / /home/ann/scratchpad rw - tmpfs tmpfs rw\n"
                      "52 50 0:52 / /home/ann/scratch/deep rw - tmpfs tmpfs rw\n")
        << QStringList() << QByteArray("/home/ann/scratch/deeper")
        << QList<QByteArray>{"/", "/home", "/home/ann/scratch"}
        << QStringList{QStringLiteral("/"), QStringLiteral("/home"),
                       QStringLiteral("/home/ann/scratch")};
    // An escape is a backslash and three octal digits: \011 is 9, a tab, and \134 is 92, a
    // backslash. In \8escape the 8 is no octal digit, so the text stays as it is.
    QTest::newRow("escaped names")
        << QByteArray("28 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
                      "60 28 0:60 / /mnt/a\\011tab rw - nfs4 nas:/a rw\n"
                      "61 28 0:61 / /mnt/back\\134slash rw - nfs4 nas:/b rw\n"
                      "62 28 0:62 / /mnt/not\\8escape rw - nfs4 nas:/c rw\n")
        << QStringList() << QByteArray("/")
        << QList<QByteArray>{"/", "/mnt/a\ttab", "/mnt/back\\slash", "/mnt/not\\8escape"}
        // The tab is kept in the path and shown by its number.
        << QStringList{QStringLiteral("/"), QStringLiteral("/mnt/a\u27E8U+0009\u27E9tab"),
                       QStringLiteral("/mnt/back\\slash"), QStringLiteral("/mnt/not\\8escape")};
    // The list still starts with "/" although no line names it. The mount point is the fifth
    // field, /home; the field before it, /srv/jail/home, must not turn up as a drive.
    QTest::newRow("table without / (a chroot)")
        << QByteArray("70 60 0:70 /srv/jail/home /home rw - ext4 /dev/sda3 rw\n") << QStringList()
        << QByteArray("/home/ann") << QList<QByteArray>{"/", "/home"}
        << QStringList{QStringLiteral("/"), QStringLiteral("/home")};
    // Six lines are skipped without losing the good ones around them: an empty one, a single word,
    // one with no source after the type, one without the "-", one with a relative mount point and
    // one whose major number is not a number. The last line has no line break and must still be
    // read.
    QTest::newRow("lines not in the table's form")
        << QByteArray("\n"
                      "28 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
                      "garbage\n"
                      "80 28 0:80 / /mnt/short rw - nfs4\n"
                      "81 28 0:81 / /mnt/nodash rw nfs4 nas:/x rw\n"
                      "82 28 0:82 / relative rw - nfs4 nas:/y rw\n"
                      "83 28 x:82 / /mnt/badnumber rw - nfs4 nas:/y rw\n"
                      "84 28 0:84 / /mnt/good rw - nfs4 nas:/z rw")
        << QStringList() << QByteArray("/") << QList<QByteArray>{"/", "/mnt/good"}
        << QStringList{QStringLiteral("/"), QStringLiteral("/mnt/good")};
    // An empty table means that the file is never written, so the reader is given a path that does
    // not exist and still has to offer "/".
    QTest::newRow("no table") << QByteArray() << QStringList() << QByteArray("/home/ann")
                              << QList<QByteArray>{"/"} << QStringList{QStringLiteral("/")};
}

// Writes the row's table and links to a temporary directory and reads them back through
// readMountDrives, so parsing, choice and labelling are tested together.
void TestMountDrives::fromTable() {
    QFETCH(QByteArray, table);
    QFETCH(QStringList, labels);
    QFETCH(QByteArray, working);
    QFETCH(QList<QByteArray>, roots);
    QFETCH(QStringList, shown);

    const QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const fs::path base = directory.path().toStdString();
    if (!table.isEmpty()) {
        QVERIFY(vellicor::test::writeFile(base / "mountinfo", table.toStdString()));
    }
    writeLabelLinks(base / "by-label", labels);

    const std::vector<DriveEntry> drives = vellicor::readMountDrives(
        base / "mountinfo", base / "by-label", vellicor::fromNativeBytes(working), rules);
    // The leading :: is needed because QFETCH has declared local variables named roots and shown,
    // which hide the functions of the same names.
    QCOMPARE(::roots(drives), roots);
    QCOMPARE(::shown(drives), shown);
}

// Passes entries straight to mountDrives, so that device numbers can be chosen freely. With links
// on disk they would depend on the devices of the machine running the test.
void TestMountDrives::labels_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("number");       // major:minor in the table
    QTest::addColumn<QString>("device");       // where the label's link leads
    QTest::addColumn<QString>("deviceNumber"); // of that device node; empty when none
    QTest::addColumn<QString>("shown");

    // The names /dev/mapper/vg-data and /dev/dm-3 differ, so only the equal number 254:3 can join
    // the label to the mount.
    QTest::newRow("by device number") << "/dev/mapper/vg-data"
                                      << "254:3"
                                      << "/dev/dm-3"
                                      << "254:3"
                                      << "/data [DATA]";
    // The reverse case: 0:45 and 8:4 differ, and the equal name /dev/sda4 makes the match.
    QTest::newRow("by device (btrfs numbers its own)") << "/dev/sda4"
                                                       << "0:45"
                                                       << "/dev/sda4"
                                                       << "8:4"
                                                       << "/data [DATA]";
    QTest::newRow("another device") << "/dev/sda5"
                                    << "8:5"
                                    << "/dev/sda4"
                                    << "8:4"
                                    << "/data";
    // The link's device has no number here. That lack must not count as a match with 0:45, and the
    // names differ too, so no label is shown.
    QTest::newRow("anonymous numbers never match") << "nas:/data"
                                                   << "0:45"
                                                   << "/dev/sda4"
                                                   << ""
                                                   << "/data";
}

void TestMountDrives::labels() {
    QFETCH(QString, source);
    QFETCH(QString, number);
    QFETCH(QString, device);
    QFETCH(QString, deviceNumber);
    QFETCH(QString, shown);

    // "254:3" is cut at the colon into major 254 and minor 3.
    MountTableEntry entry{"/data", "ext4", source.toStdString(),
                          number.section(u':', 0, 0).toUInt(), number.section(u':', 1).toUInt()};
    VolumeLabel label{"DATA", device.toStdString()};
    // A row without a device number leaves hasDeviceNumber as the label was built, so the label
    // can be matched by device name only.
    if (!deviceNumber.isEmpty()) {
        label.hasDeviceNumber = true;
        label.major = deviceNumber.section(u':', 0, 0).toUInt();
        label.minor = deviceNumber.section(u':', 1).toUInt();
    }
    const std::vector<DriveEntry> drives =
        vellicor::mountDrives({entry}, {label}, "/data/x", rules);
    // The only entry is /data, yet "/" is expected ahead of it. The parentheses around the list
    // keep the macro from taking its commas as separators between arguments.
    QCOMPARE(::shown(drives), (QStringList{QStringLiteral("/"), shown}));
}

// Tables of thousands of lines. In the first two rows the holder is a drive in its own right, so
// workingMount is empty; in the last two it is listed only because the working directory is inside
// it.
void TestMountDrives::manyMounts_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<QByteArray>("working");
    QTest::addColumn<QByteArray>("holder");       // the mount that holds it
    QTest::addColumn<QByteArray>("workingMount"); // a drive only for holding it; or empty

    QTest::newRow("working directory on a late share")
        << 4000 << QByteArray("/mnt/remote/host3978/panels") << QByteArray("/mnt/remote/host3978")
        << QByteArray();
    QTest::newRow("working directory in a home of thousands")
        << 3000 << QByteArray("/home/users/u2977") << QByteArray("/home/users/u2977")
        << QByteArray();
    QTest::newRow("working directory on the user's tmpfs")
        << 4000 << QByteArray("/run/user/1000/panels") << QByteArray("/run/user/1000")
        << QByteArray("/run/user/1000");
    QTest::newRow("working directory on a snap")
        << 4000 << QByteArray("/snap/app3975/1095/panels") << QByteArray("/snap/app3975/1095")
        << QByteArray("/snap/app3975/1095");
}

void TestMountDrives::manyMounts() {
    QFETCH(int, lines);
    QFETCH(QByteArray, working);
    QFETCH(QByteArray, holder);
    QFETCH(QByteArray, workingMount);

    const vellicor::test::MountTableFixture fixture =
        vellicor::test::mountTableFixture(static_cast<std::size_t>(lines));
    // Checks that the fixture has exactly the size asked for, so a shorter table cannot pass
    // unnoticed.
    QCOMPARE(std::count(fixture.text.begin(), fixture.text.end(), '\n'), lines);

    const QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const fs::path base = directory.path().toStdString();
    QVERIFY(vellicor::test::writeFile(base / "mountinfo", fixture.text));
    writeLabelLinks(base / "by-label",
                    {QStringLiteral("My\\x20Disk /dev/sdb1"), QStringLiteral("STICK /dev/sdc1"),
                     QStringLiteral("SECOND /dev/sdc2")});

    // The expected list is "/", the fixture's user mounts and, where the row names one, the
    // working mount. Naming a mount that is already among the user mounts would put it in twice
    // and fail the comparison.
    QList<QByteArray> expected = {"/"};
    for (const std::string& mount : fixture.userMounts) {
        expected << bytes(mount);
    }
    if (!workingMount.isEmpty()) {
        expected << workingMount;
    }
    // Drives are expected in byte order of their roots, whatever their order in the table.
    std::sort(expected.begin(), expected.end());

    const std::vector<DriveEntry> drives = vellicor::readMountDrives(
        base / "mountinfo", base / "by-label", vellicor::fromNativeBytes(working), rules);
    QCOMPARE(::roots(drives), expected);
    const QStringList labels = ::shown(drives);
    QVERIFY(labels.contains(QStringLiteral("/media/ann/My Disk [My Disk]")));
    // Mounted twice: the first mount is the drive.
    QVERIFY(labels.contains(QStringLiteral("/media/ann/STICK [STICK]")));

    const fs::path workingPath = vellicor::fromNativeBytes(working);
    const int holding = vellicor::driveIndexOf(drives, workingPath);
    // Has to come before the cast below: a negative index turned into std::size_t would become a
    // huge number.
    QVERIFY(holding >= 0);
    QCOMPARE(vellicor::toNativeBytes(drives.at(static_cast<std::size_t>(holding)).root), holder);
}

// Starts the real window in a directory whose name is not UTF-8, so the path has to survive from
// the table to the drive list without passing through lossy text.
void TestMountDrives::startsOnWorkingMountNotUtf8() {
    const QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QByteArray base = QFile::encodeName(directory.path());
    const QByteArray mount = base + "/caf\xe9";
    const fs::path working = vellicor::fromNativeBytes(mount + "/panels");
    fs::create_directories(working);
    // The sibling with \xe8 exists as well and comes first in the table, so picking the wrong
    // mount would lead to a real directory and show up only in the comparisons below.
    fs::create_directories(vellicor::fromNativeBytes(base + "/caf\xe8"));
    // The temporary path goes into the table unescaped, so it must not contain spaces or backslash
    // escapes.
    const QByteArray table = "28 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
                             "40 28 0:40 / " +
                             base +
                             "/caf\xe8 rw - tmpfs tmpfs rw\n"
                             "41 28 0:41 / " +
                             mount + " rw - tmpfs tmpfs rw\n";
    const fs::path tablePath = fs::path(base.toStdString()) / "mountinfo";
    QVERIFY(vellicor::test::writeFile(tablePath, table.toStdString()));

    // Declared outside the block below so that it outlives the window, which is handed the object,
    // and can still be examined once the window is gone.
    vellicor::test::ScriptedMessageBoxes boxes;
    {
        // tablePath is a regular file, so tablePath / "none" cannot exist. No labels are found,
        // and the drive's text is the bare path.
        vellicor::MainMenu window(
            working, vellicor::readMountDrives(tablePath, tablePath / "none", working, rules),
            boxes);
        QVERIFY(vellicor::test::showActive(window));
        auto* drive = window.findChild<vellicor::DriveList*>(QStringLiteral("Drive"));
        QVERIFY(drive != nullptr);
        // The drive the form shows holds the working directory's mount.
        QCOMPARE(window.form().shownDrive(), drive->currentIndex());
        // Compares bytes, since the text checked next may look the same for both siblings.
        QCOMPARE(
            vellicor::toNativeBytes(
                window.form().drives().at(static_cast<std::size_t>(drive->currentIndex())).root),
            mount);
        QCOMPARE(drive->currentText(), QFile::decodeName(mount));
        QCOMPARE(window.form().directoryPath(), working);
    }
    // Starting in this directory must not have brought up a message box.
    QVERIFY(boxes.asked.empty());
    std::error_code ignored;
    // Removes the tree by its native path, which names the non-UTF-8 directories exactly. With the
    // error code passed in, a failed removal neither throws nor fails the test.
    fs::remove_all(vellicor::fromNativeBytes(base), ignored);
}

// Supplies the application object that the window test needs.
QTEST_MAIN(TestMountDrives)
#include "tst_mount_drives.moc"
