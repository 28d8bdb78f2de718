// The cases only Windows has, through the real file layer; built for Windows only.
#include "bounded_call.h"
#include "files/directory_reader.h"
#include "files/drive_letters.h"
#include "files/error_reason.h"
#include "files/native_file.h"
#include "files/native_search_files.h"
#include "files/windows_files.h"
#include "files/working_directory.h"
#include "reparse_data.h"
#include "scratch_directory.h"
#include "search/search_command.h"
#include "support/fixture_files.h"
#include "support/scripted_search_host.h"
#include "table.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
#include <windows.h>
#include <winioctl.h>

using vellicor::NativeSearchFiles;
using vellicor::SearchCommand;
using vellicor::test::callWithin;
using vellicor::test::entries;
using vellicor::test::readFile;
using vellicor::test::RowName;
using vellicor::test::ScratchDirectory;
using vellicor::test::ScriptedSearchHost;
using vellicor::test::symbolicLinkData;
using vellicor::test::writeFile;
using vellicor::windows::SystemCalls;
using vellicor::windows::systemCalls;

namespace {

using Events = std::vector<std::string>;
using Names = std::vector<std::string>;
using namespace std::chrono_literals;

// The explicit length of 9 is needed because the text holds zero bytes; built from the literal
// alone, the string would end after its first byte. Tests compare gauges.txt with this value to
// show that a refused search left the earlier record as it was.
const std::string oldRecord("\x08\0\x04\0 old,", 9);
const std::string checking = "status: Checking if a file was selected...";
const std::string checkingType = "status: Checking file type...";
const std::string searching = "status: Searching file...";
const std::string cleared = "results: []";
const std::string ready = "status: Ready...";

std::string utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// The full course of a search for panel.cfg that fails: the results are cleared before the error
// box, and the ready status comes last. It holds no question, so it does not fit a selected file
// with another name. Comparing the whole list also catches events that should not be there.
Events failedWith(const std::string& error) {
    return {checking, checkingType, searching, cleared, "error [Error] " + error, ready};
}

// A browsed directory with panel.cfg, and a working directory whose gauges.txt holds
// the record of an earlier search.
struct Fixture {
    // Input and output are kept in separate directories, so that listing the working directory
    // shows just what the search put or left there, such as a temporary file.
    ScratchDirectory browsed;
    ScratchDirectory working;
    ScriptedSearchHost host;

