// The cases only Windows has, through the real file layer; built for Windows only.
#include "bounded_call.h"
#include "files/directory_reader.h"
#include "files/drive_letters.h"
#include "files/native_search_files.h"
#include "files/windows_files.h"
#include "scratch_directory.h"
#include "search/search_command.h"
#include "support/fixture_files.h"
#include "support/scripted_search_host.h"
#include "table.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

using vellicor::NativeSearchFiles;
using vellicor::SearchCommand;
using vellicor::test::callWithin;
using vellicor::test::entries;
using vellicor::test::readFile;
using vellicor::test::RowName;
using vellicor::test::ScratchDirectory;
using vellicor::test::ScriptedSearchHost;
using vellicor::test::writeFile;
using vellicor::windows::extendedPath;

namespace {

using Events = std::vector<std::string>;
using Names = std::vector<std::string>;
using namespace std::chrono_literals;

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

Events failedWith(const std::string& error) {
    return {checking, checkingType, searching, cleared, "error [Error] " + error, ready};
}

// A browsed directory with panel.cfg, and a working directory whose gauges.txt holds
// the record of an earlier search.
struct Fixture {
    ScratchDirectory browsed;
    ScratchDirectory working;
    ScriptedSearchHost host;

    Fixture() {
        EXPECT_TRUE(writeFile(browsed / "panel.cfg", "gauge00=new,"));
        EXPECT_TRUE(writeFile(gaugesPath(), oldRecord));
        host.directory = browsed.path();
        host.selectedName = "panel.cfg";
    }
    [[nodiscard]] std::filesystem::path gaugesPath() const { return working / "gauges.txt"; }
    void run() {
        callWithin(30s, "the search", [this] {
            NativeSearchFiles files(working.path());
            SearchCommand(files).run(host);
        });
    }
    [[nodiscard]] std::string unwritable(const char* reason) const {
        return "The results file gauges.txt could not be written in \u2068" + utf8(working.path()) +
               "\u2069: " + reason;
    }
};

TEST(WindowsFiles, gaugesTxtHeldOpenWithoutDeleteSharingIsInUse) {
    Fixture fixture;
    // As an editor or a virus scanner holds it: reading and writing shared, deletion not.
    const HANDLE holder =
        CreateFileW(fixture.gaugesPath().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);

    fixture.run();
    CloseHandle(holder);

    EXPECT_EQ(fixture.host.events, failedWith(fixture.unwritable("Is in use by another program")));
    EXPECT_EQ(readFile(fixture.gaugesPath()), oldRecord);
    EXPECT_EQ(entries(fixture.working.path()), Names{"gauges.txt"});
}

TEST(WindowsFiles, readOnlyGaugesTxtIsRefusedAndUntouched) {
    Fixture fixture;
    const std::wstring gauges = fixture.gaugesPath().native();
    ASSERT_TRUE(SetFileAttributesW(gauges.c_str(), FILE_ATTRIBUTE_READONLY));

    fixture.run();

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
    fixture.host.directory = fixture.browsed.path() / row.directory;
    fixture.host.selectedName = row.fileName;
    fixture.host.answer = vellicor::Answer::Yes;

    fixture.run();

    ASSERT_FALSE(fixture.host.events.empty());
    EXPECT_EQ(fixture.host.events.end()[-2],
              "error [Error] The file \u2068" + std::string(row.fileName) +
                  "\u2069 could not be read: Is a name Windows reserves for a device, not a file");
    EXPECT_EQ(fixture.host.events.back(), ready);
    EXPECT_EQ(readFile(fixture.gaugesPath()), oldRecord);
    EXPECT_EQ(entries(fixture.working.path()), Names{"gauges.txt"});
}

INSTANTIATE_TEST_SUITE_P(WindowsFiles, DeviceNames, testing::ValuesIn(deviceRows), RowName());

TEST(WindowsFiles, namedPipeIsRefusedNotWaitedOn) {
    const std::wstring name = L"vellicor-test-" + std::to_wstring(GetCurrentProcessId());
    // A server that never writes: a read from it would wait forever.
    const HANDLE server = CreateNamedPipeW((L"\\\\.\\pipe\\" + name).c_str(), PIPE_ACCESS_DUPLEX,
                                           PIPE_TYPE_BYTE | PIPE_WAIT, 1, 512, 512, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    Fixture fixture;
    fixture.host.directory = L"\\\\.\\pipe";
    fixture.host.selectedName = name;

    fixture.run();
    CloseHandle(server);

    ASSERT_FALSE(fixture.host.events.empty());
    EXPECT_EQ(fixture.host.events.end()[-2], "error [Error] The file \u2068" +
                                                 utf8(std::filesystem::path(name)) +
                                                 "\u2069 could not be read: Not a regular file");
    EXPECT_EQ(readFile(fixture.gaugesPath()), oldRecord);
}

// The fixtures of the long paths are made and removed through the long form, which
// the standard library's recursive calls do not take.
void makeDirectories(const std::filesystem::path& path) {
    std::filesystem::path partial;
    for (const std::filesystem::path& part : path) {
        partial /= part;
        if (partial.has_relative_path()) {
            CreateDirectoryW(extendedPath(partial).c_str(), nullptr);
        }
    }
}

void removeTree(const std::filesystem::path& path) {
    WIN32_FIND_DATAW entry{};
    const HANDLE find = FindFirstFileW(extendedPath(path / L"*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring_view name = entry.cFileName;
            if (name == L"." || name == L"..") {
                continue;
            }
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                removeTree(path / name);
            } else {
                DeleteFileW(extendedPath(path / name).c_str());
            }
        } while (FindNextFileW(find, &entry));
        FindClose(find);
    }
    RemoveDirectoryW(extendedPath(path).c_str());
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

const std::wstring deep = [] {
    std::wstring path;
    for (wchar_t letter = L'a'; letter <= L'e'; ++letter) {
        path += std::wstring(60, letter) + L'\\';
    }
    return path;
}();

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
    const std::filesystem::path input = (fixture.browsed.path() / row.inputTail).lexically_normal();
    const std::filesystem::path working =
        (fixture.working.path() / row.workingTail).lexically_normal();
    // The search gets the plain paths.
    makeDirectories(input);
    makeDirectories(working);
    ASSERT_TRUE(writeFile(std::filesystem::path(extendedPath(input / "panel.cfg")), "gauge00=x,"))
        << utf8(input);
    ASSERT_GT(std::max(input.native().size(), working.native().size()), 260U);
    fixture.host.directory = fixture.browsed.path() / row.inputTail;

    ScriptedSearchHost& host = fixture.host;
    callWithin(30s, "the search", [&] {
        NativeSearchFiles files(fixture.working.path() / row.workingTail);
        SearchCommand(files).run(host);
    });

    ASSERT_GE(host.events.size(), 5U);
    EXPECT_EQ(host.events[4], "status: Finished searching procedure!") << host.events[4];
    EXPECT_EQ(readFile(std::filesystem::path(extendedPath(working / "gauges.txt"))),
              std::string("\x08\0\x03\0 x,", 7));
    vellicor::DirectoryContents contents;
    EXPECT_FALSE(vellicor::readDirectory(working, contents));
    EXPECT_EQ(vellicor::test::namesOf(contents.files),
              std::vector<std::filesystem::path>{"gauges.txt"});
    removeTree(fixture.browsed.path());
    removeTree(fixture.working.path());
}

INSTANTIATE_TEST_SUITE_P(WindowsFiles, LongPaths, testing::ValuesIn(longPathRows), RowName());

// A drive letter with nothing behind it, as an empty card reader: it answers at once.
TEST(WindowsFiles, driveWithNoMediumIsListedAsNotReady) {
    const DWORD used = GetLogicalDrives();
    wchar_t letter = L'P';
    while (letter <= L'Y' && (used & (DWORD{1} << (letter - L'A'))) != 0) {
        ++letter;
    }
    ASSERT_LE(letter, L'Y') << "no free drive letter";
    const std::wstring device{letter, L':'};
    const std::wstring missing =
        L"C:\\vellicor-no-medium-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(DefineDosDeviceW(0, device.c_str(), missing.c_str()));

    std::vector<vellicor::DriveLetter> drives;
    callWithin(30s, "listing the drive letters", [&] { drives = vellicor::driveLetters(); });
    vellicor::DirectoryContents contents;
    std::error_code listingError;
    callWithin(30s, "reading the drive with no medium",
               [&] { listingError = vellicor::readDirectory(device + L'\\', contents); });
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
    EXPECT_TRUE(system->isReady);
}

} // namespace
