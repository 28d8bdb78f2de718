// Which mounted file systems the drive list offers, fed with made-up mount tables.
#include "platform/mount_filter.h"

#include <QFile>
#include <QTest>

#include <vector>

using vellicor::Mount;

namespace {

// "path type device" per mount.
std::vector<Mount> mountTable(const QStringList& lines) {
    // A line may carry a label as a fourth word. Neither paths nor labels may contain spaces here,
    // because the line is split at each one.
    std::vector<Mount> mounts;
    for (const QString& line : lines) {
        const QStringList fields = line.split(u' ');
        // value(3) gives an empty string when the label is left out, whereas at() requires the
        // field to exist. The first three fields are therefore compulsory.
        mounts.push_back({QFile::encodeName(fields.at(0)).toStdString(), fields.at(1).toStdString(),
                          fields.at(2).toStdString(), fields.value(3).toStdString()});
    }
    return mounts;
}

} // namespace

// isUserMount is tested on single mounts, driveMounts on whole tables, where order, duplicates and
// the working directory's mount also count.
class TestMountFilter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void isUserMount_data();
    void isUserMount();
    void driveMounts_data();
    void driveMounts();
};

// The rows up to the CD image are mounts a user would open; those after it are refused, except for
// the last. Many refused rows differ from an accepted one in a single respect, which shows what
// decides the case.
void TestMountFilter::isUserMount_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<bool>("expected");

    QTest::newRow("root partition") << "/" << QByteArray("ext4") << QByteArray("/dev/sda1") << true;
    QTest::newRow("home partition")
        << "/home" << QByteArray("btrfs") << QByteArray("/dev/sda2") << true;
    QTest::newRow("USB stick in /media")
        << "/media/ann/STICK" << QByteArray("vfat") << QByteArray("/dev/sdb1") << true;
    // Accepted although it lies below /run, whose own tmpfs is refused further down.
    QTest::newRow("USB stick in /run/media")
        << "/run/media/ann/STICK" << QByteArray("exfat") << QByteArray("/dev/sdb1") << true;
    QTest::newRow("NTFS through FUSE")
        << "/mnt/windows" << QByteArray("fuseblk") << QByteArray("/dev/sda3") << true;
    QTest::newRow("network share")
        << "/mnt/nas" << QByteArray("nfs4") << QByteArray("nas:/export") << true;
    // A loop device is no reason for refusal: this image is kept, while the snap package below,
    // also on a loop device, is not.
    QTest::newRow("CD image") << "/media/ann/CDROM" << QByteArray("iso9660")
                              << QByteArray("/dev/loop3") << true;

    QTest::newRow("proc") << "/proc" << QByteArray("proc") << QByteArray("proc") << false;
    QTest::newRow("sysfs") << "/sys" << QByteArray("sysfs") << QByteArray("sysfs") << false;
    QTest::newRow("cgroup") << "/sys/fs/cgroup/cpu" << QByteArray("cgroup") << QByteArray("cgroup")
                            << false;
    QTest::newRow("cgroup2") << "/sys/fs/cgroup" << QByteArray("cgroup2") << QByteArray("cgroup2")
                             << false;
    QTest::newRow("devtmpfs") << "/dev" << QByteArray("devtmpfs") << QByteArray("udev") << false;
    QTest::newRow("devpts") << "/dev/pts" << QByteArray("devpts") << QByteArray("devpts") << false;
    QTest::newRow("shared memory")
        << "/dev/shm" << QByteArray("tmpfs") << QByteArray("tmpfs") << false;
    // Refused when judged alone. The driveMounts row with /tmp as the working mount shows the
    // exception.
    QTest::newRow("tmpfs /tmp") << "/tmp" << QByteArray("tmpfs") << QByteArray("tmpfs") << false;
    QTest::newRow("tmpfs /run") << "/run" << QByteArray("tmpfs") << QByteArray("tmpfs") << false;
    QTest::newRow("mqueue") << "/dev/mqueue" << QByteArray("mqueue") << QByteArray("mqueue")
                            << false;
    QTest::newRow("debugfs") << "/sys/kernel/debug" << QByteArray("debugfs")
                             << QByteArray("debugfs") << false;
    QTest::newRow("automounter") << "/proc/sys/fs/binfmt_misc" << QByteArray("autofs")
                                 << QByteArray("systemd-1") << false;
    QTest::newRow("document portal")
        << "/run/user/1000/doc" << QByteArray("fuse.portal") << QByteArray("portal") << false;
    QTest::newRow("gvfs") << "/run/user/1000/gvfs" << QByteArray("fuse.gvfsd-fuse")
                          << QByteArray("gvfsd-fuse") << false;
    QTest::newRow("snap package") << "/snap/core22/864" << QByteArray("squashfs")
                                  << QByteArray("/dev/loop0") << false;
    // Type and device look like those of the USB stick above, so the path has to decide.
    QTest::newRow("EFI partition")
        << "/boot/efi" << QByteArray("vfat") << QByteArray("/dev/nvme0n1p1") << false;
    QTest::newRow("container layer") << "/var/lib/docker/overlay2/3f/merged"
                                     << QByteArray("overlay") << QByteArray("overlay") << false;
    // The hidden component .cache is in the middle of the path, so checking the last name alone
    // would miss it.
    QTest::newRow("below a hidden directory")
        << "/home/ann/.cache/doc" << QByteArray("fuse.sshfs") << QByteArray("host:") << false;
    // Same type and device as the root partition in the first row; only the path tells them apart.
    QTest::newRow("file bind-mounted by a container")
        << "/etc/hosts" << QByteArray("ext4") << QByteArray("/dev/sda1") << false;
    // Path and type would pass; the device name "none" is what rules the mount out.
    QTest::newRow("device none") << "/mnt/scratch" << QByteArray("ext4") << QByteArray("none")
                                 << false;
    // Only mounts below /run/media are offered, not the directory itself.
    QTest::newRow("/run/media itself")
        << "/run/media" << QByteArray("ext4") << QByteArray("/dev/sdc1") << false;
    // Guards against comparing bare text: "/runaway" begins with "/run" but is not inside it.
    QTest::newRow("/runaway is not /run")
        << "/runaway" << QByteArray("ext4") << QByteArray("/dev/sdc1") << true;
}