    // Runs after the two scratch directories are made, since both files go into them. The panel
    // line gives the result " new,", which differs from the earlier record, so a test can tell a
    // stored search from a refused one.
    Fixture() {
        EXPECT_TRUE(writeFile(browsed / "panel.cfg", "gauge00=new,"));
        EXPECT_TRUE(writeFile(gaugesPath(), oldRecord));
        host.directory = browsed.path();
        host.selectedName = "panel.cfg";
    }
    [[nodiscard]] std::filesystem::path gaugesPath() const { return working / "gauges.txt"; }
    void run() {
        // The file layer is made inside the bounded call too, so the limit of 30 seconds also
        // covers opening the working directory, and a wait on a device or pipe shows up as a
        // failure of the named step.
        callWithin(30s, "the search", [this] {
            NativeSearchFiles files(working.path());
            SearchCommand(files).run(host);
        });
    }
    // Gives the text without the box's "error [Error] " prefix, which failedWith adds. The
    // directory stands between U+2068 and U+2069 in the message, so the expected text must carry
    // them as well.
    [[nodiscard]] std::string unwritable(const char* reason) const {
        return "The results file gauges.txt could not be written in \u2068" + utf8(working.path()) +
               "\u2069: " + reason;
    }
    // The same for a link, naming where it leads.
    [[nodiscard]] std::string unwritableThrough(const std::filesystem::path& target,
                                                const char* reason) const {
        // The directory and the target each get a pair of isolates of their own. The target has to
        // be given in the form the message shows it, which for a host device under Wine is a path
        // on drive Z.
        return "The results file gauges.txt could not be written in \u2068" + utf8(working.path()) +
               "\u2069 (it leads to \u2068" + utf8(target) + "\u2069): " + reason;
    }
};

TEST(WindowsFiles, gaugesTxtHeldOpenWithoutDeleteSharingIsInUse) {
    Fixture fixture;
    // As an editor or a virus scanner holds it: reading and writing shared, deletion not.
    HANDLE holder =
        CreateFileW(fixture.gaugesPath().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Without a real holder the search would succeed and the test would prove nothing, so a failed
    // open stops it here.
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);

    fixture.run();
    // Closed before the checks, so that neither a failed expectation nor the reading of gauges.txt
    // below meets a file that is still held.
    CloseHandle(holder);

    EXPECT_EQ(fixture.host.events, failedWith(fixture.unwritable("Is in use by another program")));
    EXPECT_EQ(readFile(fixture.gaugesPath()), oldRecord);
    // The single entry shows that a temporary file, if one was used for the new record, was
    // removed after the refusal.
    EXPECT_EQ(entries(fixture.working.path()), Names{"gauges.txt"});
}

TEST(WindowsFiles, readOnlyGaugesTxtIsRefusedAndUntouched) {
    Fixture fixture;
    const std::wstring gauges = fixture.gaugesPath().native();
    ASSERT_TRUE(SetFileAttributesW(gauges.c_str(), FILE_ATTRIBUTE_READONLY));

    fixture.run();

    // The attributes are read first and then reset, before any expectation: the value still shows
    // whether the search cleared the flag, and Windows does not delete a read-only file, so the
    // scratch directory could not be cleared otherwise.
    const DWORD attributes = GetFileAttributesW(gauges.c_str());
    SetFileAttributesW(gauges.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(fixture.host.events, failedWith(fixture.unwritable("Is read-only")));
    EXPECT_EQ(readFile(fixture.gaugesPath()), oldRecord);
    EXPECT_NE(attributes & FILE_ATTRIBUTE_READONLY, 0U);
    EXPECT_EQ(entries(fixture.working.path()), Names{"gauges.txt"});
}

// A name Windows takes for a device, as the selected file or in its directory.
struct DeviceRow {
    const char* name;
    const char* directory; // below the browsed directory; empty for itself
    const char* fileName;
};
void PrintTo(const DeviceRow& row, std::ostream* out) {
    *out << row.name;
}

// The rows show that neither an extension nor letter case frees a reserved name, and that a
// reserved name refuses the path when it stands for a directory as well: in the last two rows the
// file itself is an ordinary panel.cfg.
const auto deviceRows = std::to_array<DeviceRow>({
    {"NUL", "", "NUL"},
    {"CON", "", "CON"},
    {"COM1", "", "COM1"},
    {"LPT1", "", "LPT1"},
    {"NUL with an extension", "", "NUL.cfg"},
    {"aux in lower case with an extension", "", "aux.panel.cfg"},
    {"CON as a directory", "CON", "panel.cfg"},
    {"COM1 with an extension as a directory", "COM1.old", "panel.cfg"},
});

class DeviceNames : public testing::TestWithParam<DeviceRow> {};

TEST_P(DeviceNames, areRefusedWithoutOpeningThem) {
    const DeviceRow& row = GetParam();

    Fixture fixture;
    // An empty directory in the row adds just a trailing separator, so those rows still look in
    // the browsed directory.
    fixture.host.directory = fixture.browsed.path() / row.directory;
    fixture.host.selectedName = row.fileName;
    // Most rows select a file not called panel.cfg, for which the search asks whether to go on;
    // Yes takes it as far as the read that has to be refused.
    fixture.host.answer = vellicor::Answer::Yes;

    fixture.run();

    ASSERT_FALSE(fixture.host.events.empty());
    // Only the last two events are compared, because the number before them depends on the row: a
    // name other than panel.cfg adds a status and a question, panel.cfg does not.
    EXPECT_EQ(fixture.host.events.end()[-2],
              "error [Error] The file \u2068" + std::string(row.fileName) +
                  "\u2069 could not be read: Is a name Windows reserves for a device, not a file");
    EXPECT_EQ(fixture.host.events.back(), ready);
    EXPECT_EQ(readFile(fixture.gaugesPath()), oldRecord);
    EXPECT_EQ(entries(fixture.working.path()), Names{"gauges.txt"});
}

INSTANTIATE_TEST_SUITE_P(WindowsFiles, DeviceNames, testing::ValuesIn(deviceRows), RowName());

TEST(WindowsFiles, namedPipeIsRefusedNotWaitedOn) {
    // The process id keeps test runs at the same time from meeting in one pipe name, since pipe
    // names are shared by the whole machine.
    const std::wstring name = L"vellicor-test-" + std::to_wstring(GetCurrentProcessId());
    // A server that never writes: a read from it would wait forever.
    HANDLE server = CreateNamedPipeW((L"\\\\.\\pipe\\" + name).c_str(), PIPE_ACCESS_DUPLEX,
                                     PIPE_TYPE_BYTE | PIPE_WAIT, 1, 512, 512, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    Fixture fixture;
    // Directory and name join to the full path of the pipe, so the search meets it as it would
    // meet a selected file. The expected refusal comes from what was opened, not from the name,
    // which is not a reserved one.
    fixture.host.directory = L"\\\\.\\pipe";
    fixture.host.selectedName = name;

    fixture.run();
    // The server has to live through the search, or there would be no pipe to open, and is closed
    // before the assertions, which may leave the test.
    CloseHandle(server);

    ASSERT_FALSE(fixture.host.events.empty());
    EXPECT_EQ(fixture.host.events.end()[-2], "error [Error] The file \u2068" +
                                                 utf8(std::filesystem::path(name)) +
                                                 "\u2069 could not be read: Not a regular file");
    EXPECT_EQ(readFile(fixture.gaugesPath()), oldRecord);
}

// The fixtures' own long form of an absolute path on a drive, which takes every name
// as it is (the plain form drops a trailing dot or space); built here, so that the
// fixtures do not depend on the form the program builds.
std::filesystem::path literally(const std::filesystem::path& path) {
    // Windows does not resolve dots or forward slashes in a path with the long prefix, so both are
    // dealt with here first. The path must be absolute and on a drive; a share would need another
    // prefix.
    std::filesystem::path normal = path.lexically_normal();
    normal.make_preferred();
    std::wstring text = normal.native();
    // Trailing separators are dropped, but the limit of three characters keeps the one of a drive
    // root: "C:\a\" becomes "C:\a", while "C:\" stays whole.
    while (text.size() > 3 && text.back() == L'\\') {
        text.pop_back();
    }
    return L"\\\\?\\" + text;
}
// The fixtures of the long paths are made and removed through the long form, which
// the standard library's recursive calls do not take.
void makeDirectories(const std::filesystem::path& path) {
    // Creates the path one prefix at a time, since CreateDirectoryW makes just the last level.
    // Failures are ignored because the upper levels exist already; a test notices a missing
    // directory when it writes its file there.
    std::filesystem::path partial;
    for (const std::filesystem::path& part : path) {
        partial /= part;
        // Skips the drive and its root, which have no relative part and cannot be created. A path
        // that ends in a separator yields an empty last part; that repeats the last directory, and
        // the second call fails without harm.
        if (partial.has_relative_path()) {
            CreateDirectoryW(literally(partial).c_str(), nullptr);
        }
    }
}

// Deletes depth first, because RemoveDirectoryW takes an empty directory only. Each level has its
// own find data and handle, so the recursion does not disturb the listing of the level above.
// Results are not checked: this is tidying up, and a directory that is already gone is no error.
void removeTree(const std::filesystem::path& path) {
    WIN32_FIND_DATAW entry{};
    HANDLE find = FindFirstFileW(literally(path / L"*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring_view name = entry.cFileName;
            // Without this the recursion would enter the directory itself again through the dot,
            // or climb out of the tree through the two dots.
            if (name == L"." || name == L"..") {
                continue;
            }
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                removeTree(path / name);
            } else {
                DeleteFileW(literally(path / name).c_str());
            }
        } while (FindNextFileW(find, &entry));
        // The search handle keeps the directory open, so it must be closed before the directory
        // can be removed below.
        FindClose(find);
    }
    RemoveDirectoryW(literally(path).c_str());
}

// Paths past MAX_PATH (260 characters), for the input and the working directory.
struct LongPathRow {
    const char* name;
    std::wstring inputTail;   // below the browsed directory
    std::wstring workingTail; // below the working directory
};
void PrintTo(const LongPathRow& row, std::ostream* out) {
    *out << row.name;
}

// Five directory names of 60 letters, each with its separator, make 5 * 61 = 305 characters, past
// 260 even without the scratch directory before them. A single name stays below the usual limit of
// 255. The rows below use this value, so it must be defined before them.
const std::wstring deep = [] {
    std::wstring path;
    for (wchar_t letter = L'a'; letter <= L'e'; ++letter) {
        path += std::wstring(60, letter) + L'\\';
    }
    return path;
}();

// In the last row the two dots cancel the directory of e's, so the input lands in the f directory
// beside it, again 4 * 61 + 61 = 305 characters deep. The path must be shortened before the long
// prefix is put on, since Windows no longer does it then.
const auto longPathRows = std::to_array<LongPathRow>({
    {"long input", deep, L""},
    {"long working directory", L"", deep},
    {"both long", deep, deep},
    {"long with a dot-dot step", deep + L"..\\" + std::wstring(60, L'f') + L'\\', deep},
});

class LongPaths : public testing::TestWithParam<LongPathRow> {};

TEST_P(LongPaths, searchAndStoreAsAnyOther) {
    const LongPathRow& row = GetParam();

    Fixture fixture;
    // The fixtures are made at the normalised places, while the search further down gets the paths
    // with the row's tails as written and has to arrive at the same directories by itself.
    const std::filesystem::path input = (fixture.browsed.path() / row.inputTail).lexically_normal();
    const std::filesystem::path working =
        (fixture.working.path() / row.workingTail).lexically_normal();
    // The search gets the plain paths.
    makeDirectories(input);
    makeDirectories(working);
    ASSERT_TRUE(writeFile(literally(input / "panel.cfg"), "gauge00=x,")) << utf8(input);
    // The larger of the two counts, because two of the rows make just one side long.
    ASSERT_GT(std::max(input.native().size(), working.native().size()), 260U);
    fixture.host.directory = fixture.browsed.path() / row.inputTail;

    ScriptedSearchHost& host = fixture.host;
    callWithin(30s, "the search", [&] {
        NativeSearchFiles files(fixture.working.path() / row.workingTail);
        SearchCommand(files).run(host);
    });

    ASSERT_GE(host.events.size(), 5U);
    EXPECT_EQ(host.events[4], "status: Finished searching procedure!") << host.events[4];
    // Two header bytes, a two-byte size of 3 and the three characters of " x," make the 7 bytes;
    // the explicit length carries the zeros.
    EXPECT_EQ(readFile(literally(working / "gauges.txt")), std::string("\x08\0\x03\0 x,", 7));
    vellicor::DirectoryContents contents;
    // The search may have left a temporary file at this depth, so the directory is listed too. The
    // program's own readDirectory does it, which checks that it lists a long plain path.
    EXPECT_FALSE(vellicor::readDirectory(working, contents));
    EXPECT_EQ(vellicor::test::namesOf(contents.files),
              std::vector<std::filesystem::path>{"gauges.txt"});
    // Removed here, through the long form, while the fixture still stands; its scratch directories
    // are left with nothing deep inside them.
    removeTree(fixture.browsed.path());
    removeTree(fixture.working.path());
}

INSTANTIATE_TEST_SUITE_P(WindowsFiles, LongPaths, testing::ValuesIn(longPathRows), RowName());

// A drive letter with nothing behind it, as an empty card reader: it answers at once.
TEST(WindowsFiles, driveWithNoMediumIsListedAsNotReady) {
    const DWORD used = GetLogicalDrives();
    wchar_t letter = L'P';
    // Bit 0 of the mask stands for A, so P is bit 15. The search ends at the first clear bit, or
    // past Y when all ten letters are taken, which the assertion below reports.
    while (letter <= L'Y' && (used & (DWORD{1} << (letter - L'A'))) != 0) {
        ++letter;
    }
    ASSERT_LE(letter, L'Y') << "no free drive letter";
    // The device name is the letter and colon without a backslash, as DefineDosDeviceW wants it;
    // the root with the backslash is built where a path is needed.
    const std::wstring device{letter, L':'};
    const std::wstring missing =
        L"C:\\vellicor-no-medium-" + std::to_wstring(GetCurrentProcessId());
    // Points the letter at a directory that does not exist, so the drive is listed but anything on
    // it fails to open.
    ASSERT_TRUE(DefineDosDeviceW(0, device.c_str(), missing.c_str()));

    std::vector<vellicor::DriveLetter> drives;
    // The listing takes in every letter, so one drive that does not answer would hold up all of
    // them; hence the limit.
    callWithin(30s, "listing the drive letters", [&] { drives = vellicor::driveLetters(); });
    vellicor::DirectoryContents contents;
    std::error_code listingError;
    callWithin(30s, "reading the drive with no medium",
               [&] { listingError = vellicor::readDirectory(device + L'\\', contents); });
    // The letter is defined outside this process as well, so it is removed before the first
    // assertion that could end the test early.
    DefineDosDeviceW(DDD_REMOVE_DEFINITION, device.c_str(), nullptr);

    const auto drive = std::find_if(drives.begin(), drives.end(), [&](const auto& entry) {
        return entry.root == std::filesystem::path(device + L'\\');
    });
    ASSERT_NE(drive, drives.end());
    EXPECT_FALSE(drive->isReady);
    EXPECT_EQ(drive->label, "");
    EXPECT_TRUE(listingError);
    const auto system = std::find_if(drives.begin(), drives.end(), [](const auto& entry) {
        return entry.root == std::filesystem::path(L"C:\\");
    });
    ASSERT_NE(system, drives.end());
    // The system drive is the counter-check: a listing that called every drive not ready would
    // pass the checks above.
    EXPECT_TRUE(system->isReady);
}

bool writeLong(const std::filesystem::path& path, std::string_view bytes) {
    return writeFile(literally(path), bytes);
}
std::string readLong(const std::filesystem::path& path) {
    return readFile(literally(path));
}

// Builds the expected file: 08 00, the size of the result in two bytes, low byte first, then the
// result. " new," has five characters, which gives 08 00 05 00 and the text, 9 bytes. The high
// byte is fixed at zero, so the result must stay shorter than 256 bytes.
std::string recordOf(std::string_view result) {
    std::string record("\x08\0", 2);
    record += static_cast<char>(result.size());
    record += '\0';
    record += result;
    return record;
}

using UnixName = char*(CDECL*)(const wchar_t*);

// Wine's own call for the host's name of a path; null on Windows.
UnixName wineUnixName() {
    // The cast goes by way of a plain function pointer because compilers warn about a direct cast
    // between unlike function types. GetProcAddress returns null when the export is absent, and
    // the callers use that to choose between Windows and Wine.
    return reinterpret_cast<UnixName>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
}

// The host's name of an absolute Windows path, under Wine; target as it is otherwise.
std::wstring hostText(UnixName unixName, const std::wstring& target) {
    // A relative target has to stay relative, since it counts from the link's own directory; just
    // its separators are changed for the host.
    if (!std::filesystem::path(target).is_absolute()) {
        std::wstring text = target;
        std::replace(text.begin(), text.end(), L'\\', L'/');
        return text;
    }
    char* const name = unixName(target.c_str());
    if (name == nullptr) {
        return target;
    }
    std::wstring text;
    for (const char* c = name; *c != '\0'; ++c) {
        // Each byte becomes one wide character. The step through unsigned char keeps bytes from
        // 0x80 up from being sign-extended into unrelated values.
        text += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    }
    // The name was allocated on the process heap and belongs to the caller, so it is freed once
    // copied.
    HeapFree(GetProcessHeap(), 0, name);
    return text;
}

// Runs a shell script on the host, under Wine, in the directory. Wine gives no process
// to wait on for a host program, so the script leaves its status in a file there,
// which is waited for and removed. True when the script succeeded.
bool runOnHost(UnixName unixName, const std::filesystem::path& directory,
               const std::wstring& script) {
    const std::filesystem::path status = directory / "host.status";
    // The status is written after a semicolon, so it appears whether the script succeeded or not.
    // The paths stand in single quotes, so they must not contain one themselves. The string is not
    // const because CreateProcessW may write into its command line buffer.
    std::wstring command = L"sh -c \"cd '" + hostText(unixName, directory.native()) + L"' && " +
                           script + L"; echo $? > host.status\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(L"Z:\\bin\\sh", command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
        return false;
    }
    for (HANDLE handle : {process.hThread, process.hProcess}) {
        // Either handle may be null for a host program, so each is checked before it is closed.
        if (handle != nullptr) {
            CloseHandle(handle);
        }
    }
    std::string result;
    // Tries up to 1000 times with 10 ms between, so about ten seconds at least before giving up.
    // An empty result means the status is not there yet.
    for (int wait = 0; wait < 1000 && result.empty(); ++wait) {
        Sleep(10);
        result = readFile(status);
    }
    DeleteFileW(status.c_str());
    // The shell writes the number and a newline. A failed script gives another number and a script
    // that did not end in time an empty text, so both count as failure.
    return result == "0\n";
}

// Makes symbolic links, in a directory of the test's own, each named by its first path
// and leading to its second: a path, relative or absolute, or under Wine also a host
// path ("/dev/null"). Windows lets only some accounts make links; Wine makes none (its
// CreateSymbolicLinkW does nothing) but follows the host's own, so under Wine the
// host's ln makes them. False when neither can.
using LinkList = std::vector<std::pair<std::filesystem::path, std::wstring>>;
// The list must not be empty, because the first link gives the directory in which the host script
// runs. False may also mean that some of the links were made, so the caller has to arrange their
// removal before calling.
bool makeSymbolicLinks(const LinkList& links) {
    const UnixName unixName = wineUnixName();
    if (unixName == nullptr) {
        return std::all_of(links.begin(), links.end(), [](const auto& link) {
            return CreateSymbolicLinkW(link.first.c_str(), link.second.c_str(),
                                       SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0;
        });
    }
    std::wstring script;
    for (const auto& [link, target] : links) {
        // A target that starts with a slash is a host path already and goes in unchanged; other
        // targets are Windows paths and are translated.
        const std::wstring text = target.starts_with(L'/') ? target : hostText(unixName, target);
        // The commands are joined with &&, so the first link that fails ends the script and its
        // status reaches runOnHost. Link and target are quoted separately.
        script += (script.empty() ? L"" : L" && ") + std::wstring(L"ln -s '") + text + L"' '" +
                  hostText(unixName, link.native()) + L"'";
    }
    return runOnHost(unixName, links.front().first.parent_path(), script);
}

// Removes the links a test made. Under Wine they are the host's, which Wine cannot
// always remove (not one that leads to a device), and which the C++ library's
// remove_all under MinGW never gets past.
void removeSymbolicLinks(const std::vector<std::filesystem::path>& links) {
    const UnixName unixName = wineUnixName();
    if (unixName == nullptr) {
        for (const std::filesystem::path& link : links) {
            // DeleteFileW refuses a link that was made as a directory, which RemoveDirectoryW then
            // takes; both remove the link and not what it leads to.
            if (!DeleteFileW(link.c_str())) {
                RemoveDirectoryW(link.c_str());
            }
        }
        return;
    }
    // With -f a link that was not made is no error, so removal also succeeds after
    // makeSymbolicLinks stopped half way.
    std::wstring script = L"rm -f";
    for (const std::filesystem::path& link : links) {
        script += L" '" + hostText(unixName, link.native()) + L"'";
    }
    EXPECT_TRUE(runOnHost(unixName, links.front().parent_path(), script));
}

// Removes the links when the test ends, however it ends, before its directories go.
class LinksMade {
public:
    // Takes the names of the links, not their targets, and only stores them, so it can be set up
    // before the links exist.
    explicit LinksMade(std::vector<std::filesystem::path> links)
        : links_(std::move(links)) {}
    // Not copyable, because a copy that went out of scope first would remove the links while the
    // test still used them.
    LinksMade(const LinksMade&) = delete;
    LinksMade& operator=(const LinksMade&) = delete;
    ~LinksMade() { removeSymbolicLinks(links_); }

private:
    std::vector<std::filesystem::path> links_;
};

// gauges.txt as a symbolic link, with the links of each row (in the working
// directory) and a scratch directory elsewhere that holds results.txt.
struct LinkRow {
    const char* name;
    // A function rather than a list, since the paths of the scratch directories are known only
    // once the test runs. gauges.txt comes last in each row: the test looks at the last target to
    // recognise the device row.
    std::function<LinkList(const std::filesystem::path& working,
                           const std::filesystem::path& elsewhere)>
        links;
    // The reason of the box; empty when the search must succeed.
    const char* reason;
    // Where the box says the link leads; empty when it names no target.
    std::function<std::filesystem::path(const std::filesystem::path& elsewhere)> leadsTo;
};
void PrintTo(const LinkRow& row, std::ostream* out) {
    *out << row.name;
}

const auto linkRows = std::to_array<LinkRow>({
    {"link to a file in another directory",
     [](const std::filesystem::path& working, const std::filesystem::path& elsewhere) {
         return LinkList{{working / "gauges.txt", elsewhere / "results.txt"}};
     },
     "", nullptr},
    {"relative link",
     [](const std::filesystem::path& working, const std::filesystem::path& elsewhere) {
         // Counts from the working directory: one level up, then into the other scratch directory.
         // This holds only while both scratch directories are made side by side.
         return LinkList{
             {working / "gauges.txt", L"..\\" + elsewhere.filename().native() + L"\\results.txt"}};
     },
     "", nullptr},
    {"chain of links",
     [](const std::filesystem::path& working, const std::filesystem::path& elsewhere) {
         // gauges.txt leads to hop.txt, which leads to results.txt, so the search has to follow
         // two links before it finds the file to write.
         return LinkList{{working / "hop.txt", elsewhere / "results.txt"},
                         {working / "gauges.txt", L"hop.txt"}};
     },
     "", nullptr},
    {"link to a directory",
     [](const std::filesystem::path& working, const std::filesystem::path& elsewhere) {
         return LinkList{{working / "gauges.txt", elsewhere}};
     },
     "Is a directory",
     [](const std::filesystem::path& elsewhere) {
         return elsewhere;
     }},
    {"link to a device",
     [](const std::filesystem::path& working, const std::filesystem::path&) {
         return LinkList{{working / "gauges.txt", L"/dev/null"}};
     },
     "Not a regular file",
     [](const std::filesystem::path&) {
         return std::filesystem::path(L"Z:\\dev\\null");
     }},
    {"link to a loop",
     [](const std::filesystem::path& working, const std::filesystem::path&) {
         // a.txt and b.txt lead to each other and gauges.txt enters the circle at a.txt. There is
         // no end to name, which is why this row has no target for the box.
         return LinkList{{working / "a.txt", L"b.txt"},
                         {working / "b.txt", L"a.txt"},
                         {working / "gauges.txt", L"a.txt"}};
     },
     "Too many levels of symbolic links", nullptr},
});

class SymbolicLinks : public testing::TestWithParam<LinkRow> {};

TEST_P(SymbolicLinks, areFollowedAsWindowsFollowsThem) {
    const LinkRow& row = GetParam();
    Fixture fixture;
    // Declared after the fixture and before the link guard, so that the guard is destroyed first
    // and the links go while both directories still exist.
    ScratchDirectory elsewhere;
    ASSERT_TRUE(writeFile(elsewhere / "results.txt", oldRecord));
    // The fixture has written a plain gauges.txt, and a link cannot be made under a name that is
    // taken.
    std::filesystem::remove(fixture.gaugesPath());
    const LinkList links = row.links(fixture.working.path(), elsewhere.path());
    std::vector<std::filesystem::path> names;
    for (const auto& link : links) {
        names.push_back(link.first);
    }
    // Set up before the links are made, so that a half-made set is removed too when the test is
    // skipped below.
    const LinksMade made(names);
    if (!makeSymbolicLinks(links)) {
        GTEST_SKIP() << "symbolic links cannot be made here";
    }

    fixture.run();

    // Read now, because the success branch overwrites the file to test the links.
    const std::string linked = readFile(elsewhere / "results.txt");
    EXPECT_EQ(entries(elsewhere.path()), Names{"results.txt"});
    if (std::string_view(row.reason).empty()) {
        ASSERT_GE(fixture.host.events.size(), 5U);
        EXPECT_EQ(fixture.host.events[4], "status: Finished searching procedure!");
        EXPECT_EQ(linked, recordOf(" new,"));
        // Every link is still a link: what the file at the end holds, they read.
        ASSERT_TRUE(writeFile(elsewhere / "results.txt", "through the link"));
        EXPECT_EQ(readFile(fixture.gaugesPath()), "through the link");
        // As many entries as links: no temporary file stayed behind, and no link was lost.
        EXPECT_EQ(entries(fixture.working.path()).size(), links.size());
    } else {
        // A row without a target has an empty function here, which tests as false and selects the
        // message that names the directory alone.
        const std::string box =
            row.leadsTo ? fixture.unwritableThrough(row.leadsTo(elsewhere.path()), row.reason)
                        : fixture.unwritable(row.reason);
        EXPECT_EQ(fixture.host.events, failedWith(box));
        EXPECT_EQ(linked, oldRecord);
    }
    if (std::wstring_view(links.back().second) == L"/dev/null") {
        // Still the link to the device, not a file put in its place.
        HANDLE device = CreateFileW(fixture.gaugesPath().c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(device, INVALID_HANDLE_VALUE);
        // Opened without the reparse flag, so the link is followed; a character device at its end
        // shows that the link still leads there.
        EXPECT_EQ(GetFileType(device), static_cast<DWORD>(FILE_TYPE_CHAR));
        CloseHandle(device);
    }
}

INSTANTIATE_TEST_SUITE_P(WindowsFiles, SymbolicLinks, testing::ValuesIn(linkRows), RowName());

TEST(WindowsFiles, secondHardLinkKeepsBothNamesWithTheNewRecord) {
    Fixture fixture;
    const std::filesystem::path second = fixture.working / "kept.txt";
    // Two names for one file. Putting a new file in the place of gauges.txt would leave kept.txt
    // with the old record, so the checks below pass only if the record was written into the
    // existing file.
    ASSERT_TRUE(CreateHardLinkW(second.c_str(), fixture.gaugesPath().c_str(), nullptr));

    fixture.run();

    ASSERT_GE(fixture.host.events.size(), 5U);
    EXPECT_EQ(fixture.host.events[4], "status: Finished searching procedure!");
    EXPECT_EQ(readFile(fixture.gaugesPath()), recordOf(" new,"));
    EXPECT_EQ(readFile(second), recordOf(" new,"));
    EXPECT_EQ(entries(fixture.working.path()), (Names{"gauges.txt", "kept.txt"}));
}

// Names that end in a dot or a space, which only the long form keeps: the plain form
// would reach the name without them, here a decoy with another record.
struct LiteralNameRow {
    const char* name;
    std::wstring inputDirectory;   // below the browsed directory
    std::wstring inputName;        // of the panel file
    std::wstring workingDirectory; // below the working directory
};
void PrintTo(const LiteralNameRow& row, std::ostream* out) {
    *out << row.name;
}

const auto literalNameRows = std::to_array<LiteralNameRow>({
    {"panel file with a trailing dot", L"", L"panel.cfg.", L""},
    {"panel file with a trailing space", L"", L"panel.cfg ", L""},
    {"input directory with a trailing dot", L"in.", L"panel.cfg", L""},
    {"working directory with a trailing dot", L"", L"panel.cfg", L"work."},
    {"working directory with a trailing space", L"", L"panel.cfg", L"work "},
});

// Mirrors what Windows does to the plain form of a name, to find where the decoy must lie:
// "panel.cfg." gives "panel.cfg" and "work " gives "work". A name without such an ending, or an
// empty one, comes back unchanged.
std::wstring withoutTrailingDotsAndSpaces(std::wstring name) {
    while (!name.empty() && (name.back() == L'.' || name.back() == L' ')) {
        name.pop_back();
    }
    return name;
}

class LiteralNames : public testing::TestWithParam<LiteralNameRow> {};

TEST_P(LiteralNames, areReadAndWrittenAsNamed) {
    const LiteralNameRow& row = GetParam();
    Fixture fixture;
    const std::filesystem::path input = fixture.browsed / row.inputDirectory;
    const std::filesystem::path working = fixture.working / row.workingDirectory;
    const std::filesystem::path decoyInput =
        fixture.browsed / withoutTrailingDotsAndSpaces(row.inputDirectory);
    const std::filesystem::path decoyWorking =
        fixture.working / withoutTrailingDotsAndSpaces(row.workingDirectory);
    // In each row some of these four are the same directory or exist already; the calls that fail
    // for that reason are ignored.
    for (const std::filesystem::path& directory : {input, working, decoyInput, decoyWorking}) {
        CreateDirectoryW(literally(directory).c_str(), nullptr);
    }
    // The decoy must be written before the real file. In the rows about the working directory both
    // paths are the same, and the second write then replaces the decoy with the content the search
    // should find.
    ASSERT_TRUE(
        writeLong(decoyInput / withoutTrailingDotsAndSpaces(row.inputName), "gauge00=decoy,"));
    ASSERT_TRUE(writeLong(input / row.inputName, "gauge00=named,"));
    ASSERT_TRUE(writeLong(working / "gauges.txt", oldRecord));
    // Without the check the rows about the input would overwrite the old record with the decoy
    // text, since there both names mean one directory.
    if (decoyWorking != working) {
        ASSERT_TRUE(writeLong(decoyWorking / "gauges.txt", "decoy"));
    }
    fixture.host.directory = input;
    fixture.host.selectedName = row.inputName;

    callWithin(30s, "the search", [&] {
        NativeSearchFiles files(working);
        SearchCommand(files).run(fixture.host);
    });

    const Events& events = fixture.host.events;
    // Looked for anywhere in the list, so the check does not depend on how many events came before
    // it.
    EXPECT_NE(std::find(events.begin(), events.end(), "status: Finished searching procedure!"),
              events.end());
    EXPECT_EQ(readLong(working / "gauges.txt"), recordOf(" named,"));
    if (decoyWorking != working) {
        EXPECT_EQ(readLong(decoyWorking / "gauges.txt"), "decoy");
    }
    removeTree(fixture.browsed.path());
    removeTree(fixture.working.path());
}

INSTANTIATE_TEST_SUITE_P(WindowsFiles, LiteralNames, testing::ValuesIn(literalNameRows), RowName());

// Puts other Win32 calls in the file layer's place while it lives.
class ReplacedCalls {
public:
    // Stores the calls in use and installs the given ones in one step. The table is shared by the
    // whole file layer, so tests keep this object in an inner block around the run and do their
    // own checks after it has gone.
    explicit ReplacedCalls(const SystemCalls& calls)
        : saved_(std::exchange(systemCalls(), calls)) {}
    // A copy would put the saved calls back a second time, possibly in the middle of another
    // replacement.
    ReplacedCalls(const ReplacedCalls&) = delete;
    ReplacedCalls& operator=(const ReplacedCalls&) = delete;
    ~ReplacedCalls() { systemCalls() = saved_; }

private:
    SystemCalls saved_;
};

// What the fake calls below see and answer; one test at a time uses them.
std::vector<std::wstring> openedPaths;
DWORD openFailure = ERROR_SUCCESS; // for every path that ends in panel.cfg
// The error that failingReadFile and failingWriteFile report; it has no effect while neither of
// them is installed.
DWORD ioFailure = ERROR_SUCCESS;

HANDLE WINAPI recordingCreateFile(LPCWSTR path, DWORD access, DWORD sharing,
                                  LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                                  HANDLE model) {
    // Recorded before the failure is decided, so refused opens are in the list as well. Paths with
    // another ending go on to the real call, so gauges.txt can still be opened while the panel
    // file fails.
    openedPaths.emplace_back(path);
    if (openFailure != ERROR_SUCCESS && std::wstring_view(path).ends_with(L"panel.cfg")) {
        SetLastError(openFailure);
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileW(path, access, sharing, security, disposition, flags, model);
}

BOOL WINAPI failingReadFile(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED) {
    // A Win32 call reports failure by its return value and the reason by the thread's last error,
    // so the code has to be set just before returning.
    SetLastError(ioFailure);
    return FALSE;
}

BOOL WINAPI failingWriteFile(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED) {
    SetLastError(ioFailure);
    return FALSE;
}

// Unlike unwritable, this is the whole event with its prefix, for comparing with an entry of the
// list directly. It fits a selected file named panel.cfg only.
std::string unreadable(const char* reason) {
    return "error [Error] The file \u2068panel.cfg\u2069 could not be read: " + std::string(reason);
}

TEST(WindowsFiles, everyFileIsOpenedInTheLongForm) {
    Fixture fixture;
    CreateDirectoryW(literally(fixture.browsed / "in.").c_str(), nullptr);
    ASSERT_TRUE(writeLong(fixture.browsed / "in." / "panel.cfg.", "gauge00=named,"));
    fixture.host.directory = fixture.browsed / "in.";
    fixture.host.selectedName = "panel.cfg.";
    // The list and the error are shared between tests, so both are reset before the calls are
    // installed.
    openedPaths.clear();
    openFailure = ERROR_SUCCESS;
    SystemCalls calls;
    calls.createFile = recordingCreateFile;
    {
        const ReplacedCalls replaced(calls);
        fixture.run();
    }

    ASSERT_FALSE(openedPaths.empty());
    // The panel file is the first one opened. Its two trailing dots must still be there, as they
    // would be lost in the plain form.
    EXPECT_EQ(utf8(openedPaths.front()),
              "\\\\?\\" + utf8(fixture.browsed.path()) + "\\in.\\panel.cfg.");
    for (const std::wstring& path : openedPaths) {
        EXPECT_TRUE(path.starts_with(L"\\\\?\\")) << utf8(path);
    }
    EXPECT_EQ(readFile(fixture.gaugesPath()), recordOf(" named,"));
    removeTree(fixture.browsed.path());
}

TEST(WindowsFiles, shareIsOpenedInTheLongFormForShares) {
    Fixture fixture;
    // The single dot goes and x is cancelled by the two dots after it, so the panel file is
    // expected directly in panels, with the UNC prefix in place of the two leading backslashes.
    fixture.host.directory = L"\\\\server\\share\\panels\\.\\x\\..";
    openedPaths.clear();
    // Makes the open of the panel file fail before it reaches the system, so the test does not
    // need or wait for a server. The box shows the reason for a missing file, as reasonRows sets
    // out for this code.
    openFailure = ERROR_BAD_NET_NAME;
    SystemCalls calls;
    calls.createFile = recordingCreateFile;
    {
        const ReplacedCalls replaced(calls);
        fixture.run();
    }
    openFailure = ERROR_SUCCESS;

    ASSERT_FALSE(openedPaths.empty());
    EXPECT_EQ(utf8(openedPaths.front()), "\\\\?\\UNC\\server\\share\\panels\\panel.cfg");
    EXPECT_EQ(fixture.host.events.end()[-2], unreadable("No such file or directory"));
}

// A Windows symbolic link whose target is missing, which Wine cannot make: gauges.txt
// is a plain file, the stand-ins say it is such a link, and the file it names is to
// be created in its own directory, gauges.txt left as it is.
std::vector<unsigned char> danglingLinkData;

HANDLE WINAPI danglingLinkCreateFile(LPCWSTR path, DWORD access, DWORD sharing,
                                     LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                                     HANDLE model) {
    // Followed, the link leads nowhere; not followed, it is the link itself.
    if (std::wstring_view(path).ends_with(L"\\gauges.txt") &&
        (flags & FILE_FLAG_OPEN_REPARSE_POINT) == 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // With the reparse flag the plain gauges.txt is opened, so the caller gets a real handle for
    // the query answered below. Other paths, the link's target among them, also go to the system.
    return CreateFileW(path, access, sharing, security, disposition, flags, model);
}

BOOL WINAPI danglingLinkDeviceIoControl(HANDLE, DWORD code, LPVOID, DWORD, LPVOID out,
                                        DWORD outSize, LPDWORD returned, LPOVERLAPPED) {
    // The handle is not looked at: any query for a reparse point gets the link's data. Other
    // codes, and a buffer too small for the data, get an error, so the copy below stays inside the
    // buffer.
    if (code != FSCTL_GET_REPARSE_POINT || outSize < danglingLinkData.size()) {
        SetLastError(ERROR_NOT_A_REPARSE_POINT);
        return FALSE;
    }
    std::copy(danglingLinkData.begin(), danglingLinkData.end(), static_cast<unsigned char*>(out));
    *returned = static_cast<DWORD>(danglingLinkData.size());
    return TRUE;
}

struct DanglingRow {
    const char* name;
    bool isRelative;
};
void PrintTo(const DanglingRow& row, std::ostream* out) {
    *out << row.name;
}

class DanglingLinks : public testing::TestWithParam<DanglingRow> {};

TEST_P(DanglingLinks, getTheFileTheyNameCreated) {
    Fixture fixture;
    ScratchDirectory elsewhere;
    // An absolute link holds its target with the prefix of the system's own namespace, which the
    // file layer has to turn back into a path it can open. Separators are made backslashes first,
    // because such a path is not normalised any more.
    const std::wstring absolute =
        L"\\??\\" + (elsewhere / "results.txt").lexically_normal().make_preferred().native();
    const std::wstring relative = L"..\\" + elsewhere.path().filename().native() + L"\\results.txt";
    danglingLinkData = GetParam().isRelative
                           ? symbolicLinkData(vellicor::test::symbolicLinkTag, relative,
                                              vellicor::test::relativeLink)
                           : symbolicLinkData(vellicor::test::symbolicLinkTag, absolute, 0);
    SystemCalls calls;
    calls.createFile = danglingLinkCreateFile;
    calls.deviceIoControl = danglingLinkDeviceIoControl;
    {
        const ReplacedCalls replaced(calls);
        fixture.run();
    }

    ASSERT_GE(fixture.host.events.size(), 5U);
    EXPECT_EQ(fixture.host.events[4], "status: Finished searching procedure!");
    EXPECT_EQ(readFile(elsewhere / "results.txt"), recordOf(" new,"));
    // gauges.txt is a plain file here, so its unchanged content shows that the search wrote to the
    // link's target and not to the link.
    EXPECT_EQ(readFile(fixture.gaugesPath()), oldRecord);
    EXPECT_EQ(entries(fixture.working.path()), Names{"gauges.txt"});
    EXPECT_EQ(entries(elsewhere.path()), Names{"results.txt"});
}

INSTANTIATE_TEST_SUITE_P(WindowsFiles, DanglingLinks,
                         testing::Values(DanglingRow{"absolute link", false},
                                         DanglingRow{"relative link", true}),
                         RowName());

// Errors Wine never gives, put in the system's place: what the box then says.
struct FailureRow {
    const char* name;
    bool failsOpening; // otherwise reading or writing fails
    bool failsWriting;
    DWORD code;
    // Empty in the rows that fail on writing: their message names the working directory, which is
    // known only when the test runs, so it is built there.
    std::string event;
};
void PrintTo(const FailureRow& row, std::ostream* out) {
    *out << row.name;
}

// The row for the share expects the system's own message, as that code has no generic counterpart.
// It is fetched from the system category and not spelled out, because its wording follows the
// language of Windows.
const auto failureRows = std::to_array<FailureRow>({
    {"panel file locked by another program", false, false, ERROR_LOCK_VIOLATION,
     unreadable("Is in use by another program")},
    {"panel file another program keeps", true, false, ERROR_SHARING_VIOLATION,
     unreadable("Is in use by another program")},
    {"panel file access denied", true, false, ERROR_ACCESS_DENIED, unreadable("Permission denied")},
    {"panel file on a share that went away", false, false, ERROR_NETNAME_DELETED,
     unreadable(std::system_category().message(ERROR_NETNAME_DELETED).c_str())},
    {"gauges.txt locked by another program", false, true, ERROR_LOCK_VIOLATION, ""},
    {"gauges.txt on a full disk", false, true, ERROR_DISK_FULL, ""},
});

class InjectedFailures : public testing::TestWithParam<FailureRow> {};

TEST_P(InjectedFailures, sayWhatWindowsSaid) {
    const FailureRow& row = GetParam();
    Fixture fixture;
    openedPaths.clear();
    // Exactly one step fails in each row. When opening fails, reading and writing keep their usual
    // calls and the code stored for them is not used.
    openFailure = row.failsOpening ? row.code : ERROR_SUCCESS;
    ioFailure = row.code;
    SystemCalls calls;
    calls.createFile = recordingCreateFile;
    if (!row.failsOpening) {
        if (row.failsWriting) {
            calls.writeFile = failingWriteFile;
        } else {
            calls.readFile = failingReadFile;
        }
    }
    {
        const ReplacedCalls replaced(calls);
        fixture.run();
    }
    openFailure = ERROR_SUCCESS;

    ASSERT_GE(fixture.host.events.size(), 2U);
    if (row.failsWriting) {
        const std::error_code error = vellicor::windows::win32Error(row.code);
        EXPECT_EQ(fixture.host.events,
                  failedWith(fixture.unwritable(vellicor::errorReason(error).c_str())));
    } else {
        EXPECT_EQ(fixture.host.events.end()[-2], row.event);
    }
    // Holds for the writing rows too: a write that fails before its first byte must leave the
    // earlier record whole.
    EXPECT_EQ(readFile(fixture.gaugesPath()), oldRecord);
    EXPECT_EQ(entries(fixture.working.path()), Names{"gauges.txt"});
}

INSTANTIATE_TEST_SUITE_P(WindowsFiles, InjectedFailures, testing::ValuesIn(failureRows), RowName());

// Writes the first bytes it is given, then fails as a full disk does.
int partialWrites = 0;
BOOL WINAPI partlyWritingWriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written,
                                   LPOVERLAPPED overlapped) {
    // The first call passes at most three bytes on and reports how many were written, so the
    // caller has to come back for the rest; each later call fails. The counter outlives a test, so
    // it must be set to zero before each use.
    if (partialWrites++ > 0) {
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    return WriteFile(file, buffer, std::min<DWORD>(size, 3), written, overlapped);
}

TEST(WindowsFiles, writeStoppedPartWayInPlaceSaysTheFileMayBeDamaged) {
    Fixture fixture;
    const std::filesystem::path second = fixture.working / "kept.txt";
    // The second name makes the search write into the existing file, the one case here where a
    // stop half way can harm the old record.
    ASSERT_TRUE(CreateHardLinkW(second.c_str(), fixture.gaugesPath().c_str(), nullptr));
    partialWrites = 0;
    SystemCalls calls;
    calls.writeFile = partlyWritingWriteFile;
    {
        const ReplacedCalls replaced(calls);
        fixture.run();
    }

    EXPECT_EQ(
        fixture.host.events,
        failedWith("The results file gauges.txt in \u2068" + utf8(fixture.working.path()) +
                   "\u2069 may be damaged: writing it stopped part way: " +
                   vellicor::errorReason(std::make_error_code(std::errc::no_space_on_device))));
    // What the file holds after the stop is left open; the check is that both names still show the
    // same file.
    EXPECT_EQ(readFile(fixture.gaugesPath()), readFile(second));
}

// The errors Windows' codes stand for: the generic ones, whose reasons read as on
// other systems, where there is one.
struct ReasonRow {
    const char* name;
    DWORD code;
    std::error_code error;
};
void PrintTo(const ReasonRow& row, std::ostream* out) {
    *out << row.name;
}

std::error_code generic(std::errc error) {
    return std::make_error_code(error);
}

// Several codes share one generic error, so that a missing drive, server or share reads like a
// missing file. The last row shows the fallback: a code without a counterpart keeps its number in
// the system category.
const auto reasonRows = std::to_array<ReasonRow>({
    {"file not found", ERROR_FILE_NOT_FOUND, generic(std::errc::no_such_file_or_directory)},
    {"path not found", ERROR_PATH_NOT_FOUND, generic(std::errc::no_such_file_or_directory)},
    {"no such drive", ERROR_INVALID_DRIVE, generic(std::errc::no_such_file_or_directory)},
    {"no such server", ERROR_BAD_NETPATH, generic(std::errc::no_such_file_or_directory)},
    {"no such share", ERROR_BAD_NET_NAME, generic(std::errc::no_such_file_or_directory)},
    {"access denied", ERROR_ACCESS_DENIED, generic(std::errc::permission_denied)},
    {"sharing violation", ERROR_SHARING_VIOLATION, make_error_code(vellicor::FileError::inUse)},
    {"lock violation", ERROR_LOCK_VIOLATION, make_error_code(vellicor::FileError::inUse)},
    {"file exists", ERROR_FILE_EXISTS, generic(std::errc::file_exists)},
    {"already exists", ERROR_ALREADY_EXISTS, generic(std::errc::file_exists)},
    {"disk full", ERROR_DISK_FULL, generic(std::errc::no_space_on_device)},
    {"handle disk full", ERROR_HANDLE_DISK_FULL, generic(std::errc::no_space_on_device)},
    {"write protected", ERROR_WRITE_PROTECT, generic(std::errc::read_only_file_system)},
    {"name too long", ERROR_FILENAME_EXCED_RANGE, generic(std::errc::filename_too_long)},
    {"not a directory", ERROR_DIRECTORY, generic(std::errc::not_a_directory)},
    {"link loop", ERROR_CANT_RESOLVE_FILENAME, make_error_code(vellicor::FileError::linkLoop)},
    {"out of memory", ERROR_NOT_ENOUGH_MEMORY, generic(std::errc::not_enough_memory)},
    {"another of Windows' own", ERROR_NOT_READY, {ERROR_NOT_READY, std::system_category()}},
});

class Win32Errors : public testing::TestWithParam<ReasonRow> {};

TEST_P(Win32Errors, standForTheGenericErrorWhereThereIsOne) {
    const ReasonRow& row = GetParam();
    // Error codes are equal only when value and category both match, so a right number in the
    // wrong category fails here.
    EXPECT_EQ(vellicor::windows::win32Error(row.code), row.error);
}

INSTANTIATE_TEST_SUITE_P(WindowsFiles, Win32Errors, testing::ValuesIn(reasonRows), RowName());

// What the boxes say: the same words as on other systems.
TEST(WindowsFiles, reasonsReadAsElsewhere) {
    const auto reason = [](DWORD code) {
        return vellicor::errorReason(vellicor::windows::win32Error(code));
    };
    EXPECT_EQ(reason(ERROR_ACCESS_DENIED), "Permission denied");
    EXPECT_EQ(reason(ERROR_FILE_NOT_FOUND), "No such file or directory");
    EXPECT_EQ(reason(ERROR_SHARING_VIOLATION), "Is in use by another program");
    EXPECT_EQ(reason(ERROR_CANT_RESOLVE_FILENAME), "Too many levels of symbolic links");
}

// Another program holding a file open: what it shares decides what the search can do.
struct HolderRow {
    const char* name;
    const char* file; // "panel.cfg" or "gauges.txt"
    DWORD access;
    DWORD sharing;
    const char* reason; // empty when the search must succeed
};
void PrintTo(const HolderRow& row, std::ostream* out) {
    *out << row.name;
}

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Windows checks sharing both ways: the search must share what the holder already does, writing in
// the first row and deletion as well in the second, and the holder must share what the search asks
// for. A holder sharing nothing blocks the read. For gauges.txt even full sharing is expected to
// end in a refusal.
const auto holderRows = std::to_array<HolderRow>({
    {"panel file held by a writer", "panel.cfg", GENERIC_WRITE, FILE_SHARE_READ, ""},
    {"panel file held for replacing", "panel.cfg", GENERIC_WRITE | DELETE,
     FILE_SHARE_READ | FILE_SHARE_DELETE, ""},
    {"panel file held by a reader", "panel.cfg", GENERIC_READ, FILE_SHARE_READ, ""},
    {"panel file held without sharing", "panel.cfg", GENERIC_READ, 0,
     "Is in use by another program"},
    {"gauges.txt held with full sharing", "gauges.txt", GENERIC_READ, shareAll,
     "Is in use by another program"},
});

class HeldFiles : public testing::TestWithParam<HolderRow> {};

TEST_P(HeldFiles, areReadOrRefusedByWhatTheHolderShares) {
    const HolderRow& row = GetParam();
    Fixture fixture;
    // Compared as string views, because comparing the two pointers would compare addresses and not
    // the text.
    const bool holdsInput = std::string_view(row.file) == "panel.cfg";
    const std::filesystem::path held =
        holdsInput ? fixture.browsed / "panel.cfg" : fixture.gaugesPath();
    HANDLE holder = CreateFileW(held.c_str(), row.access, row.sharing, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);

    fixture.run();
    // A holder that shares nothing would also keep the checks below from reading the file, so it
    // is closed first.
    CloseHandle(holder);

    if (std::string_view(row.reason).empty()) {
        ASSERT_GE(fixture.host.events.size(), 5U);
        EXPECT_EQ(fixture.host.events[4], "status: Finished searching procedure!");
        EXPECT_EQ(readFile(fixture.gaugesPath()), recordOf(" new,"));
    } else {
        // The two helpers differ: unreadable gives the whole event, unwritable only the text, so
        // the prefix is added here.
        const std::string box =
            holdsInput ? unreadable(row.reason) : "error [Error] " + fixture.unwritable(row.reason);
        ASSERT_GE(fixture.host.events.size(), 2U);
        EXPECT_EQ(fixture.host.events.end()[-2], box);
        EXPECT_EQ(readFile(fixture.gaugesPath()), oldRecord);
    }
    EXPECT_EQ(entries(fixture.working.path()), Names{"gauges.txt"});
}

INSTANTIATE_TEST_SUITE_P(WindowsFiles, HeldFiles, testing::ValuesIn(holderRows), RowName());

TEST(WindowsFiles, workingDirectoryLongerThanMaxPathIsTakenWhole) {
    Fixture fixture;
    const std::filesystem::path working = (fixture.working / deep).lexically_normal();
    makeDirectories(working);
    ASSERT_GT(working.native().size(), 260U);
    // Asked with no buffer, the call returns the size with the closing zero; the second call
    // returns the length without it, so the resize cuts the zero off.
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    std::wstring saved(size, L'\0');
    saved.resize(GetCurrentDirectoryW(size, saved.data()));
    // Changes the directory of the whole process, so it is put back right after the current one
    // has been taken, before anything can leave the test. A directory in use like this could not
    // be removed either.
    ASSERT_TRUE(SetCurrentDirectoryW(literally(working).c_str()));
    vellicor::WorkingDirectory current = vellicor::WorkingDirectory::current();
    SetCurrentDirectoryW(saved.c_str());

    // Both sides go through the same long form, which also drops the trailing separator that the
    // deep path brings along.
    EXPECT_EQ(utf8(literally(current.displayPath())), utf8(literally(working)));
    ScriptedSearchHost& host = fixture.host;
    callWithin(30s, "the search", [&] {
        // The process is back in its old directory by now, so the search has to work from the
        // directory captured in the object. It is moved from here, which is why its path was
        // checked before.
        NativeSearchFiles files(std::move(current));
        SearchCommand(files).run(host);
    });
    ASSERT_GE(host.events.size(), 5U);
    EXPECT_EQ(host.events[4], "status: Finished searching procedure!");
    EXPECT_EQ(readLong(working / "gauges.txt"), recordOf(" new,"));
    removeTree(fixture.working.path());
}

} // namespace
