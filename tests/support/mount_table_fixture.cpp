/*
 * Builds a mount table of a requested length together with the user mounts a reader of it should
 * find. A fixed desktop table comes first, cut when fewer lines are wanted; past its end,
 * generated lines cycle through five kinds of mount. Each line carries its own expected mount
 * point, so the text and the expected list are gathered in one pass and stay in step. Nothing
 * random or taken from the running system goes in, which keeps the result repeatable.
 */
#include "mount_table_fixture.h"

#include <algorithm>
#include <array>

namespace vellicor::test {

namespace {

// One table line, with its newline, beside the answer expected for it. The text holds mount points
// escaped as the kernel writes them, while userMount holds them decoded.
struct Line {
    std::string text;
    std::string userMount; // empty when the line is no user's mount
};

// Mounts have ids above 20 and device numbers of their own; neither matters here.
std::string line(std::size_t id, const std::string& device, const std::string& mountPoint,
                 const std::string& tail) {
    // The second field, 28, is the parent: the id of the root mount in desktopLines().
    return std::to_string(id + 21) + " 28 " + device + " / " + mountPoint + " " + tail + "\n";
}

// Makes 64 hex digits from the seed alone, so that a layer name repeats from run to run. The
// multiplications are meant to wrap, and the shift by 60 needs a size_t of 64 bits.
std::string hexName(std::size_t seed) {
    std::array<char, 65> name{};
    std::size_t value = seed * 2654435761U + 0x9e3779b9U;
    for (std::size_t i = 0; i < 64; ++i) {
        value = value * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top four bits pick the digit, as the low bits of such a generator repeat after few
        // steps.
        name[i] = "0123456789abcdef"[(value >> 60) & 0xf];
    }
    // The length is given, so the spare 65th character, still zero, stays out of the name.
    return {name.data(), 64};
}

// Twenty lines, of which four name a user mount. A space stands as \040 and a backslash as \134 in
// the text, but plainly in the expected path. The last two lines share one mount point, and only
// the first of them names it, since the expected list holds each path once. Changing the order
// also changes what a short table contains.
std::vector<Line> desktopLines() {
    return {
        {"22 28 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw\n", ""},
        {"23 28 0:22 / /sys rw,nosuid,nodev,noexec,relatime shared:2 - sysfs sysfs rw\n", ""},
        {"24 28 0:5 / /dev rw,nosuid,relatime shared:8 - devtmpfs udev "
         "rw,size=8048732k,nr_inodes=2012183,mode=755\n",
         ""},
        {"25 24 0:23 / /dev/pts rw,nosuid,noexec,relatime shared:9 - devpts devpts "
         "rw,gid=5,mode=620,ptmxmode=000\n",
         ""},
        {"26 28 0:24 / /run rw,nosuid,nodev,noexec,relatime shared:10 - tmpfs tmpfs "
         "rw,size=1615344k,mode=755\n",
         ""},
        {"28 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw,errors=remount-ro\n", ""},
        {"29 23 0:6 / /sys/kernel/security rw,nosuid,nodev,noexec,relatime shared:3 - "
         "securityfs securityfs rw\n",
         ""},
        {"30 24 0:26 / /dev/shm rw,nosuid,nodev shared:4 - tmpfs tmpfs rw,inode64\n", ""},
        {"31 23 0:27 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:5 - cgroup2 "
         "cgroup2 rw,nsdelegate,memory_recursiveprot\n",
         ""},
        {"32 28 8:1 / /boot/efi rw,relatime shared:30 - vfat /dev/sda1 "
         "rw,fmask=0077,dmask=0077,codepage=437,iocharset=ascii\n",
         ""},
        {"33 28 8:3 / /home rw,relatime shared:31 - ext4 /dev/sda3 rw\n", "/home"},
        {"34 26 0:28 / /run/user/1000 rw,nosuid,nodev,relatime shared:400 - tmpfs tmpfs "
         "rw,size=1615340k,nr_inodes=403835,mode=700,uid=1000,gid=1000,inode64\n",
         ""},
        {"35 34 0:29 / /run/user/1000/gvfs rw,nosuid,nodev,relatime shared:410 - "
         "fuse.gvfsd-fuse gvfsd-fuse rw,user_id=1000,group_id=1000\n",
         ""},
        {"36 34 0:30 / /run/user/1000/doc rw,nosuid,nodev,relatime shared:415 - fuse.portal "
         "portal rw,user_id=1000,group_id=1000\n",
         ""},
        {"37 28 0:31 / /tmp rw,nosuid,nodev shared:14 - tmpfs tmpfs rw,nr_inodes=1048576\n", ""},
        {"38 28 8:17 / /media/ann/My\\040Disk rw,nosuid,nodev,relatime shared:420 - vfat "
         "/dev/sdb1 rw,uid=1000,gid=1000,fmask=0022,dmask=0022,showexec,utf8,errors=remount-ro\n",
         "/media/ann/My Disk"},
        {"39 28 0:32 / /mnt/back\\134slash rw,relatime shared:421 - nfs4 nas:/back "
         "rw,vers=4.2,rsize=1048576,wsize=1048576,hard,proto=tcp,sec=sys\n",
         "/mnt/back\\slash"},
        {"40 28 0:33 / /proc/sys/fs/binfmt_misc rw,relatime shared:22 - autofs systemd-1 "
         "rw,fd=29,pgrp=1,timeout=0,minproto=5,maxproto=5,direct\n",
         ""},
        {"41 28 8:18 / /media/ann/STICK rw,nosuid,nodev,relatime shared:430 - exfat /dev/sdc1 "
         "rw,uid=1000,gid=1000\n",
         "/media/ann/STICK"},
        {"42 28 8:19 / /media/ann/STICK rw,nosuid,nodev,relatime shared:431 - vfat /dev/sdc2 "
         "rw,uid=1000,gid=1000\n",
         ""},
    };
}

// The mounts that come in thousands, one kind after the other.
Line grownLine(std::size_t index) {
    // Index 0 becomes mount id 64 once line() has added its 21, clear of the fixed table, which
    // ends at 42.
    const std::size_t id = index + 43;
    const std::string n = std::to_string(index);
    switch (index % 5) {
    case 0:
        // Index 100, for example, gives /snap/app100/1003, as 100 % 97 is 3.
        return {line(id, "7:" + n, "/snap/app" + n + "/" + std::to_string(1000 + index % 97),
                     "ro,nodev,relatime shared:" + n + " - squashfs /dev/loop" + n +
                         " ro,errors=continue,threads=single"),
                ""};
    // The upper and work directories share the mount point's layer name, while the lower one takes
    // its name from the next seed. This kind has no "shared:" field, so the "-" comes one field
    // earlier than in the others.
    case 1: {
        const std::string layer = "/var/lib/docker/overlay2/" + hexName(index);
        return {line(id, "0:" + n, layer + "/merged",
                     "rw,relatime - overlay overlay rw,lowerdir=/var/lib/docker/overlay2/l/" +
                         hexName(index + 1).substr(0, 26) + ",upperdir=" + layer +
                         "/diff,workdir=" + layer + "/work,nouserxattr"),
                ""};
    }
    case 2: {
        const std::string home = "/home/users/u" + n;
        // The path needs no escaping, so the same string serves as text and as expected mount.
        return {line(id, "0:" + n, home,
                     "rw,nosuid,relatime shared:" + n + " - nfs4 fileserver:/export/home/u" + n +
                         " rw,vers=4.2,rsize=1048576,wsize=1048576,namlen=255,hard,proto=tcp,"
                         "timeo=600,retrans=2,sec=krb5,clientaddr=10.0.0.7"),
                home};
    }
    case 3: {
        const std::string share = "/mnt/remote/host" + n;
        return {line(id, "0:" + n, share,
                     "rw,nosuid,nodev,relatime shared:" + n + " - fuse.sshfs ann@host" + n +
                         ": rw,user_id=1000,group_id=1000"),
                share};
    }
    default:
        return {line(id, "0:4", "/run/netns/ns" + n, "rw shared:" + n + " - nsfs nsfs rw"), ""};
    }
}

} // namespace

MountTableFixture mountTableFixture(std::size_t lines) {
    std::vector<Line> table = desktopLines();
    // The min keeps resize from growing the table, which would pad it with empty lines. A count of
    // 0 leaves nothing, and 16 ends with the disk whose name has a space.
    table.resize(std::min(table.size(), lines));
    // For 25 lines, indexes 0 to 4 are added, one of each kind; indexes 2 and 3 bring the user
    // mounts from four to six.
    for (std::size_t index = 0; table.size() < lines; ++index) {
        table.push_back(grownLine(index));
    }
    MountTableFixture fixture;
    for (const Line& entry : table) {
        fixture.text += entry.text;
        if (!entry.userMount.empty()) {
            fixture.userMounts.push_back(entry.userMount);
        }
    }
    return fixture;
}

} // namespace vellicor::test
