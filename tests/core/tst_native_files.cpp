// The POSIX file layer below the search: gauges.txt replaced as a careful editor
// saves, the working directory held by a descriptor, input read without waiting,
// error reasons in the locale's own encoding.
#include "child_process.h"
#include "files/error_reason.h"
#include "files/native_file.h"
#include "files/posix_replacement.h"
#include "files/working_directory.h"
#include "scratch_directory.h"
#include "support/file_rights.h"
#include "support/fixture_files.h"
#include "table.h"

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using vellicor::FileError;
using vellicor::ReplaceError;
using vellicor::replaceFile;
using vellicor::WorkingDirectory;
using vellicor::test::becomeAccount;
using vellicor::test::enterPrivateMounts;
using vellicor::test::entries;
using vellicor::test::firstAccount;
using vellicor::test::readFile;
using vellicor::test::RowName;
using vellicor::test::runInChild;
using vellicor::test::ScratchDirectory;
using vellicor::test::secondAccount;
using vellicor::test::WithoutFileRights;
using vellicor::test::writeFile;

namespace {

using Names = std::vector<std::string>;

// Both records are ten bytes long, so a write in place that failed to cut the old file would go
// unnoticed with them. The tests of the cut start from 5000 bytes instead.
constexpr std::string_view oldBytes = "old record";
constexpr std::string_view newBytes = "new record";

// Uses lstat, so a link is described itself and not its target; the check of the link's owner in
// SharedDirectory depends on that. When the call fails, the test is marked as failed and the
// zeroed struct is returned.
struct stat statOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

// The working directory "work" and, beside it, "elsewhere" for a link's target.
struct Scene {
    // Has to stay the first member: the paths below are built from it in the order of declaration.
    ScratchDirectory base;
    fs::path work = base / "work";
    fs::path elsewhere = base / "elsewhere";
    fs::path gauges = work / "gauges.txt";
    // Set by a row's prepare; the test then gives up root's file rights for the replacement alone.
    bool withoutRights = false;
    // A reason put here by prepare makes the test skip the row before anything is replaced.
    std::string skip;
    // The file's inode before, for the rows where it must stay the same file.
    ino_t inode = 0;
    // Filled in by the test after the replacement, so that check can read where the links led.
    ReplaceError result;
    Scene() {
        fs::create_directory(work);
        fs::create_directory(elsewhere);
        // Reachable by a user without rights, so that a denial is the file's own.
        fs::permissions(base.path(), fs::perms(0755));
    }
};

// The two steps are plain function pointers, so the rows' lambdas can capture nothing. What check
// has to know from before the replacement, such as the inode, must go through the Scene.
struct ReplaceRow {
    const char* name;
    void (*prepare)(Scene&);
    // Empty: the replacement succeeds.
    std::error_code error;
    void (*check)(Scene&);
};
void PrintTo(const ReplaceRow& row, std::ostream* out) {
    *out << row.name;
}

// An ASSERT that fails in here returns from this helper only, not from the row's prepare that
// called it. The inode is noted so that check can tell a write in place from a rename.
void existingFile(Scene& s) {
    ASSERT_TRUE(writeFile(s.gauges, oldBytes));
    s.inode = statOf(s.gauges).st_ino;
}

// A chain of links from gauges.txt to elsewhere/target, count links in all.
void linkChain(Scene& s, int count) {
    ASSERT_TRUE(writeFile(s.elsewhere / "target", oldBytes));
    fs::path next = s.elsewhere / "target";
    // Builds the chain from its far end. With a count of 3, hop2 leads to target, hop1 leads to
    // hop2, and gauges.txt, made after the loop, leads to hop1: three links. A count of 1 skips
    // the loop and links gauges.txt straight to the target.
    for (int link = count - 1; link > 0; --link) {
        const fs::path hop = s.elsewhere / ("hop" + std::to_string(link));
        // The bare file name is enough, since a relative link is resolved in the directory it lies
        // in and the hops share one directory.
        fs::create_symlink(next.filename(), hop);
        next = hop;
    }
    // This link lies in the other directory, so it needs the whole path.
    fs::create_symlink(next, s.gauges);
}

// A unix socket's file, left behind by a server that ended.
void makeSocket(const fs::path& path) {
    // Binding is what creates the entry in the file system; closing the descriptor does not remove
    // it, so a socket file remains that nobody listens on.
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(server, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must be shorter than the fixed array so that a zero byte is left to end it; the
    // struct was zeroed above.
    ASSERT_LT(path.native().size(), sizeof address.sun_path);
    path.native().copy(address.sun_path, path.native().size());
    EXPECT_EQ(::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(server);
}

// What a link to something that is not a regular file must leave: the link, and the
// entry as it was.
void checkLeftAlone(Scene& s, const fs::path& target, mode_t type) {
    // If the link had been replaced by a plain file, this would fail first. The type is then read
    // from the target itself, and leadsTo has to name that target however many links lie in
    // between.
    EXPECT_TRUE(fs::is_symlink(s.gauges));
    EXPECT_EQ(statOf(target).st_mode & S_IFMT, type);
    EXPECT_EQ(s.result.leadsTo, target);
}

const auto replaceRows = std::to_array<ReplaceRow>({
    {"new file gets 0666 less the umask",
     [](Scene&) {},
     {},
     [](Scene& s) {
         EXPECT_EQ(readFile(s.gauges), newBytes);
         // The test sets the umask to 027, and 0666 without those bits is 0640.
         EXPECT_EQ(statOf(s.gauges).st_mode & 07777, 0640U);
     }},
    {"mode 0600 kept",
     [](Scene& s) {
         existingFile(s);
         fs::permissions(s.gauges, fs::perms(0600));
     },
     {},
     [](Scene& s) {
         EXPECT_EQ(readFile(s.gauges), newBytes);
         EXPECT_EQ(statOf(s.gauges).st_mode & 07777, 0600U);
     }},
    {"mode 0640 and group kept",
     [](Scene& s) {
         existingFile(s);
         fs::permissions(s.gauges, fs::perms(0640));
         // An owner of -1 leaves the owner as it is, so only the group changes, to 100.
         if (geteuid() != 0 || ::chown(s.gauges.c_str(), static_cast<uid_t>(-1), 100) != 0) {
             s.skip = "only root may give the file a group of its choice here";
         }
     },
     {},
     [](Scene& s) {
         EXPECT_EQ(statOf(s.gauges).st_mode & 07777, 0640U);
         EXPECT_EQ(statOf(s.gauges).st_gid, 100U);
     }},
    {"relative link: target replaced in its own directory, link kept",
     [](Scene& s) {
         ASSERT_TRUE(writeFile(s.elsewhere / "target", oldBytes));
         // The link is resolved from "work", the directory it lies in, whatever the current
         // directory of the process is.
         fs::create_symlink("../elsewhere/target", s.gauges);
     },
     {},
     [](Scene& s) {
         EXPECT_TRUE(fs::is_symlink(s.gauges));
         EXPECT_EQ(fs::read_symlink(s.gauges), fs::path("../elsewhere/target"));
         EXPECT_EQ(readFile(s.elsewhere / "target"), newBytes);
         // A temporary file left beside the target would show up as a second name.
         EXPECT_EQ(entries(s.elsewhere), Names{"target"});
     }},
    {"chain of links, the last absolute",
     [](Scene& s) {
         ASSERT_TRUE(writeFile(s.elsewhere / "target", oldBytes));
         fs::create_symlink(s.elsewhere / "target", s.elsewhere / "hop");
         fs::create_symlink("../elsewhere/hop", s.gauges);
     },
     {},
     [](Scene& s) {
         EXPECT_TRUE(fs::is_symlink(s.gauges));
         EXPECT_TRUE(fs::is_symlink(s.elsewhere / "hop"));
         EXPECT_EQ(readFile(s.elsewhere / "target"), newBytes);
         EXPECT_EQ(entries(s.elsewhere), (Names{"hop", "target"}));
     }},
    {"dangling link: target created",
     [](Scene& s) { fs::create_symlink("../elsewhere/new", s.gauges); },
     {},
     [](Scene& s) {
         EXPECT_TRUE(fs::is_symlink(s.gauges));
         EXPECT_EQ(readFile(s.elsewhere / "new"), newBytes);
         // A file created through a link is subject to the umask 027 just like one created
         // directly.
         EXPECT_EQ(statOf(s.elsewhere / "new").st_mode & 07777, 0640U);
     }},
    {"link into a missing directory",
     [](Scene& s) { fs::create_symlink("../nowhere/new", s.gauges); },
     std::make_error_code(std::errc::no_such_file_or_directory),
     [](Scene& s) {
         EXPECT_TRUE(fs::is_symlink(s.gauges));
     }},
    {"link loop", [](Scene& s) { fs::create_symlink("gauges.txt", s.gauges); },
     std::make_error_code(std::errc::too_many_symbolic_link_levels),
     [](Scene& s) {
         EXPECT_TRUE(fs::is_symlink(s.gauges));
     }},
    {"second hard link: written in place",
     [](Scene& s) {
         existingFile(s);
         // A rename would give gauges.txt a new inode and leave "second" with the old record, so
         // the new bytes have to go into the inode that both names share.
         fs::create_hard_link(s.gauges, s.elsewhere / "second");
     },
     {},
     [](Scene& s) {
         EXPECT_EQ(statOf(s.gauges).st_ino, statOf(s.elsewhere / "second").st_ino);
         EXPECT_EQ(readFile(s.elsewhere / "second"), newBytes);
     }},
    {"longer old file: cut to the new record in place",
     [](Scene& s) {
         // Against the ten bytes of the new record, 4990 bytes of the old one would stay behind it
         // if the file were not cut. The second link below is what makes this a write in place.
         ASSERT_TRUE(writeFile(s.gauges, std::string(5000, 'o')));
         s.inode = statOf(s.gauges).st_ino;
         fs::create_hard_link(s.gauges, s.elsewhere / "second");
     },
     {},
     [](Scene& s) {
         EXPECT_EQ(readFile(s.gauges), newBytes);
         EXPECT_EQ(statOf(s.gauges).st_ino, s.inode);
     }},
    {"owned by someone else: written in place, owner kept",
     [](Scene& s) {
         existingFile(s);
         if (::chown(s.gauges.c_str(), 4242, 4242) != 0) {
             s.skip = "only root may give the file to another user";
         }
     },
     {},
     [](Scene& s) {
         EXPECT_EQ(readFile(s.gauges), newBytes);
         EXPECT_EQ(statOf(s.gauges).st_uid, 4242U);
         // The same inode shows that the file was written to, not made anew and then handed back
         // to its owner.
         EXPECT_EQ(statOf(s.gauges).st_ino, s.inode);
     }},
    {"no write permission: refused, kept",
     [](Scene& s) {
         existingFile(s);
         fs::permissions(s.gauges, fs::perms(0444));
         // Anybody may create and rename files in this directory, so a fresh file could be put in
         // place here. The refusal must therefore come from the file's own 0444.
         fs::permissions(s.work, fs::perms(0777));
         s.withoutRights = true;
     },
     std::make_error_code(std::errc::permission_denied),
     [](Scene& s) {
         EXPECT_EQ(readFile(s.gauges), oldBytes);
         EXPECT_EQ(statOf(s.gauges).st_mode & 07777, 0444U);
     }},
    {"directory not writable, file writable: written in place",
     [](Scene& s) {
         existingFile(s);
         fs::permissions(s.gauges, fs::perms(0666));
         // Without the write bit on the directory no temporary file can be made and nothing can be
         // renamed, which leaves the file's own 0666 as the way in.
         fs::permissions(s.work, fs::perms(0555));
         s.withoutRights = true;
     },
     {},
     [](Scene& s) {
         EXPECT_EQ(readFile(s.gauges), newBytes);
         EXPECT_EQ(statOf(s.gauges).st_ino, s.inode);
     }},
    {"a directory of that name", [](Scene& s) { fs::create_directory(s.gauges); },
     std::make_error_code(std::errc::is_a_directory),
     [](Scene& s) {
         EXPECT_TRUE(fs::is_directory(s.gauges));
     }},
    {"gauges.txt a FIFO: a plain file takes its place",
     [](Scene& s) { ASSERT_EQ(::mkfifo(s.gauges.c_str(), 0644), 0); },
     {},
     [](Scene& s) {
         EXPECT_TRUE(fs::is_regular_file(s.gauges));
         EXPECT_EQ(readFile(s.gauges), newBytes);
     }},
    {"link to a FIFO: refused, the FIFO kept",
     [](Scene& s) {
         ASSERT_EQ(::mkfifo((s.elsewhere / "fifo").c_str(), 0644), 0);
         fs::create_symlink(s.elsewhere / "fifo", s.gauges);
         // A user without rights who could still put a file there.
         fs::permissions(s.elsewhere, fs::perms(0777));
         s.withoutRights = true;
     },
     vellicor::make_error_code(FileError::notRegularFile),
     [](Scene& s) {
         checkLeftAlone(s, s.elsewhere / "fifo", S_IFIFO);
     }},
    {"link to a socket: refused, the socket kept",
     [](Scene& s) {
         makeSocket(s.elsewhere / "socket");
         fs::create_symlink("../elsewhere/socket", s.gauges);
         fs::permissions(s.elsewhere, fs::perms(0777));
         s.withoutRights = true;
     },
     vellicor::make_error_code(FileError::notRegularFile),
     [](Scene& s) {
         checkLeftAlone(s, s.elsewhere / "socket", S_IFSOCK);
     }},
    {"link to a device: refused, the device kept",
     [](Scene& s) {
         // The null device's numbers, on a node of the test's own.
         if (::mknod((s.elsewhere / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
             s.skip = "only root may make a device node";
             return;
         }
         // Two links lead to the node, so the check of leadsTo also shows that it names the end of
         // the chain and not the hop.
         fs::create_symlink(s.elsewhere / "null", s.elsewhere / "hop");
         fs::create_symlink("../elsewhere/hop", s.gauges);
     },
     vellicor::make_error_code(FileError::notRegularFile),
     [](Scene& s) {
         checkLeftAlone(s, s.elsewhere / "null", S_IFCHR);
     }},
    {"link to a directory: refused", [](Scene& s) { fs::create_symlink("../elsewhere", s.gauges); },
     std::make_error_code(std::errc::is_a_directory),
     [](Scene& s) {
         EXPECT_TRUE(fs::is_directory(s.elsewhere));
         // The link is written as ../elsewhere, and paths are compared element by element, so a
         // result that still held the dot-dot would not be equal.
         EXPECT_EQ(s.result.leadsTo, s.elsewhere);
     }},
    {"chain of exactly 40 links, as the system follows: target replaced",
     [](Scene& s) { linkChain(s, 40); },
     {},
     [](Scene& s) {
         EXPECT_EQ(readFile(s.elsewhere / "target"), newBytes);
         EXPECT_TRUE(fs::is_symlink(s.gauges));
         // The system agrees: it reads the file through the same chain.
         EXPECT_EQ(readFile(s.gauges), newBytes);
     }},
    {"chain of 41 links, one more than the system follows: refused",
     [](Scene& s) { linkChain(s, 41); },
     std::make_error_code(std::errc::too_many_symbolic_link_levels),
     [](Scene& s) {
         EXPECT_EQ(readFile(s.elsewhere / "target"), oldBytes);
         // The system agrees: it gives up on the same chain.
         EXPECT_LT(::open(s.gauges.c_str(), O_RDONLY | O_CLOEXEC), 0);
         // This is the errno of the open just above; another system call in between could change
         // it.
         EXPECT_EQ(errno, ELOOP);
     }},
    {"group the user is not in: written in place, group kept",
     [](Scene& s) {
         existingFile(s);
         // Root's file rights dropped, the user is nobody, in no group but its own.
         if (geteuid() != 0 || ::chown(s.gauges.c_str(), 65534, secondAccount) != 0) {
             s.skip = "only root may give a file a group its owner is not in";
             return;
         }
         // The owner may write the file and anybody may rename in the directory, so the rights
         // alone would allow a fresh file. But an unprivileged owner can give a file only a group
         // he is in, so a fresh one could not get this group back.
         fs::permissions(s.gauges, fs::perms(0640));
         fs::permissions(s.work, fs::perms(0777));
         s.withoutRights = true;
     },
     {},
     [](Scene& s) {
         EXPECT_EQ(readFile(s.gauges), newBytes);
         EXPECT_EQ(statOf(s.gauges).st_ino, s.inode);
         EXPECT_EQ(statOf(s.gauges).st_uid, 65534U);
         EXPECT_EQ(statOf(s.gauges).st_gid, secondAccount);
         EXPECT_EQ(statOf(s.gauges).st_mode & 07777, 0640U);
     }},
});

class Replace : public testing::TestWithParam<ReplaceRow> {};

// Each row runs in the same order: prepare with full rights, replace under a known umask and
// perhaps without file rights, then check with both restored.
TEST_P(Replace, keepsWhatTheUserSetUp) {
    const ReplaceRow& row = GetParam();
    Scene scene;
    row.prepare(scene);
    if (!scene.skip.empty()) {
        GTEST_SKIP() << scene.skip;
    }
    const Names elsewhereBefore = entries(scene.elsewhere);
    // Opened before any rights are given up, so a row without rights tests the replacement and not
    // the opening of the directory.
    const WorkingDirectory directory(scene.work);
    // The umask belongs to the whole process, so it is put back right after the replacement,
    // before the checks and the tests that follow.
    const mode_t previousMask = ::umask(027);
    vellicor::ReplaceError error;
    {
        // Built only for the rows that ask for it and destroyed at the end of this block, so that
        // the preparation above and the checks below lie outside its lifetime.
        std::optional<WithoutFileRights> rights;
        if (scene.withoutRights) {
            rights.emplace();
        }
        error = replaceFile(directory, "gauges.txt", newBytes);
    }
    ::umask(previousMask);
    // Two error codes are equal only if both value and category agree. The rows use
    // std::make_error_code, which gives the generic category, so a reason with the same number in
    // the system category would not match; an empty error, by contrast, is 0 in the system
    // category.
    EXPECT_EQ(error.reason, row.error) << error.reason.message();
    // Holds for the refused rows too: a refusal must come before the old content is touched.
    EXPECT_FALSE(error.mayBeDamaged);
    scene.result = error;
    row.check(scene);
    // Nothing left beside either file.
    EXPECT_EQ(entries(scene.work), Names{"gauges.txt"});
    // One row leaves this directory at 0555, where a user other than root could not delete the
    // file when the scratch directory is cleaned up.
    fs::permissions(scene.work, fs::perms(0755));
}

INSTANTIATE_TEST_SUITE_P(Rows, Replace, testing::ValuesIn(replaceRows), RowName());

// The mode is that of the old file and the expected result; the mask is the umask during the
// replacement, which must not show in the result.
struct ModeRow {
    const char* name;
    mode_t mode;
    mode_t mask;
};
void PrintTo(const ModeRow& row, std::ostream* out) {
    *out << row.name;
}

// The fresh file starts with the old one's bits where that is safe and the umask
// leaves them, and with 0600 otherwise; either way the new file ends with them.
const auto modeRows = std::to_array<ModeRow>({
    {"0644 under umask 022", 0644, 022},
    {"0644 under umask 027", 0644, 027},
    {"0664: group beyond the others", 0664, 022},
    {"0664 under umask 002", 0664, 002},
    {"0604", 0604, 022},
    {"0755", 0755, 022},
    {"0666 under umask 077", 0666, 077},
    {"0400", 0400, 022},
    {"0460: group beyond the others", 0460, 022},
    {"0600 under umask 0", 0600, 0},
});

class ReplaceMode : public testing::TestWithParam<ModeRow> {};

TEST_P(ReplaceMode, endsWithTheOldBits) {
    const ModeRow& row = GetParam();
    Scene scene;
    existingFile(scene);
    fs::permissions(scene.gauges, fs::perms(row.mode));
    // The rows 0400 and 0460 lack the owner's write bit 0200, and a file that its user may not
    // write is refused, as a row of Replace shows. Root is not held back by the bits.
    if (geteuid() != 0 && (row.mode & 0200) == 0) {
        GTEST_SKIP() << "only root may write a file without the owner's write bit";
    }
    const WorkingDirectory directory(scene.work);
    const mode_t previousMask = ::umask(row.mask);
    const ReplaceError error = replaceFile(directory, "gauges.txt", newBytes);
    ::umask(previousMask);
    EXPECT_FALSE(error) << error.reason.message();
    EXPECT_EQ(readFile(scene.gauges), newBytes);
    // Creating the file cannot by itself give these bits in each row: under umask 077 a file asked
    // for with 0666 starts as 0600. The mode has to be set explicitly afterwards, which the umask
    // does not affect.
    EXPECT_EQ(statOf(scene.gauges).st_mode & 07777, row.mode);
    // Replaced by a rename, not written over in place.
    EXPECT_NE(statOf(scene.gauges).st_ino, scene.inode);
    EXPECT_EQ(entries(scene.work), Names{"gauges.txt"});
}

INSTANTIATE_TEST_SUITE_P(Rows, ReplaceMode, testing::ValuesIn(modeRows), RowName());

// The old mode may include file type bits, as the last row does. noAttributes says whether the old
// file is free of extended attributes, an ACL among them, and fresh is the mode to create the new
// file with.
struct FreshModeRow {
    const char* name;
    mode_t old;
    bool noAttributes;
    mode_t fresh;
};
void PrintTo(const FreshModeRow& row, std::ostream* out) {
    *out << row.name;
}

// The first mode of the fresh file may give no account more than the finished file
// gives it, whatever the fresh file's group and a directory's default ACL (bounded by
// the group's bits): the old bits only where every account but the owner gets the
// same from them and nothing but them decides.
const auto freshModeRows = std::to_array<FreshModeRow>({
    {"0644, no attributes", 0644, true, 0644},
    {"0600, no attributes", 0600, true, 0600},
    {"0755, no attributes", 0755, true, 0755},
    {"0666, no attributes", 0666, true, 0666},
    {"0400, no attributes", 0400, true, 0400},
    {"0644 with attributes: an ACL may deny an account the others' bits", 0644, false, 0600},
    {"0600 with attributes", 0600, false, 0600},
    {"0640: the group beyond the others", 0640, true, 0600},
    {"0664: the group beyond the others", 0664, true, 0600},
    {"0604: the others beyond the group, whose members the old file shuts out", 0604, true, 0600},
    {"0646: the others beyond the group", 0646, true, 0600},
    {"0466: the others beyond the owner", 0466, true, 0600},
    {"0066: the others beyond the owner", 0066, true, 0600},
    {"02644: set-group-ID", 02644, true, 0600},
    {"04755: set-user-ID", 04755, true, 0600},
    {"01644: sticky", 01644, true, 0600},
    {"the file type bits are not passed on", S_IFREG | 0644, true, 0644},
});

class FreshMode : public testing::TestWithParam<FreshModeRow> {};

TEST_P(FreshMode, opensTheFreshFileToNoMoreThanTheFinishedOne) {
    const FreshModeRow& row = GetParam();
    // With 0644 the group and the others both have 4, which lies within the owner's 6, so the bits
    // are passed on. With 0640 the two differ, and with 0466 they agree but go beyond the owner's
    // 4, so both give 0600. So does any set-ID or sticky bit in the rows, and so does the presence
    // of attributes, even where the plain bits would do.
    EXPECT_EQ(vellicor::posix::freshModeFor(row.old, row.noAttributes), row.fresh);
}

INSTANTIATE_TEST_SUITE_P(Rows, FreshMode, testing::ValuesIn(freshModeRows), RowName());

// The first three numbers go to mayFollowLink unchanged; follows is its expected answer.
struct LinkRuleRow {
    const char* name;
    mode_t directoryMode;
    uid_t directoryOwner;
    uid_t linkOwner;
    bool follows;
};
void PrintTo(const LinkRuleRow& row, std::ostream* out) {
    *out << row.name;
}

// The user is 1000 in every row.
const auto linkRuleRows = std::to_array<LinkRuleRow>({
    {"another user's link in a plain directory", 0755, 0, 1001, true},
    {"another user's link in a directory all may write, not sticky", 0777, 0, 1001, true},
    {"another user's link in a sticky directory of a group", 01770, 0, 1001, true},
    {"the user's own link in a shared directory", 01777, 0, 1000, true},
    {"the directory owner's link in a shared directory", 01777, 1001, 1001, true},
    {"another user's link in a shared directory", 01777, 0, 1001, false},
    {"root's link in a user's shared directory", 01777, 1001, 0, false},
});

class LinkRule : public testing::TestWithParam<LinkRuleRow> {};

TEST_P(LinkRule, followsWhereTheSystemsProtectionWould) {
    const LinkRuleRow& row = GetParam();
    // The restriction begins only where the sticky bit 01000 and the others' write bit 0002 are
    // both set: 0777 lacks the first and 01770 the second. There a link is followed if its owner
    // is the user, 1000, or the directory's owner. In the last row the link is root's, 0, the
    // directory belongs to 1001, and so it is not followed.
    EXPECT_EQ(
        vellicor::posix::mayFollowLink(row.directoryMode, row.directoryOwner, row.linkOwner, 1000),
        row.follows);
}

INSTANTIATE_TEST_SUITE_P(Rows, LinkRule, testing::ValuesIn(linkRuleRows), RowName());

// The user is 0 here and the link belongs to 1001, which is neither the user nor the directory's
// owner, so root gets no exception.
TEST(LinkRule, holdsForRootToo) {
    EXPECT_FALSE(vellicor::posix::mayFollowLink(01777, 0, 1001, 0));
}

// A shared directory of mode 1777 where one account leaves gauges.txt as a link to a
// file of another's, the user, who then searches there. Root stands in for both
// accounts; the other user is firstAccount, the user secondAccount.
struct SharedRow {
    const char* name;
    // Who owns the shared directory, and who makes the link.
    uid_t directoryOwner;
    uid_t linkOwner;
    // The user's own file the link leads to, in the user's own directory.
    const char* target;
    std::error_code error;
    // What the user's file then holds; empty when it must not exist.
    std::string_view expected;
};
void PrintTo(const SharedRow& row, std::ostream* out) {
    *out << row.name;
}

const auto sharedRows = std::to_array<SharedRow>({
    {"another user's link to the user's file: refused, the file kept", 0, firstAccount, "notes.txt",
     vellicor::make_error_code(FileError::foreignLink), oldBytes},
    {"another user's dangling link: refused, nothing created", 0, firstAccount, "new.txt",
     vellicor::make_error_code(FileError::foreignLink), ""},
    {"the user's own link: followed", 0, secondAccount, "notes.txt", {}, newBytes},
    {"the directory owner's link: followed", firstAccount, firstAccount, "notes.txt", {}, newBytes},
});

class SharedDirectory : public testing::TestWithParam<SharedRow> {};

TEST_P(SharedDirectory, followsOnlyTheLinksTheSystemWould) {
    const SharedRow& row = GetParam();
    if (geteuid() != 0) {
        GTEST_SKIP() << "Acting as two unprivileged users needs root, which starts each as a "
                        "child process; the rule itself is checked by the LinkRule rows.";
    }
    ScratchDirectory base;
    // Both accounts must be able to pass through this directory to reach the two below it.
    fs::permissions(base.path(), fs::perms(0755));
    const fs::path shared = base / "shared";
    const fs::path home = base / "home";
    fs::create_directory(shared);
    fs::create_directory(home);
    ASSERT_EQ(::chown(shared.c_str(), row.directoryOwner, row.directoryOwner), 0);
    // Set explicitly, because a newly created directory has its mode cut by the umask and carries
    // no sticky bit of its own.
    fs::permissions(shared, fs::perms(01777));
    ASSERT_TRUE(writeFile(home / "notes.txt", oldBytes));
    // The user could create a file in this directory, so when new.txt does not appear, that is due
    // to the refused link and not to a lack of rights.
    ASSERT_EQ(::chown(home.c_str(), secondAccount, secondAccount), 0);
    ASSERT_EQ(::chown((home / "notes.txt").c_str(), secondAccount, secondAccount), 0);

    // Each account acts in a child process, so this process stays root for the next step and for
    // the checks at the end.
    const std::string skip = runInChild([&](std::string& skipReason) {
        if (!becomeAccount(row.linkOwner)) {
            skipReason = "Root cannot act as another account here (no CAP_SETUID).";
            return;
        }
        fs::create_symlink(home / row.target, shared / "gauges.txt");
    });
    if (!skip.empty()) {
        GTEST_SKIP() << skip;
    }
    // The rule depends on who owns the link, so its owner is confirmed before the replacement is
    // tried.
    ASSERT_EQ(statOf(shared / "gauges.txt").st_uid, row.linkOwner);

    // The skip reason is dropped here: the first child has already shown that root can change
    // accounts, so if that does not work now, the assertion fails instead.
    static_cast<void>(runInChild([&](std::string&) {
        ASSERT_TRUE(becomeAccount(secondAccount));
        const WorkingDirectory directory(shared);
        const ReplaceError error = replaceFile(directory, "gauges.txt", newBytes);
        EXPECT_EQ(error.reason, row.error) << error.reason.message();
    }));
    // An empty expectation belongs to the dangling link, whose target must still be missing.
    if (row.expected.empty()) {
        EXPECT_FALSE(fs::exists(home / row.target));
    } else {
        EXPECT_EQ(readFile(home / row.target), row.expected);
    }
    // The link stays in place whether it was followed or refused, with no temporary file beside
    // it.
    EXPECT_TRUE(fs::is_symlink(shared / "gauges.txt"));
    EXPECT_EQ(entries(shared), Names{"gauges.txt"});
}

INSTANTIATE_TEST_SUITE_P(Rows, SharedDirectory, testing::ValuesIn(sharedRows), RowName());

// Hands the function a link where it expects the file itself. The target exists and can be
// written, so a negative handle shows that the link was not followed. Opening a link without
// following it gives ELOOP on Linux, just as a real loop does, so the function has to turn that
// into changedMeanwhile.
TEST(OpenForWritingInPlace, saysALinkSwappedInWasAChangeNotALoop) {
    ScratchDirectory dir;
    ASSERT_TRUE(writeFile(dir / "target", oldBytes));
    fs::create_symlink("target", dir / "gauges.txt");
    const int directory = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(directory, 0);
    std::error_code error;
    const int handle = vellicor::posix::openForWritingInPlace(directory, "gauges.txt", error);
    ::close(directory);
    EXPECT_LT(handle, 0);
    EXPECT_EQ(error, vellicor::make_error_code(FileError::changedMeanwhile));
    EXPECT_EQ(error.message(), "Was changed by another program while it was being replaced");
}

// The old record, 100 bytes, and a new one of 20,400 that needs pages the disk lacks.
const std::string smallRecord(100, 'o');
// With pages of 4096 bytes this takes five of them, 20,480 bytes, while the old record occupies
// one, so four more would be needed on a disk that has none left.
const std::string largeRecord(20400, 'n');

// Takes the place of the reserving call inside writeInPlace. It reports failure as fallocate does,
// with -1 and errno, and the value says that the file system cannot reserve room, not that there
// is none.
int cannotReserve(int /*handle*/, off_t /*length*/) {
    errno = EOPNOTSUPP;
    return -1;
}

// gauges.txt with a second hard link, so it is written in place, on a 64 KiB tmpfs
// that is then filled to the last byte. Empty when done, else why it cannot be.
std::string fullDiskWithGaugesTxt(const fs::path& disk) {
    // Comes before the mount. Both callers run this function inside runInChild, so the process
    // that runs the other tests does not have its own mounts changed.
    if (std::string reason = enterPrivateMounts(); !reason.empty()) {
        return "No small file system can be mounted here (" + reason + ").";
    }
    // Mounted over the directory itself, so the paths under it stay the same while everything
    // written from here on lies on the small disk.
    if (::mount("vellicor-test", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                "size=64k,mode=0755") != 0) {
        return std::string("tmpfs cannot be mounted here: ") + std::strerror(errno);
    }
    EXPECT_TRUE(writeFile(disk / "gauges.txt", smallRecord));
    fs::create_hard_link(disk / "gauges.txt", disk / "second");
    const int filler = ::open((disk / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    EXPECT_GE(filler, 0);
    const std::string block(4096, 'f');
    // Whole blocks fill most of the room. A write that fits only in part returns a short count and
    // the loop goes on; the single bytes of the second loop then use up any remainder, until a
    // write fails and leaves ENOSPC in errno.
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    while (::write(filler, block.data(), 1) > 0) {
    }
    EXPECT_EQ(errno, ENOSPC);
    ::close(filler);
    return {};
}

TEST(InPlaceOnAFullDisk, reservesTheRoomFirstAndKeepsTheOldRecordWhole) {
    ScratchDirectory base;
    // The reason set in the child comes back as the result. It is empty when the preparation
    // worked, and the skip itself is then declared here in the parent.
    const std::string skip = runInChild([&](std::string& skipReason) {
        skipReason = fullDiskWithGaugesTxt(base.path());
        if (!skipReason.empty()) {
            return;
        }
        const WorkingDirectory directory(base.path());
        const ReplaceError error = replaceFile(directory, "gauges.txt", largeRecord);
        // Compared with an errc, which is an error condition, so a code of the system category
        // that means the same matches too, unlike in the rows of Replace.
        EXPECT_EQ(error.reason, std::errc::no_space_on_device) << error.reason.message();
        EXPECT_FALSE(error.mayBeDamaged);
        // Both names must still give the 100 old bytes, and the link count below shows that they
        // are still one file.
        EXPECT_EQ(readFile(base / "gauges.txt"), smallRecord);
        EXPECT_EQ(readFile(base / "second"), smallRecord);
        EXPECT_EQ(statOf(base / "gauges.txt").st_nlink, 2U);
    });
    if (!skip.empty()) {
        GTEST_SKIP() << skip;
    }
}

TEST(InPlaceOnAFullDisk, saysTheFileMayBeDamagedWhereTheRoomCannotBeReserved) {
    ScratchDirectory base;
    const std::string skip = runInChild([&](std::string& skipReason) {
        skipReason = fullDiskWithGaugesTxt(base.path());
        if (!skipReason.empty()) {
            return;
        }
        // Opened without O_TRUNC, so writeInPlace meets the old record still whole and has to do
        // any cutting itself.
        const int handle = ::open((base / "gauges.txt").c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(handle, 0);
        const ReplaceError error =
            vellicor::posix::writeInPlace(handle, largeRecord, cannotReserve);
        ::close(handle);
        EXPECT_EQ(error.reason, std::errc::no_space_on_device) << error.reason.message();
        // Since the room could not be reserved, the write starts without knowing that it will fit.
        // The page the file already has can take the first new bytes over the old record before
        // the disk refuses the rest, so the caller has to be told.
        EXPECT_TRUE(error.mayBeDamaged);
    });
    if (!skip.empty()) {
        GTEST_SKIP() << skip;
    }
}

TEST(InPlace, leavesExactlyTheNewRecordWhereTheRoomCannotBeReserved) {
    ScratchDirectory dir;
    ASSERT_TRUE(writeFile(dir / "gauges.txt", std::string(5000, 'o')));
    const int handle = ::open((dir / "gauges.txt").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(handle, 0);
    // A failed reservation with EOPNOTSUPP is not an error as such: the write goes on, and with
    // enough room on the disk it succeeds. The 5000 old bytes must then have been cut down to ten.
    const ReplaceError error = vellicor::posix::writeInPlace(handle, newBytes, cannotReserve);
    ::close(handle);
    EXPECT_FALSE(error) << error.reason.message();
    EXPECT_EQ(readFile(dir / "gauges.txt"), newBytes);
}

// Extended attributes need a file system that keeps them: the build's own disk, as the
// temporary directory may be a tmpfs without user attributes (before Linux 6.6).
struct AttributeScene {
    ScratchDirectory base{fs::current_path()};
    fs::path gauges = base / "gauges.txt";
    // Filled in by setAttribute when the file system refuses an attribute; the tests look at it
    // before they go on.
    std::string skip;
    AttributeScene() { fs::permissions(base.path(), fs::perms(0755)); }
};

// Gives nullopt when getxattr fails, be it that the attribute is missing or that its value is
// longer than the 4096 bytes offered. An attribute that exists but is empty gives an empty string
// instead, so the two can be told apart.
std::optional<std::string> attribute(const fs::path& path, const char* name) {
    std::string value(4096, '\0');
    const ssize_t size = ::getxattr(path.c_str(), name, value.data(), value.size());
    if (size < 0) {
        return std::nullopt;
    }
    value.resize(static_cast<std::size_t>(size));
    return value;
}

// Notes a refusal in skip and does not fail the test, so the caller must look at skip afterwards.
// The flags of 0 let it create an attribute or replace one that is there.
void setAttribute(AttributeScene& s, const fs::path& path, const char* name,
                  std::string_view value) {
    if (::setxattr(path.c_str(), name, value.data(), value.size(), 0) != 0) {
        s.skip = std::string("The build's file system does not keep ") + name + ": " +
                 std::strerror(errno);
    }
}

// A POSIX ACL as the kernel stores it: version 2, then tag, permissions and id for
// each entry; here the owner rw-, the user 4242 r--, the group r--, the mask r--,
// others --- (or others' permissions).
std::string accessAcl(std::uint16_t others = 0) {
    std::string acl;
    // Writes the lowest byte first, the order the stored form uses on any machine: 4242 is 0x1092
    // and becomes 92 10 00 00. The whole value is 4 bytes of version and five entries of 8 bytes,
    // 44 in all.
    const auto add32 = [&acl](std::uint32_t value) {
        for (int byte = 0; byte < 4; ++byte) {
            acl.push_back(static_cast<char>((value >> (8 * byte)) & 0xFF));
        }
    };
    const auto entry = [&](std::uint16_t tag, std::uint16_t permissions, std::uint32_t id) {
        acl.push_back(static_cast<char>(tag & 0xFF));
        acl.push_back(static_cast<char>(tag >> 8));
        acl.push_back(static_cast<char>(permissions & 0xFF));
        acl.push_back(static_cast<char>(permissions >> 8));
        add32(id);
    };
    // The id of entries that name no particular account.
    constexpr std::uint32_t undefined = 0xFFFFFFFF;
    add32(2);
    // The entries must stand in this order, and a named user requires a mask; the kernel rejects
    // an ACL that breaks either rule.
    entry(0x01, 6, undefined);      // the owner
    entry(0x02, 4, 4242);           // a named user
    entry(0x04, 4, undefined);      // the group
    entry(0x10, 4, undefined);      // the mask
    entry(0x20, others, undefined); // others
    return acl;
}

// As in ReplaceRow, prepare and check share only the scene. The test itself writes the old record
// with mode 0644 before prepare runs.
struct AttributeRow {
    const char* name;
    void (*prepare)(AttributeScene&);
    void (*check)(AttributeScene&);
};
void PrintTo(const AttributeRow& row, std::ostream* out) {
    *out << row.name;
}

const auto attributeRows = std::to_array<AttributeRow>({
    {"a user attribute kept",
     [](AttributeScene& s) { setAttribute(s, s.gauges, "user.vellicor.note", "kept"); },
     [](AttributeScene& s) {
         EXPECT_EQ(attribute(s.gauges, "user.vellicor.note"), "kept");
     }},
    {"a POSIX ACL kept",
     [](AttributeScene& s) { setAttribute(s, s.gauges, "system.posix_acl_access", accessAcl()); },
     [](AttributeScene& s) {
         EXPECT_EQ(attribute(s.gauges, "system.posix_acl_access"), accessAcl());
         // On a file with such an ACL the group bits of the mode show the mask: 6 for the owner, 4
         // for the mask and 0 for the others make 0640, although the file was 0644 before the ACL
         // was set.
         EXPECT_EQ(statOf(s.gauges).st_mode & 07777, 0640U);
     }},
    {"the directory's default ACL not added to a file that had none",
     [](AttributeScene& s) {
         // A default ACL is passed to files created after it was set. The old file exists already
         // and has none, but a fresh file made beside it would inherit one, and that must not
         // survive into the result.
         setAttribute(s, s.base.path(), "system.posix_acl_default", accessAcl());
     },
     [](AttributeScene& s) {
         EXPECT_EQ(attribute(s.gauges, "system.posix_acl_access"), std::nullopt);
         EXPECT_EQ(statOf(s.gauges).st_mode & 07777, 0644U);
     }},
    {"the directory's default ACL not added to a file of 0640, which keeps its mode",
     [](AttributeScene& s) {
         fs::permissions(s.gauges, fs::perms(0640));
         setAttribute(s, s.base.path(), "system.posix_acl_default", accessAcl());
     },
     [](AttributeScene& s) {
         // An ACL with the mask r-- can also show as 0640, so the mode alone could not rule it
         // out; the missing attribute does.
         EXPECT_EQ(attribute(s.gauges, "system.posix_acl_access"), std::nullopt);
         EXPECT_EQ(statOf(s.gauges).st_mode & 07777, 0640U);
     }},
    {"a POSIX ACL on a file of 0644 kept, with the mode",
     [](AttributeScene& s) { setAttribute(s, s.gauges, "system.posix_acl_access", accessAcl(4)); },
     [](AttributeScene& s) {
         // With 4 for the others the same list gives 6, 4 and 4, so the mode stays 0644.
         EXPECT_EQ(attribute(s.gauges, "system.posix_acl_access"), accessAcl(4));
         EXPECT_EQ(statOf(s.gauges).st_mode & 07777, 0644U);
     }},
    {"a POSIX ACL on a file of 0644 replaces the directory's default ACL",
     [](AttributeScene& s) {
         setAttribute(s, s.base.path(), "system.posix_acl_default", accessAcl());
         // The two lists differ only in the others' entry, 4 here and 0 in the default, so if the
         // inherited one remained, both the attribute and the mode would show it.
         setAttribute(s, s.gauges, "system.posix_acl_access", accessAcl(4));
     },
     [](AttributeScene& s) {
         EXPECT_EQ(attribute(s.gauges, "system.posix_acl_access"), accessAcl(4));
         EXPECT_EQ(statOf(s.gauges).st_mode & 07777, 0644U);
     }},
});

class ExtendedAttributes : public testing::TestWithParam<AttributeRow> {};

TEST_P(ExtendedAttributes, goToTheFreshFile) {
    const AttributeRow& row = GetParam();
    AttributeScene scene;
    ASSERT_TRUE(writeFile(scene.gauges, oldBytes));
    // Set explicitly, since the mode of a newly written file depends on the umask in force.
    fs::permissions(scene.gauges, fs::perms(0644));
    row.prepare(scene);
    if (!scene.skip.empty()) {
        GTEST_SKIP() << scene.skip;
    }
    const WorkingDirectory directory(scene.base.path());
    const ReplaceError error = replaceFile(directory, "gauges.txt", newBytes);
    EXPECT_FALSE(error) << error.reason.message();
    EXPECT_EQ(readFile(scene.gauges), newBytes);
    row.check(scene);
    EXPECT_EQ(entries(scene.base.path()), Names{"gauges.txt"});
}

INSTANTIATE_TEST_SUITE_P(Rows, ExtendedAttributes, testing::ValuesIn(attributeRows), RowName());

TEST(ExtendedAttributes, oneThatCannotBeCopiedIsReported) {
    AttributeScene scene;
    ASSERT_TRUE(writeFile(scene.gauges, oldBytes));
    setAttribute(scene, scene.gauges, "user.vellicor.note", "kept");
    if (!scene.skip.empty()) {
        GTEST_SKIP() << scene.skip;
    }
    const int from = ::open(scene.gauges.c_str(), O_RDONLY | O_CLOEXEC);
    // No user attribute may go on a device.
    const int device = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(from, 0);
    ASSERT_GE(device, 0);
    // A false result is how the copy reports an attribute it could not carry over. The next test
    // shows what replaceFile makes of it: the old file is written in place.
    EXPECT_FALSE(vellicor::posix::copyExtendedAttributes(from, device));
    ::close(device);
    ::close(from);
}

TEST(ExtendedAttributes, oneTheUserMayNotSetKeepsTheFileInPlace) {
    AttributeScene scene;
    ASSERT_TRUE(writeFile(scene.gauges, oldBytes));
    const ino_t inode = statOf(scene.gauges).st_ino;
    // Only root may set a security attribute that no security module claims.
    if (geteuid() != 0) {
        GTEST_SKIP() << "Only root can give a file an attribute its owner may not set; "
                        "oneThatCannotBeCopiedIsReported checks the rule.";
    }
    // Set while still root and before the file changes hands, because the account that will
    // replace the file cannot set it.
    setAttribute(scene, scene.gauges, "security.vellicor", "kept");
    if (!scene.skip.empty()) {
        GTEST_SKIP() << scene.skip;
    }
    // The account owns both the directory and the file, so it could create and rename a fresh file
    // there. The attribute alone stands in the way.
    ASSERT_EQ(::chown(scene.base.path().c_str(), firstAccount, firstAccount), 0);
    ASSERT_EQ(::chown(scene.gauges.c_str(), firstAccount, firstAccount), 0);
    const std::string skip = runInChild([&](std::string& skipReason) {
        if (!becomeAccount(firstAccount)) {
            skipReason = "Root cannot act as another account here (no CAP_SETUID).";
            return;
        }
        const WorkingDirectory directory(scene.base.path());
        const ReplaceError error = replaceFile(directory, "gauges.txt", newBytes);
        EXPECT_FALSE(error) << error.reason.message();
    });
    if (!skip.empty()) {
        GTEST_SKIP() << skip;
    }
    EXPECT_EQ(readFile(scene.gauges), newBytes);
    // The same inode means that the record went into the old file, which is why the attribute is
    // still there without having been copied.
    EXPECT_EQ(statOf(scene.gauges).st_ino, inode);
    EXPECT_EQ(attribute(scene.gauges, "security.vellicor"), "kept");
}

TEST(WorkingDirectory, keepsItsFilesWhenRenamed) {
    ScratchDirectory base;
    fs::create_directory(base / "started");
    // The path is used once, here. After the rename below it no longer exists, so what follows can
    // reach the directory only through what this object holds.
    const WorkingDirectory directory(base / "started");
    fs::create_directories(base / "moved");
    fs::rename(base / "started", base / "moved" / "renamed");
    ASSERT_FALSE(fs::exists(base / "started"));

    ASSERT_FALSE(replaceFile(directory, "gauges.txt", newBytes));
    EXPECT_EQ(readFile(base / "moved" / "renamed" / "gauges.txt"), newBytes);
    // Nothing may have been created again under the old name.
    EXPECT_EQ(entries(base.path()), Names{"moved"});

    vellicor::InputFile input;
    ASSERT_FALSE(input.open(directory, "gauges.txt"));
    std::string content;
    // The limit of 100 is well above the ten bytes of the record, so the whole file is read.
    ASSERT_FALSE(vellicor::readStart(input, 100, content));
    EXPECT_EQ(content, newBytes);
}

// Deeper than PATH_MAX: no path names it, only the descriptor reaches it.
TEST(WorkingDirectory, worksDeeperThanAPathCanName) {
    ScratchDirectory base;
    // The current directory belongs to the whole process and other tests build their scratch
    // directories from it, so a descriptor is kept to return by.
    const int started = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(started, 0);
    ASSERT_EQ(::chdir(base.path().c_str()), 0);
    const std::string level(200, 'd');
    std::size_t depth = 0;
    // Going down one level at a time keeps each name short enough for the system. A level adds 201
    // bytes with its slash, so with a PATH_MAX of 4096 the loop ends after 41 levels, at 8241
    // bytes, just past twice the limit.
    for (; depth * (level.size() + 1) < std::size_t{2} * PATH_MAX; ++depth) {
        ASSERT_EQ(::mkdir(level.c_str(), 0755), 0);
        ASSERT_EQ(::chdir(level.c_str()), 0);
    }
    vellicor::ReplaceError error;
    {
        // Taken from where the process stands, as no path could be given. The block closes it
        // before the climb back.
        const WorkingDirectory directory = WorkingDirectory::current();
        EXPECT_FALSE(directory.openError());
        error = replaceFile(directory, "gauges.txt", newBytes);
    }
    // Read while the process is still at the bottom, where the short relative name reaches the
    // file.
    std::ifstream written("gauges.txt", std::ios::binary);
    const std::string content{std::istreambuf_iterator<char>(written), {}};
    // Back up level by level, so that the scratch directory can be removed.
    for (std::size_t up = 0; up < depth; ++up) {
        ::chdir("..");
    }
    ASSERT_EQ(::fchdir(started), 0);
    ::close(started);
    // Judged only now, when the process is back in its starting directory.
    EXPECT_FALSE(error) << error.reason.message();
    EXPECT_EQ(content, newBytes);
}

TEST(InputFile, keepsTheDescriptorNonBlocking) {
    ScratchDirectory dir;
    ASSERT_TRUE(writeFile(dir / "input", "bytes"));
    vellicor::InputFile input;
    ASSERT_FALSE(input.open(dir / "input"));
    // The newest descriptor is the input's; its flags are in fdinfo, in octal.
    int newest = -1;
    // Each entry here is a link, named by the descriptor's number, to the file it has open; the
    // one that leads to the input gives the number to ask about.
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ignored;
        // The error code keeps a descriptor that cannot be read from throwing; it then gives an
        // empty path, which does not match.
        if (fs::read_symlink(entry.path(), ignored) == dir / "input") {
            newest = std::stoi(entry.path().filename().string());
        }
    }
    ASSERT_GE(newest, 0);
    // F_GETFL gives the status flags the descriptor has now, so a flag cleared after the opening
    // would be missing.
    const int flags = ::fcntl(newest, F_GETFL);
    EXPECT_NE(flags & O_NONBLOCK, 0) << "a read of a file with no data yet would wait";
}

TEST(InputFile, refusesAFifoWithoutWaiting) {
    ScratchDirectory dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    vellicor::InputFile input;
    // The FIFO has no writer, so a plain open for reading would wait and this test would not end.
    // It has to be refused by its type instead.
    EXPECT_EQ(input.open(dir / "fifo"),
              vellicor::make_error_code(vellicor::FileError::notRegularFile));
}

struct JoinRow {
    const char* name;
    const char* directory; // under the scratch directory; nullptr: empty, the current one
    const char* fileName;  // "/" first: the scratch directory's file of that name, absolute
    const char* content;   // nullptr: the open fails as opening directory / fileName fails
};
void PrintTo(const JoinRow& row, std::ostream* out) {
    *out << row.name;
}

// The input is opened as directory / name names it, the two joined without a path.
const auto joinRows = std::to_array<JoinRow>({
    {"a directory and a name", "sub", "file", "in sub"},
    {"a directory ending in a slash", "sub/", "file", "in sub"},
    {"a directory ending in a dot", "sub/.", "file", "in sub"},
    {"an absolute name stands alone", "sub", "/file", "at the top"},
    {"an empty directory is the current one", nullptr, "file", "at the top"},
    {"an empty name leaves the directory", "sub", "", nullptr},
    {"a name that is not there", "sub", "missing", nullptr},
});

class InputFileJoined : public testing::TestWithParam<JoinRow> {};

// Opens the same file in two ways, with openJoined and with the path that operator/ makes, and
// expects the same outcome, errors included.
TEST_P(InputFileJoined, opensWhatTheOperatorWouldName) {
    const JoinRow& row = GetParam();
    ScratchDirectory dir;
    ASSERT_TRUE(fs::create_directory(dir / "sub"));
    ASSERT_TRUE(writeFile(dir / "sub" / "file", "in sub"));
    ASSERT_TRUE(writeFile(dir / "file", "at the top"));
    const fs::path directory = row.directory == nullptr ? fs::path() : dir / row.directory;
    // The leading slash only marks the row and is skipped, because joining an absolute path to a
    // directory would drop the directory.
    const fs::path name = row.fileName[0] == '/' ? dir / (row.fileName + 1) : row.fileName;
    const int started = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(started, 0);
    // Makes the scratch directory the current one, so an empty directory finds the "file" that
    // says it is at the top and not the one in sub.
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);

    vellicor::InputFile joined;
    const std::error_code error = joined.openJoined(directory, name);
    std::string content;
    if (!error) {
        EXPECT_FALSE(vellicor::readStart(joined, 100, content));
    }
    vellicor::InputFile whole;
    // Has to be opened before the process goes back, since in the row with the empty directory
    // this path is relative.
    const std::error_code wholeError = whole.open(directory / name);
    ASSERT_EQ(::fchdir(started), 0);
    ::close(started);

    // For the failing rows this also checks the reason: an empty name joins to "sub/", a
    // directory, and both ways must refuse it alike.
    EXPECT_EQ(error, wholeError);
    if (row.content == nullptr) {
        EXPECT_TRUE(error);
    } else {
        EXPECT_FALSE(error) << error.message();
        EXPECT_EQ(content, row.content);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, InputFileJoined, testing::ValuesIn(joinRows), RowName());

// The size is what the read must give. Where the path is empty, it is also the length of the file
// written for the test.
struct WholeReadRow {
    const char* name;
    const char* path; // empty: a file of content written here
    std::size_t size;
};
void PrintTo(const WholeReadRow& row, std::ostream* out) {
    *out << row.name;
}

// A read that comes back short is the end only where the file's own size says so: a
// pseudo-file that tells no size gives its content a page at a time, a file shorter
// than asked for ends after one read.
const auto wholeReadRows = std::to_array<WholeReadRow>({
    {"pseudo-file in pieces", "/proc/self/smaps", 20000},
    {"file shorter than asked for", "", 5000},
    {"file of exactly the size asked for", "", 20000},
});

class InputFileReads : public testing::TestWithParam<WholeReadRow> {};

TEST_P(InputFileReads, theWholeOfWhatIsAskedFor) {
    const WholeReadRow& row = GetParam();
    ScratchDirectory dir;
    fs::path path = row.path;
    if (path.empty()) {
        path = dir / "input";
        ASSERT_TRUE(writeFile(path, std::string(row.size, 'x')));
    }
    vellicor::InputFile input;
    ASSERT_FALSE(input.open(path));
    std::string content;
    // Asks for at most 20,000 bytes. The file of 5000 gives just those, while the pseudo-file,
    // which is longer, must be read on through its short pieces until the limit is reached.
    ASSERT_FALSE(vellicor::readStart(input, 20000, content));
    EXPECT_EQ(content.size(), row.size);
}

INSTANTIATE_TEST_SUITE_P(Rows, InputFileReads, testing::ValuesIn(wholeReadRows), RowName());

TEST(InputFile, wouldBlockReadsAsAClearReason) {
    EXPECT_EQ(vellicor::make_error_code(vellicor::FileError::wouldBlock).message(),
              "It cannot be read now: reading it would wait for data");
}

// The charmap is used twice, as the encoding given to localedef and as the suffix of the locale's
// name, for example fr_FR.ISO-8859-1.
struct ReasonRow {
    const char* name;
    const char* charmap;
};
void PrintTo(const ReasonRow& row, std::ostream* out) {
    *out << row.name;
}

class Reason : public testing::TestWithParam<ReasonRow> {};

// The locale is made in a directory of the test's own, so nothing is installed.
TEST_P(Reason, isDecodedFromTheLocalesEncoding) {
    const ReasonRow& row = GetParam();
    ScratchDirectory locales;
    const std::string locale = std::string("fr_FR.") + row.charmap;
    const std::string command = "localedef -i fr_FR -f " + std::string(row.charmap) + " " +
                                (locales / locale).string() + " >/dev/null 2>&1";
    // A status other than 0 covers both a missing localedef and missing locale sources, so either
    // one skips the row.
    if (std::system(command.c_str()) != 0) {
        GTEST_SKIP() << "the locale " << locale
                     << " cannot be generated here (localedef and Debian's locales data)";
    }
    const char* language = std::getenv("LANGUAGE");
    // Copied at once, as the pointer from getenv may no longer be valid after the variable is
    // removed. LANGUAGE has to go because it takes precedence over the locale when messages are
    // translated.
    const std::string savedLanguage = language != nullptr ? language : "";
    ::unsetenv("LANGUAGE");
    ::setenv("LOCPATH", locales.path().c_str(), 1);
    // LOCPATH makes the C library look for the locale in the scratch directory, so it must be set
    // before this call.
    ASSERT_NE(std::setlocale(LC_ALL, locale.c_str()), nullptr);
    // Fetched while the French locale is in force; the environment and the locale are put back
    // before the text is compared.
    const std::string reason =
        vellicor::errorReason(std::make_error_code(std::errc::read_only_file_system));
    ::unsetenv("LOCPATH");
    if (language != nullptr) {
        ::setenv("LANGUAGE", savedLanguage.c_str(), 1);
    }
    std::setlocale(LC_ALL, "C.UTF-8");
    // Latin-1 writes the e with grave accent as the single byte E8, UTF-8 as C3 A8. Both rows must
    // end in the UTF-8 form.
    EXPECT_EQ(reason, "Syst\xc3\xa8me de fichiers accessible en lecture seulement");
}

INSTANTIATE_TEST_SUITE_P(Rows, Reason,
                         testing::Values(ReasonRow{"UTF-8", "UTF-8"},
                                         ReasonRow{"Latin-1", "ISO-8859-1"}),
                         RowName());

// The byte FF occurs nowhere in valid UTF-8, so it becomes EF BF BD, the replacement character
// U+FFFD, while a and b beside it are kept. The literals are split because b would otherwise be
// read as part of the hex escape.
TEST(Reason, invalidUtf8IsReplacedVisibly) {
    EXPECT_EQ(vellicor::localeTextToUtf8("a\xff"
                                         "b"),
              "a\xef\xbf\xbd"
              "b");
}

} // namespace
