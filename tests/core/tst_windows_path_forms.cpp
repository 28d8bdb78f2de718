// The long form of Windows paths and the reading of a symbolic link's reparse data:
// plain rules, so they run on every system.
#include "files/windows_files.h"
#include "reparse_data.h"
#include "table.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

using vellicor::test::RowName;
using vellicor::windows::extendedForm;
using vellicor::windows::symbolicLinkTarget;

namespace {

// Makes wide text printable in a failed comparison. Characters from 0x80 up turn into '?', so two
// different non-ASCII characters would compare equal. Rows compared through it should stay in
// ASCII, as they do now.
std::string narrow(std::wstring_view text) {
    std::string result;
    for (const wchar_t c : text) {
        result += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return result;
}

// The views don't own their text. The rows fill them from string literals, which live as long as
// the program.
struct FormRow {
    const char* name;
    std::wstring_view path;
    std::wstring_view longForm;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the row's name where it
// would otherwise dump the raw bytes of the struct.
void PrintTo(const FormRow& row, std::ostream* out) {
    *out << row.name;
}

const auto formRows = std::to_array<FormRow>({
    {"drive path", L"C:\\work\\gauges.txt", L"\\\\?\\C:\\work\\gauges.txt"},
    {"forward slashes", L"C:/work/gauges.txt", L"\\\\?\\C:\\work\\gauges.txt"},
    {"drive root", L"D:\\", L"\\\\?\\D:\\"},
    {"dot and dot-dot steps", L"C:\\a\\.\\b\\..\\c", L"\\\\?\\C:\\a\\c"},
    {"dot-dot above the drive root", L"C:\\..\\..\\a", L"\\\\?\\C:\\a"},
    {"doubled separators", L"C:\\a\\\\b\\", L"\\\\?\\C:\\a\\b"},
    {"trailing dot kept", L"C:\\in\\panel.cfg.", L"\\\\?\\C:\\in\\panel.cfg."},
    {"trailing space kept", L"C:\\work \\gauges.txt", L"\\\\?\\C:\\work \\gauges.txt"},
    {"share", L"\\\\server\\share\\dir\\panel.cfg", L"\\\\?\\UNC\\server\\share\\dir\\panel.cfg"},
    {"share with forward slashes", L"//server/share/x", L"\\\\?\\UNC\\server\\share\\x"},
    {"share root", L"\\\\server\\share", L"\\\\?\\UNC\\server\\share\\"},
    {"dot-dot above the share", L"\\\\server\\share\\..\\x", L"\\\\?\\UNC\\server\\share\\x"},
    {"server without share", L"\\\\server", L"\\\\server"},
    {"already long", L"\\\\?\\C:\\a\\..\\b", L"\\\\?\\C:\\a\\..\\b"},
    {"device namespace", L"\\\\.\\pipe\\name", L"\\\\.\\pipe\\name"},
    {"relative", L"in\\panel.cfg", L"in\\panel.cfg"},
    {"relative to the current drive", L"\\in\\panel.cfg", L"\\in\\panel.cfg"},
    {"relative to a drive's directory", L"C:panel.cfg", L"C:panel.cfg"},
});

class LongForm : public testing::TestWithParam<FormRow> {};

TEST_P(LongForm, takesEachNameLiterally) {
    EXPECT_EQ(narrow(extendedForm(GetParam().path)), narrow(GetParam().longForm));
}

INSTANTIATE_TEST_SUITE_P(WindowsPaths, LongForm, testing::ValuesIn(formRows), RowName());

struct ShownRow {
    const char* name;
    std::wstring_view path;
    std::wstring_view shown;
};
void PrintTo(const ShownRow& row, std::ostream* out) {
    *out << row.name;
}

// The way back from the long form. A volume name has no drive or share spelling to return to, so
// it keeps its prefix, and a path without the prefix passes through as it is.
const auto shownRows = std::to_array<ShownRow>({
    {"drive path", L"\\\\?\\C:\\work\\x", L"C:\\work\\x"},
    {"share", L"\\\\?\\UNC\\server\\share\\x", L"\\\\server\\share\\x"},
    {"volume", L"\\\\?\\Volume{0}\\x", L"\\\\?\\Volume{0}\\x"},
    {"plain", L"C:\\work\\x", L"C:\\work\\x"},
});

class ShownForm : public testing::TestWithParam<ShownRow> {};

TEST_P(ShownForm, isThePathAsTheUserKnowsIt) {
    EXPECT_EQ(narrow(vellicor::windows::shownForm(GetParam().path)), narrow(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(WindowsPaths, ShownForm, testing::ValuesIn(shownRows), RowName());

using vellicor::test::symbolicLinkData;
constexpr std::uint32_t symbolicLink = vellicor::test::symbolicLinkTag;
constexpr std::uint32_t mountPoint = vellicor::test::mountPointTag;
constexpr std::uint32_t relative = vellicor::test::relativeLink;
// Where the link itself lies. Relative targets start from its directory, so results.txt leads to
// C:\work\results.txt.
constexpr std::wstring_view link = L"\\\\?\\C:\\work\\gauges.txt";

struct LinkRow {
    const char* name;
    std::uint32_t tag;
    std::wstring_view substitute;
    std::uint32_t flags;
    std::wstring_view target; // empty: not followed
};
void PrintTo(const LinkRow& row, std::ostream* out) {
    *out << row.name;
}

const auto linkRows = std::to_array<LinkRow>({
    {"absolute", symbolicLink, L"\\??\\D:\\results\\gauges.txt", 0,
     L"\\\\?\\D:\\results\\gauges.txt"},
    {"absolute on a share", symbolicLink, L"\\??\\UNC\\server\\share\\g.txt", 0,
     L"\\\\?\\UNC\\server\\share\\g.txt"},
    {"relative name", symbolicLink, L"results.txt", relative, L"\\\\?\\C:\\work\\results.txt"},
    {"relative upwards", symbolicLink, L"..\\kept\\g.txt", relative, L"\\\\?\\C:\\kept\\g.txt"},
    {"relative with a trailing dot", symbolicLink, L"g.txt.", relative, L"\\\\?\\C:\\work\\g.txt."},
    {"relative from the volume's root", symbolicLink, L"\\kept\\g.txt", relative,
     L"\\\\?\\C:\\kept\\g.txt"},
    {"relative, above the root", symbolicLink, L"..\\..\\..\\g.txt", relative, L"\\\\?\\C:\\g.txt"},
    {"absolute without the object manager's prefix", symbolicLink, L"C:\\x.txt", 0, L""},
    {"junction", mountPoint, L"\\??\\C:\\elsewhere", 0, L""},
    {"other tag", 0x9000001AU, L"\\??\\C:\\x.txt", 0, L""},
});

class SymbolicLinkData : public testing::TestWithParam<LinkRow> {};

TEST_P(SymbolicLinkData, namesTheFileTheLinkLeadsTo) {
    const LinkRow& row = GetParam();
    const std::vector<unsigned char> data = symbolicLinkData(row.tag, row.substitute, row.flags);
    EXPECT_EQ(narrow(symbolicLinkTarget(data.data(), data.size(), link)), narrow(row.target));
}

INSTANTIATE_TEST_SUITE_P(WindowsPaths, SymbolicLinkData, testing::ValuesIn(linkRows), RowName());

TEST(WindowsPaths, cutReparseDataIsNotFollowed) {
    constexpr std::wstring_view name = L"\\??\\D:\\x.txt";
    // The buffer stays whole and only the size passed on shrinks. The name has 12 characters of
    // two bytes each, so the data needs 20 + 24 = 44 bytes and the loop tries 0 to 43. Code that
    // ignored the size would find the full name here and fail the test.
    const std::vector<unsigned char> data = symbolicLinkData(symbolicLink, name, 0);
    // The header, then the substitute name: anything shorter is cut.
    for (std::size_t size = 0; size < 20 + 2 * name.size(); ++size) {
        EXPECT_EQ(symbolicLinkTarget(data.data(), size, link), L"") << size;
    }
}

} // namespace
