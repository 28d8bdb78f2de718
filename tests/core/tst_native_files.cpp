// The POSIX file layer below the search: gauges.txt replaced as a careful editor
// saves, the working directory held by a descriptor, input read without waiting,
// error reasons in the locale's own encoding.
#include "files/error_reason.h"
#include "files/native_file.h"
#include "files/working_directory.h"
#include "scratch_directory.h"
#include "support/file_rights.h"
#include "support/fixture_files.h"
#include "table.h"

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using vellicor::replaceFile;
using vellicor::WorkingDirectory;
using vellicor::test::entries;
using vellicor::test::readFile;
using vellicor::test::RowName;
using vellicor::test::ScratchDirectory;
using vellicor::test::WithoutFileRights;
using vellicor::test::writeFile;

namespace {

using Names = std::vector<std::string>;

constexpr std::string_view oldBytes = "old record";
constexpr std::string_view newBytes = "new record";

struct stat statOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

// The working directory "work" and, beside it, "elsewhere" for a link's target.
struct Scene {
    ScratchDirectory base;
    fs::path work = base / "work";
    fs::path elsewhere = base / "elsewhere";
    fs::path gauges = work / "gauges.txt";
    bool withoutRights = false;
    std::string skip;
    // The file's inode before, for the rows where it must stay the same file.
    ino_t inode = 0;
    Scene() {
        fs::create_directory(work);
        fs::create_directory(elsewhere);
        // Reachable by a user without rights, so that a denial is the file's own.
        fs::permissions(base.path(), fs::perms(0755));
    }
};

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

void existingFile(Scene& s) {
    ASSERT_TRUE(writeFile(s.gauges, oldBytes));
    s.inode = statOf(s.gauges).st_ino;
}

const auto replaceRows = std::to_array<ReplaceRow>({
    {"new file gets 0666 less the umask",
     [](Scene&) {},
     {},
     [](Scene& s) {
         EXPECT_EQ(readFile(s.gauges), newBytes);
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
         fs::create_symlink("../elsewhere/target", s.gauges);
     },
     {},
     [](Scene& s) {
         EXPECT_TRUE(fs::is_symlink(s.gauges));
         EXPECT_EQ(fs::read_symlink(s.gauges), fs::path("../elsewhere/target"));
         EXPECT_EQ(readFile(s.elsewhere / "target"), newBytes);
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
         fs::create_hard_link(s.gauges, s.elsewhere / "second");
     },
     {},
     [](Scene& s) {
         EXPECT_EQ(statOf(s.gauges).st_ino, statOf(s.elsewhere / "second").st_ino);
         EXPECT_EQ(readFile(s.elsewhere / "second"), newBytes);
     }},
    {"longer old file: cut to the new record in place",
     [](Scene& s) {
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
         EXPECT_EQ(statOf(s.gauges).st_ino, s.inode);
     }},
    {"no write permission: refused, kept",
     [](Scene& s) {
         existingFile(s);
         fs::permissions(s.gauges, fs::perms(0444));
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
});

class Replace : public testing::TestWithParam<ReplaceRow> {};

TEST_P(Replace, keepsWhatTheUserSetUp) {
    const ReplaceRow& row = GetParam();
    Scene scene;
    row.prepare(scene);
    if (!scene.skip.empty()) {
        GTEST_SKIP() << scene.skip;
    }
    const Names elsewhereBefore = entries(scene.elsewhere);
    const WorkingDirectory directory(scene.work);
    const mode_t previousMask = ::umask(027);
    vellicor::ReplaceError error;
    {
        std::optional<WithoutFileRights> rights;
        if (scene.withoutRights) {
            rights.emplace();
        }
        error = replaceFile(directory, "gauges.txt", newBytes);
    }
    ::umask(previousMask);
    EXPECT_EQ(error.reason, row.error) << error.reason.message();
    row.check(scene);
    // Nothing left beside either file.
    EXPECT_EQ(entries(scene.work), Names{"gauges.txt"});
    fs::permissions(scene.work, fs::perms(0755));
}

INSTANTIATE_TEST_SUITE_P(Rows, Replace, testing::ValuesIn(replaceRows), RowName());

TEST(WorkingDirectory, keepsItsFilesWhenRenamed) {
    ScratchDirectory base;
    fs::create_directory(base / "started");
    const WorkingDirectory directory(base / "started");
    fs::create_directories(base / "moved");
    fs::rename(base / "started", base / "moved" / "renamed");
    ASSERT_FALSE(fs::exists(base / "started"));

    ASSERT_FALSE(replaceFile(directory, "gauges.txt", newBytes));
    EXPECT_EQ(readFile(base / "moved" / "renamed" / "gauges.txt"), newBytes);
    EXPECT_EQ(entries(base.path()), Names{"moved"});

    vellicor::InputFile input;
    ASSERT_FALSE(input.open(directory, "gauges.txt"));
    std::string content;
    ASSERT_FALSE(vellicor::readStart(input, 100, content));
    EXPECT_EQ(content, newBytes);
}

// Deeper than PATH_MAX: no path names it, only the descriptor reaches it.
TEST(WorkingDirectory, worksDeeperThanAPathCanName) {
    ScratchDirectory base;
    const int started = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(started, 0);
    ASSERT_EQ(::chdir(base.path().c_str()), 0);
    const std::string level(200, 'd');
    std::size_t depth = 0;
    for (; depth * (level.size() + 1) < std::size_t{2} * PATH_MAX; ++depth) {
        ASSERT_EQ(::mkdir(level.c_str(), 0755), 0);
        ASSERT_EQ(::chdir(level.c_str()), 0);
    }
    vellicor::ReplaceError error;
    {
        const WorkingDirectory directory = WorkingDirectory::current();
        EXPECT_FALSE(directory.openError());
        error = replaceFile(directory, "gauges.txt", newBytes);
    }
    std::ifstream written("gauges.txt", std::ios::binary);
    const std::string content{std::istreambuf_iterator<char>(written), {}};
    // Back up level by level, so that the scratch directory can be removed.
    for (std::size_t up = 0; up < depth; ++up) {
        ::chdir("..");
    }
    ASSERT_EQ(::fchdir(started), 0);
    ::close(started);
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
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ignored;
        if (fs::read_symlink(entry.path(), ignored) == dir / "input") {
            newest = std::stoi(entry.path().filename().string());
        }
    }
    ASSERT_GE(newest, 0);
    const int flags = ::fcntl(newest, F_GETFL);
    EXPECT_NE(flags & O_NONBLOCK, 0) << "a read of a file with no data yet would wait";
}

TEST(InputFile, refusesAFifoWithoutWaiting) {
    ScratchDirectory dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    vellicor::InputFile input;
    EXPECT_EQ(input.open(dir / "fifo"),
              vellicor::make_error_code(vellicor::FileError::notRegularFile));
}

TEST(InputFile, wouldBlockReadsAsAClearReason) {
    EXPECT_EQ(vellicor::make_error_code(vellicor::FileError::wouldBlock).message(),
              "It cannot be read now: reading it would wait for data");
}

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
    if (std::system(command.c_str()) != 0) {
        GTEST_SKIP() << "the locale " << locale
                     << " cannot be generated here (localedef and Debian's locales data)";
    }
    const char* language = std::getenv("LANGUAGE");
    const std::string savedLanguage = language != nullptr ? language : "";
    ::unsetenv("LANGUAGE");
    ::setenv("LOCPATH", locales.path().c_str(), 1);
    ASSERT_NE(std::setlocale(LC_ALL, locale.c_str()), nullptr);
    const std::string reason =
        vellicor::errorReason(std::make_error_code(std::errc::read_only_file_system));
    ::unsetenv("LOCPATH");
    if (language != nullptr) {
        ::setenv("LANGUAGE", savedLanguage.c_str(), 1);
    }
    std::setlocale(LC_ALL, "C.UTF-8");
    EXPECT_EQ(reason, "Syst\xc3\xa8me de fichiers accessible en lecture seulement");
}

INSTANTIATE_TEST_SUITE_P(Rows, Reason,
                         testing::Values(ReasonRow{"UTF-8", "UTF-8"},
                                         ReasonRow{"Latin-1", "ISO-8859-1"}),
                         RowName());

TEST(Reason, invalidUtf8IsReplacedVisibly) {
    EXPECT_EQ(vellicor::localeTextToUtf8("a\xff"
                                         "b"),
              "a\xef\xbf\xbd"
              "b");
}

} // namespace
