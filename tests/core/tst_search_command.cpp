/*
 * Runs SearchCommand on real scratch directories with a scripted host that records each status
 * line, box and result as one text. A test prepares the input and the host's answers, calls run,
 * and then compares the whole list of events, so a missing, extra or misplaced step fails it. The
 * bytes of gauges.txt are checked too, and in many tests the names left in the working directory
 * and the number of open descriptors. Tables cover normal searches, failures and the length limit;
 * single tests cover where files are read and written, and writing in place.
 */
#include "files/native_search_files.h"
#include "scratch_directory.h"
#include "search/search_command.h"
#include "support/fixture_files.h"
#include "support/process_probe.h"
#include "support/scripted_search_host.h"
#include "table.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include "support/file_rights.h"

#include <optional>
#endif

using vellicor::Answer;
using vellicor::SearchCommand;
using vellicor::test::entries;
using vellicor::test::openDescriptors;
using vellicor::test::readFile;
using vellicor::test::RowName;
using vellicor::test::ScratchDirectory;
using vellicor::test::ScriptedSearchHost;
using vellicor::test::writeFile;

namespace {

using Events = std::vector<std::string>;
using Names = std::vector<std::string>;

// These texts are compared whole with what the host recorded, the kind of event in front included,
// so a changed wording in the program must be changed here as well.
const std::string checking = "status: Checking if a file was selected...";
const std::string checkingType = "status: Checking file type...";
const std::string notPanel = "status: File isn't a panel configuration file (panel.cfg)!";
const std::string searching = "status: Searching file...";
const std::string finished = "status: Finished searching procedure!";
const std::string ready = "status: Ready...";
const std::string cleared = "results: []";
const std::string shown = "show results";
const std::string question =
    "question [Warning] This is not a panel.cfg file.If you try to search it for gauges the "
    "program may stop responding.Proceed anyway?";
// Stands in gauges.txt before each run. A search that must not write has to leave exactly these 11
// bytes.
const std::string oldResults = "old results";

// Takes the head by value, so the shared constants joined with it stay unchanged. Events is a
// std::vector of std::string, for which argument-dependent lookup searches only std; the operator
// therefore has to be visible where it is used.
Events operator+(Events head, const Events& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// u8string gives UTF-8 in char8_t units, which do not convert to std::string by themselves. The
// bytes are copied one by one, unchanged.
std::string displayName(const std::filesystem::path& path) {
    const std::u8string name = path.u8string();
    return {name.begin(), name.end()};
}

// A browsed directory with the searched file, and a separate working directory that
// already holds gauges.txt from an earlier search.
struct Fixture {
    ScratchDirectory browsed;
    ScratchDirectory working;
    ScriptedSearchHost host;

    // Uses EXPECT_TRUE because the ASSERT macros return from the function, which GoogleTest does
    // not support in a constructor. A failed write is reported, but the test goes on.
    Fixture() {
        host.directory = browsed.path();
        EXPECT_TRUE(writeFile(gaugesPath(), oldResults));
    }
    [[nodiscard]] std::filesystem::path gaugesPath() const { return working / "gauges.txt"; }
    [[nodiscard]] Names workingEntries() const { return entries(working.path()); }
    // The file access is built here and not in the constructor, so it meets the working directory
    // as the test has prepared it, even when that has been removed or made read-only.
    void run() {
        vellicor::NativeSearchFiles files(working.path());
        SearchCommand(files).run(host);
    }
};

// An empty selected means that no file is chosen, and none is written. answerYes matters only in
// rows whose events contain the question. gauges is the complete content of gauges.txt after the
// run, which is the old text where the search must stop early.
struct SearchRow {
    const char* name;
    std::string selected;
    std::string content;
    bool answerYes;
    Events events;
    std::string gauges;
};
void PrintTo(const SearchRow& row, std::ostream* out) {
    *out << row.name;
}

// A value runs from the equals sign up to and including the next comma, even across a line end.
// Here "abc," and "d\r\n," are taken, each with a space put before it, while the 1 and the 2
// behind the commas are dropped.
const std::string panel = "[Vcockpit01]\r\ngauge00=abc, 1\r\ngauge01=d\r\n,2";
// The old list is cleared before the scan ends, and the results appear only after the finished
// status. The order is part of what is tested.
const Events scanned{searching, cleared, finished, "results: [ abc, d\r\n,]", shown};
// The text has 5 + 5 = 10 bytes, hence the length 0A 00 and a record of 14 bytes.
const std::string record("\x08\0\x0a\0 abc, d\r\n,", 14);
const std::string emptyRecord("\x08\0\0\0", 4);

// Panel.CFG and PANEL.CFG pass without a question, so the name is matched regardless of case, but
// panel.cfg.bak asks, so it is matched as a whole. A search that finds nothing still stores a
// record, and its empty result reads like the clearing event, which is why cleared appears twice
// in those rows.
const auto searchRows = std::to_array<SearchRow>({
    {"nothing selected", "", "", true,
     Events{checking, "status: No file selected!",
            "information [Information:] You must select a file first!", ready},
     oldResults},
    {"Panel.CFG needs no question", "Panel.CFG", panel, false,
     Events{checking, checkingType} + scanned, record},
    {"panel.bak answered No", "panel.bak", panel, false,
     Events{checking, checkingType, notPanel, question, ready}, oldResults},
    {"panel.bak answered Yes", "panel.bak", panel, true,
     Events{checking, checkingType, notPanel, question} + scanned, record},
    {"panel.cfg.bak asks", "panel.cfg.bak", panel, true,
     Events{checking, checkingType, notPanel, question} + scanned, record},
    {"empty file", "PANEL.CFG", "", false,
     Events{checking, checkingType, searching, cleared, finished, cleared, shown}, emptyRecord},
    {"no entries", "panel.cfg", "[Window00]\r\nsize=1,2", false,
     Events{checking, checkingType, searching, cleared, finished, cleared, shown}, emptyRecord},
});

class Search : public testing::TestWithParam<SearchRow> {};

TEST_P(Search, followsTheStagesAndStoresTheRecord) {
    const SearchRow& row = GetParam();

    Fixture fixture;
    if (!row.selected.empty()) {
        ASSERT_TRUE(writeFile(fixture.browsed / row.selected, row.content));
    }
    fixture.host.selectedName = row.selected;
    fixture.host.answer = row.answerYes ? Answer::Yes : Answer::No;
    // Counted after the input has been written and closed, so that a difference after the run can
    // come only from the search.
    const int descriptors = openDescriptors();

    fixture.run();

    EXPECT_EQ(fixture.host.events, row.events);
    EXPECT_EQ(readFile(fixture.gaugesPath()), row.gauges);
    EXPECT_EQ(fixture.workingEntries(), Names{"gauges.txt"});
    EXPECT_EQ(openDescriptors(), descriptors);
}

INSTANTIATE_TEST_SUITE_P(SearchCommand, Search, testing::ValuesIn(searchRows), RowName());

// The real files, with what the working directory held at each call: the whole input
// is read before anything, a temporary file included, is created there.
class WatchedFiles final : public vellicor::SearchFiles {
public:
    explicit WatchedFiles(const std::filesystem::path& working)
        : working_(working)
        , files_(working) {}

    std::error_code readInput(const std::filesystem::path& directory,
                              const std::filesystem::path& name, std::span<char> buffer,
                              std::size_t& size) override {
        // The read goes first and the listing second, so that a file the read itself created in
        // the working directory would show in the entry.
        const std::error_code error = files_.readInput(directory, name, buffer, size);
        calls.push_back("read, then " + join(entries(working_)));
        return error;
    }
    vellicor::ReplaceError replaceResults(std::string_view fileName,
                                          std::string_view bytes) override {
        // Listed before the call is passed on. Anything created between the read and this point
        // shows here, while the temporary file of the replacement itself does not.
        calls.push_back("replace, before " + join(entries(working_)));
        return files_.replaceResults(fileName, bytes);
    }
    [[nodiscard]] std::filesystem::path workingDirectory() const override {
        return files_.workingDirectory();
    }

    std::vector<std::string> calls;

private:
    // Ends every name with a semicolon, so one file gives "gauges.txt;" and a second one makes the
    // text longer. An empty directory gives an empty text.
    static std::string join(const Names& names) {
        std::string text;
        for (const std::string& name : names) {
            text += name + ";";
        }
        return text;
    }

    std::filesystem::path working_;
    vellicor::NativeSearchFiles files_;
};

TEST(SearchCommand, readsTheWholeInputBeforeTouchingTheWorkingDirectory) {
    Fixture fixture;
    ASSERT_TRUE(writeFile(fixture.browsed / "panel.cfg", "gauge00=first,"));
    fixture.host.selectedName = "panel.cfg";
    WatchedFiles files(fixture.working.path());

    SearchCommand(files).run(fixture.host);

    // Two entries also prove that the input is read in one call and the results are replaced once.
    EXPECT_EQ(files.calls,
              (std::vector<std::string>{"read, then gauges.txt;", "replace, before gauges.txt;"}));
    EXPECT_EQ(fixture.workingEntries(), Names{"gauges.txt"});
}

TEST(SearchCommand, inputFromListedDirectoryOutputToWorkingDirectory) {
    Fixture fixture;
    ASSERT_TRUE(writeFile(fixture.browsed / "panel.cfg", "gauge00=listed,"));
    // A decoy with the same name in the working directory. If the search looked there, "working"
    // would turn up in place of "listed".
    ASSERT_TRUE(writeFile(fixture.working / "panel.cfg", "gauge00=working,"));
    fixture.host.selectedName = "panel.cfg";

    fixture.run();

    // Guards the index below. The events before it are checking, checkingType, searching, cleared
    // and finished, at 0 to 4, so the results stand at 5.
    ASSERT_GT(fixture.host.events.size(), 5U);
    EXPECT_EQ(fixture.host.events[5], "results: [ listed,]");
    EXPECT_EQ(readFile(fixture.gaugesPath()), std::string("\x08\0\x08\0 listed,", 12));
    EXPECT_FALSE(std::filesystem::exists(fixture.browsed / "gauges.txt"));
}

#ifndef _WIN32
bool isRoot() {
    return ::geteuid() == 0;
}

// A unix socket's file, left behind by a server that ended.
void makeSocket(const std::filesystem::path& path) {
    // bind creates the socket's file, and closing the descriptor does not remove it, so the file
    // outlives this function. Nothing listens on it.
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(server, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, so that at least one zero byte of the cleared address remains behind the
    // copied path to end it.
    ASSERT_LT(path.native().size(), sizeof address.sun_path);
    path.native().copy(address.sun_path, path.native().size());
    EXPECT_EQ(::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(server);
}
#endif

#ifdef __linux__
// Skips the test where even dropped rights may create a file in the directory.
void skipUnlessDenied(const std::filesystem::path& directory) {
    // Held until the function returns, so the probe is made under the same reduced rights as the
    // later search.
    const vellicor::test::WithoutFileRights withoutRights;
    const std::filesystem::path probe = directory / "probe";
    // O_EXCL lets the open succeed only by creating the file, so a valid handle proves that the
    // directory can be written to.
    const int handle = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (handle >= 0) {
        ::close(handle);
        ::unlink(probe.c_str());
        // Returns from this function only. The caller has to look at IsSkipped afterwards, or the
        // test would simply run on.
        GTEST_SKIP() << "A read-only directory cannot be shown here: even without its file "
                        "rights, this user may write in it.";
    }
}
#endif

// One way for the search to fail: what breaks, and the reason the error box gives.
// prepare may skip the test where the fault cannot be shown.
struct FailureRow {
    const char* name;
    // Called once the input and the old gauges.txt exist, and before the state to compare with is
    // recorded. Its own ASSERT and GTEST_SKIP leave only the function itself, so the test checks
    // for both after the call.
    std::function<void(Fixture&, const std::filesystem::path& input)> prepare;
    const char* message;
    const char* reason;
    // Where the box says gauges.txt leads; nothing when it is no link.
    std::function<std::filesystem::path(Fixture&)> leadsTo{};
    // The search runs with root's file rights dropped, so that a mode denies it too.
    bool withoutRights = false;
};
void PrintTo(const FailureRow& row, std::ostream* out) {
    *out << row.name;
}

// U+2068 and U+2069 are the Unicode marks that isolate a piece of text, so that a name written
// right to left does not reorder the message around it.
const char* const unreadable = "error [Error] The file \u2068panel.cfg\u2069 could not be read: ";
// Only the start of the message. The test adds the directory, which differs from run to run, and
// where a link leads.
const char* const unwritable = "error [Error] The results file gauges.txt could not be written in ";

const auto failureRows = std::to_array<FailureRow>({
    {"file removed after listing",
     [](Fixture&, const std::filesystem::path& input) {
         ASSERT_TRUE(std::filesystem::remove(input));
     },
     unreadable, "No such file or directory"},
    {"directory in its place",
     [](Fixture&, const std::filesystem::path& input) {
         ASSERT_TRUE(std::filesystem::remove(input) && std::filesystem::create_directory(input));
     },
     unreadable, "Is a directory"},
#ifndef _WIN32
    {"FIFO in its place",
     [](Fixture&, const std::filesystem::path& input) {
         ASSERT_TRUE(std::filesystem::remove(input));
         // Opening a FIFO for reading normally waits for a writer, and there is none here. A
         // search that opened it that way would hang instead of reporting an error.
         ASSERT_EQ(::mkfifo(input.c_str(), 0600), 0);
     },
     unreadable, "Not a regular file"},
    {"no read permission",
     [](Fixture&, const std::filesystem::path& input) {
         if (isRoot()) {
             GTEST_SKIP() << "Root reads every file, so a missing read permission cannot be shown.";
         }
         // Replaces the whole mode, leaving the owner the right to write but not to read.
         std::filesystem::permissions(input, std::filesystem::perms::owner_write);
     },
     unreadable, "Permission denied"},
#endif
    {"directory named gauges.txt",
     [](Fixture& fixture, const std::filesystem::path&) {
         ASSERT_TRUE(std::filesystem::remove(fixture.gaugesPath()) &&
                     std::filesystem::create_directory(fixture.gaugesPath()));
     },
     unwritable, "Is a directory"},
#ifdef __linux__
    // With gauges.txt there, a read-only directory is written over in place (below).
    {"read-only working directory without gauges.txt",
     [](Fixture& fixture, const std::filesystem::path& input) {
         ASSERT_TRUE(std::filesystem::remove(fixture.gaugesPath()));
         // The input and its directory are opened to all users, so that the search can still read
         // them with its rights dropped and fails only at the working directory.
         std::filesystem::permissions(fixture.browsed.path(), std::filesystem::perms(0755));
         std::filesystem::permissions(input, std::filesystem::perms(0644));
         std::filesystem::permissions(fixture.working.path(), std::filesystem::perms(0555));
         // Has to come after the mode is set, because it tries to create a file under that mode.
         skipUnlessDenied(fixture.working.path());
     },
     unwritable, "Permission denied", nullptr, true},
#endif
#ifndef _WIN32
    {"gauges.txt a link to a socket",
     [](Fixture& fixture, const std::filesystem::path&) {
         makeSocket(fixture.browsed / "results.socket");
         ASSERT_TRUE(std::filesystem::remove(fixture.gaugesPath()));
         // The link is in the working directory and its target in the browsed one, so the expected
         // message names two different places.
         std::filesystem::create_symlink(fixture.browsed / "results.socket", fixture.gaugesPath());
     },
     unwritable, "Not a regular file",
     [](Fixture& fixture) {
         return fixture.browsed / "results.socket";
     }},
#endif
    {"working directory removed",
     [](Fixture& fixture, const std::filesystem::path&) { fixture.working.remove(); }, unwritable,
     "No such file or directory"},
});

class Failure : public testing::TestWithParam<FailureRow> {};

TEST_P(Failure, endsInOneErrorAndLeavesGaugesTxtAsItWas) {
    const FailureRow& row = GetParam();

    Fixture fixture;
    const std::filesystem::path input = fixture.browsed / "panel.cfg";
    ASSERT_TRUE(writeFile(input, "gauge00=abc,"));
    fixture.host.selectedName = "panel.cfg";
    row.prepare(fixture, input);
    // Covers a fault that cannot be shown here and a preparation that failed. In both cases the
    // run would test something else.
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    // Recorded after prepare, which may itself have removed or replaced gauges.txt. The search is
    // held to this state, not to the one the fixture began with.
    const std::string gaugesBefore = readFile(fixture.gaugesPath());
    const Names entriesBefore = fixture.workingEntries();
    const int descriptors = openDescriptors();

    {
#ifdef __linux__
        // Optional, so that only the rows asking for it run with fewer rights. The block ends
        // before the checks and gives the rights back.
        std::optional<vellicor::test::WithoutFileRights> rights;
        if (row.withoutRights) {
            rights.emplace();
        }
#endif
        fixture.run();
    }

    std::string message = row.message;
    // Compares the text, since message is a std::string. For the socket row the result reads "...
    // could not be written in", the working directory, "(it leads to", the socket's path, "): Not
    // a regular file".
    if (message == unwritable) {
        message += "\u2068" + displayName(fixture.working.path()) + "\u2069";
        if (row.leadsTo) {
            message += " (it leads to \u2068" + displayName(row.leadsTo(fixture)) + "\u2069)";
        }
        message += ": ";
    }
    message += row.reason;
    // One list serves both kinds of failure: the old results are cleared before the input is read,
    // so even an unreadable file leaves an empty list, and the status still returns to ready.
    EXPECT_EQ(fixture.host.events,
              (Events{checking, checkingType, searching, cleared, message, ready}));
    EXPECT_EQ(std::count(fixture.host.events.begin(), fixture.host.events.end(), finished), 0);
    EXPECT_EQ(readFile(fixture.gaugesPath()), gaugesBefore);
    EXPECT_EQ(fixture.workingEntries(), entriesBefore);
    EXPECT_EQ(openDescriptors(), descriptors);
    std::error_code ignored;
    // Gives the owner write access back, without which the entries of a read-only directory could
    // not be removed. The overload with an error code is needed because one row has removed the
    // directory, and the other overload would throw.
    std::filesystem::permissions(fixture.working.path(), std::filesystem::perms::owner_all,
                                 ignored);
}

INSTANTIATE_TEST_SUITE_P(SearchCommand, Failure, testing::ValuesIn(failureRows), RowName());

#ifdef __linux__
TEST(SearchCommand, readOnlyWorkingDirectoryWritesOverGaugesTxtInPlace) {
    Fixture fixture;
    ASSERT_TRUE(writeFile(fixture.browsed / "panel.cfg", panel));
    fixture.host.selectedName = "panel.cfg";
    std::filesystem::permissions(fixture.browsed.path(), std::filesystem::perms(0755));
    std::filesystem::permissions(fixture.browsed / "panel.cfg", std::filesystem::perms(0644));
    // Anyone may write to the file, but the directory's mode below lets nobody without special
    // rights create or rename an entry. Writing into the existing file is the one way left.
    std::filesystem::permissions(fixture.gaugesPath(), std::filesystem::perms(0666));
    std::filesystem::permissions(fixture.working.path(), std::filesystem::perms(0555));
    skipUnlessDenied(fixture.working.path());
    if (IsSkipped()) {
        return;
    }
    struct stat before {};
    ASSERT_EQ(::stat(fixture.gaugesPath().c_str(), &before), 0);

    {
        const vellicor::test::WithoutFileRights withoutRights;
        fixture.run();
    }

    std::filesystem::permissions(fixture.working.path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(fixture.host.events, (Events{checking, checkingType} + scanned));
    EXPECT_EQ(readFile(fixture.gaugesPath()), record);
    struct stat after {};
    ASSERT_EQ(::stat(fixture.gaugesPath().c_str(), &after), 0);
    // The same inode shows that the old file was written to, and not replaced by a new one under
    // its name.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(fixture.workingEntries(), Names{"gauges.txt"});
}

// gauges.txt has a second hard link, so it is written over in place, and the
// process may write no file past its first 8 bytes: the record's write stops part
// way, as on a disk that is full and cannot reserve room.
TEST(SearchCommand, aWriteThatStopsPartWaySaysGaugesTxtMayBeDamaged) {
    Fixture fixture;
    ASSERT_TRUE(writeFile(fixture.browsed / "panel.cfg", panel));
    fixture.host.selectedName = "panel.cfg";
    // The second name is put in the browsed directory, so the working directory still holds a
    // single entry.
    std::filesystem::create_hard_link(fixture.gaugesPath(), fixture.browsed / "second");

    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Passing the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with "File too large" and the search can report it.
    void (*previousHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // Lowers only the soft limit. The hard one stays as it was, so the process may raise the soft
    // limit again without special rights.
    small.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Nothing is asserted until the limit and the handler are restored, since an early return
    // would leave them in force for later tests.
    fixture.run();
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(fixture.host.events,
              (Events{checking, checkingType, searching, cleared,
                      "error [Error] The results file gauges.txt in \u2068" +
                          displayName(fixture.working.path()) +
                          "\u2069 may be damaged: writing it stopped part way: File too large",
                      ready}));
    // The first 8 bytes come from the new record, the rest from the old text: "old results" from
    // its ninth byte on is "lts". The file keeps its 11 bytes.
    EXPECT_EQ(readFile(fixture.gaugesPath()), record.substr(0, 8) + oldResults.substr(8));
}
#endif

struct LengthRow {
    const char* name;
    // The length the file is given after the entry is written, which ends at byte 32,772. The
    // first two rows therefore cut it, to "gauge00=abcd" and "gauge00=abcde", and the last one
    // extends it.
    std::uintmax_t size;
    bool warns;
};
void PrintTo(const LengthRow& row, std::ostream* out) {
    *out << row.name;
}

// The entry's name runs across the 32,767th byte; only its first four bytes count.
const auto lengthRows = std::to_array<LengthRow>({
    {"exactly 32,767 bytes", 32767, false},
    {"one byte longer", 32768, true},
    {"3 GB sparse file", std::uintmax_t{3} * 1024 * 1024 * 1024, true},
});

class LengthBound : public testing::TestWithParam<LengthRow> {};

TEST_P(LengthBound, scansTheFirst32767BytesAndWarnsAfterStoring) {
    const LengthRow& row = GetParam();

    Fixture fixture;
    const std::filesystem::path input = fixture.browsed / "panel.cfg";
    {
        std::ofstream file(input, std::ios::binary);
        // Starts 12 bytes before the limit: "gauge00=" takes 8 of them and "abcd" the last 4. The
        // bytes skipped read as NUL, so the scan also has to get past them to find the entry.
        file.seekp(32767 - 12);
        file.write("gauge00=abcdefgh,", 17);
        ASSERT_TRUE(file.flush());
    }
    std::filesystem::resize_file(input, row.size); // sparse: the hole reads as NUL bytes
    fixture.host.selectedName = "panel.cfg";
    std::string gaugesWhenWarned;
    // Reads gauges.txt at the moment a box is shown, which proves that the record was stored
    // before the user was warned and not merely by the end of the run.
    fixture.host.onBox = [&] {
        gaugesWhenWarned = readFile(fixture.gaugesPath());
    };
    const int descriptors = openDescriptors();

    fixture.run();

    // Hides the constant of the same name in this test. The scan stops before the entry's own
    // comma, yet the stored item ends in one: a space, four letters and a comma make the 6 bytes
    // counted.
    const std::string record = std::string("\x08\0\x06\0", 4) + " abcd,";
    Events events{checking, checkingType, searching, cleared, finished, "results: [ abcd,]", shown};
    if (row.warns) {
        // Index 6 lies between the results at 5 and the event that shows them, so the warning
        // comes after the list is filled and before it is displayed.
        events.insert(events.begin() + 6,
                      "warning [Warning] This file is longer than 32,767 bytes. Only its "
                      "first 32,767 bytes were searched for gauges.");
        EXPECT_EQ(gaugesWhenWarned, record);
    }
    EXPECT_EQ(fixture.host.events, events);
    EXPECT_EQ(readFile(fixture.gaugesPath()), record);
    EXPECT_EQ(openDescriptors(), descriptors);
}

INSTANTIATE_TEST_SUITE_P(SearchCommand, LengthBound, testing::ValuesIn(lengthRows), RowName());

} // namespace