// Path, type and device are passed as native byte strings, the form in which driveMounts gets them
// too.
void TestMountFilter::isUserMount() {
    QFETCH(QString, path);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, device);
    QFETCH(bool, expected);
    const QByteArray nativePath = QFile::encodeName(path);
    QCOMPARE(
        vellicor::isUserMount(nativePath.toStdString(), type.toStdString(), device.toStdString()),
        expected);
}

void TestMountFilter::driveMounts_data() {
    QTest::addColumn<QStringList>("table");
    QTest::addColumn<QString>("workingMount");
    // A mount without a label still ends in the separating space, so "/" is expected as "/ ".
    QTest::addColumn<QStringList>("drives"); // "path label"

    // The table is deliberately out of order, and the result must be sorted by path. /home is both
    // a user mount and the working mount but may appear only once.
    QTest::newRow("desktop") << QStringList{QStringLiteral("/media/ann/STICK vfat /dev/sdb1 STICK"),
                                            QStringLiteral("/proc proc proc"),
                                            QStringLiteral("/ ext4 /dev/sda1"),
                                            QStringLiteral("/dev/shm tmpfs tmpfs"),
                                            QStringLiteral("/home ext4 /dev/sda2")}
                             << "/home"
                             << QStringList{QStringLiteral("/ "), QStringLiteral("/home "),
                                            QStringLiteral("/media/ann/STICK STICK")};
    // Being the working mount brings in /tmp alone; /dev/shm has the same type and device and
    // stays out.
    QTest::newRow("working directory on tmpfs")
        << QStringList{QStringLiteral("/ ext4 /dev/sda1"), QStringLiteral("/tmp tmpfs tmpfs"),
                       QStringLiteral("/dev/shm tmpfs tmpfs")}
        << "/tmp" << QStringList{QStringLiteral("/ "), QStringLiteral("/tmp ")};
    // An overlay is refused elsewhere, as in the container layer row, but "/" has to be offered
    // whatever its type.
    QTest::newRow("container root on overlay")
        << QStringList{QStringLiteral("/ overlay overlay"), QStringLiteral("/proc proc proc")}
        << "/" << QStringList{QStringLiteral("/ ")};
    // For two mounts on one path the first in the table is kept with its own label, FIRST, and the
    // second is dropped.
    QTest::newRow("mounted twice")
        << QStringList{QStringLiteral("/ ext4 /dev/sda1"),
                       QStringLiteral("/media/x vfat /dev/sdb1 FIRST"),
                       QStringLiteral("/media/x vfat /dev/sdc1 SECOND")}
        << "/" << QStringList{QStringLiteral("/ "), QStringLiteral("/media/x FIRST")};
}

void TestMountFilter::driveMounts() {
    QFETCH(QStringList, table);
    QFETCH(QString, workingMount);
    QFETCH(QStringList, drives);

    QStringList kept;
    for (const Mount& mount :
         vellicor::driveMounts(mountTable(table), QFile::encodeName(workingMount).toStdString())) {
        // Joins path and label with a space even when the label is empty, to match the form of the
        // expected rows.
        kept << QFile::decodeName(QByteArray::fromStdString(mount.path)) + u' ' +
                    QString::fromStdString(mount.label);
    }
    // Compares the lists in order, so a wrong sequence fails just as a missing drive does.
    QCOMPARE(kept, drives);
}

// No application object is created: these tests work on strings and open no window.
QTEST_APPLESS_MAIN(TestMountFilter)
#include "tst_mount_filter.moc"
