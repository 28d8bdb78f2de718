/*
 * Runs isDeviceName over a table of single path components, those that name a Windows device and
 * those that only resemble one.
 */
#include "files/windows_files.h"
#include "table.h"

#include <array>
#include <gtest/gtest.h>
#include <string_view>

using vellicor::test::RowName;
using vellicor::windows::isDeviceName;

namespace {

struct NameRow {
    const char* name;
    std::wstring_view component;
    bool isDevice;
};
void PrintTo(const NameRow& row, std::ostream* out) {
    *out << row.name;
}

// What counts is the part before the first dot or colon, in either case of letters and without its
// trailing spaces: "con.panel.cfg" is judged as "con" and "AUX  .txt" as "AUX". That part must
// match whole, so COM10 and NULL are no devices, and a leading space is enough to make " NUL" an
// ordinary name.
const auto nameRows = std::to_array<NameRow>({
    {"NUL", L"NUL", true},
    {"CON", L"CON", true},
    {"PRN", L"PRN", true},
    {"AUX", L"AUX", true},
    {"COM1", L"COM1", true},
    {"COM9", L"COM9", true},
    {"LPT1", L"LPT1", true},
    {"COM superscript one", L"COM\u00B9", true},
    {"console input", L"CONIN$", true},
    {"console output", L"conout$", true},
    {"lower case", L"nul", true},
    {"mixed case", L"CoM3", true},
    {"with an extension", L"NUL.cfg", true},
    {"with two extensions", L"con.panel.cfg", true},
    {"trailing spaces before the extension", L"AUX  .txt", true},
    {"with a colon", L"COM1:", true},
    {"longer word", L"CONSOLE.cfg", false},
    {"two-digit port", L"COM10", false},
    {"port without digit", L"COM", false},
    {"leading space", L" NUL", false},
    {"letter after", L"NULL", false},
    {"panel file", L"panel.cfg", false},
    {"empty", L"", false},
});

class DeviceNames : public testing::TestWithParam<NameRow> {};

TEST_P(DeviceNames, areTheNamesWindowsReserves) {
    EXPECT_EQ(isDeviceName(GetParam().component), GetParam().isDevice);
}

INSTANTIATE_TEST_SUITE_P(WindowsFiles, DeviceNames, testing::ValuesIn(nameRows), RowName());

} // namespace
