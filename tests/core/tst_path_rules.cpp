/*
 * Checks normalizedPath and isWithin against tables of paths, one set for Windows and one for
 * other systems, with a test case for each row. The tests create none of these paths, so the
 * expected results rest on the path text alone. One further test depends on the working directory
 * of the process, which a relative path is resolved against.
 */
#include "files/path_rules.h"
#include "table.h"

#include <array>
#include <gtest/gtest.h>
#include <string>

using vellicor::isWithin;
using vellicor::normalizedPath;
using vellicor::test::RowName;

namespace {

struct NormalRow {
    const char* name;
    std::filesystem::path path;
    std::filesystem::path normal;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NormalRow.
void PrintTo(const NormalRow& row, std::ostream* out) {
    *out << row.name;
}

const auto normalRows = std::to_array<NormalRow>({
#ifdef _WIN32
    {"dot-dot step", L"C:\\tmp\\a\\..\\b\\", L"C:\\tmp\\b"},
    {"forward slashes", L"C:/Games/./Panels/", L"C:\\Games\\Panels"},
    {"drive root keeps its separator", L"C:\\", L"C:\\"},
    {"share", L"\\\\server\\share\\dir\\..\\panels", L"\\\\server\\share\\panels"},
#else
    {"dot-dot step", "/tmp/a/../b/", "/tmp/b"},
    {"dot step and doubled slash", "/tmp//a/./b", "/tmp/a/b"},
    {"root", "/", "/"},
#endif
});

class NormalizedPath : public testing::TestWithParam<NormalRow> {};

TEST_P(NormalizedPath, isAbsoluteAndLexicallyNormal) {
    // Compares the native strings, because path's own == goes component by component and would let
    // a doubled or a forward slash pass.
    EXPECT_EQ(normalizedPath(GetParam().path).native(), GetParam().normal.native());
}

INSTANTIATE_TEST_SUITE_P(PathRules, NormalizedPath, testing::ValuesIn(normalRows), RowName());

TEST(PathRules, relativePathIsMadeAbsolute) {
    const std::filesystem::path normal = normalizedPath("a/../b");
    EXPECT_TRUE(normal.is_absolute());
    // The step "a/.." cancels out by text, although no directory "a" is made.
    EXPECT_EQ(normal, std::filesystem::current_path() / "b");
}

struct WithinRow {
    const char* name;
    std::filesystem::path path;
    std::filesystem::path root;
    bool isWithin;
};
void PrintTo(const WithinRow& row, std::ostream* out) {
    *out << row.name;
}

// A plain prefix test would fail here: "/tmp/ab" begins with "/tmp/a" but has another second
// component. The dot-dot rows need the path normalized before it is compared: "/tmp/a/../b" is
// "/tmp/b", outside "/tmp/a".
const auto withinRows = std::to_array<WithinRow>({
#ifdef _WIN32
    {"below a drive", L"C:\\Games\\Panels", L"C:\\", true},
    {"the root itself", L"C:\\Games", L"C:\\Games\\", true},
    {"other drive", L"D:\\Games", L"C:\\", false},
    {"longer name", L"C:\\Games2\\x", L"C:\\Games", false},
    {"case differs", L"c:\\games\\panels", L"C:\\Games", true},
    {"case of a letter beyond ASCII differs", L"C:\\\u00C9t\u00E9\\x", L"C:\\\u00E9T\u00C9", true},
    {"slashes differ", L"C:/Games/Panels", L"C:\\Games", true},
    {"dot-dot leaves the root", L"C:\\Games\\..\\Other", L"C:\\Games", false},
    {"below a share", L"\\\\server\\share\\panels", L"\\\\server\\share", true},
    {"other share", L"\\\\server\\other\\panels", L"\\\\server\\share", false},
#else
    {"below the root", "/tmp/a/b", "/", true},
    {"the root itself", "/tmp/a", "/tmp/a/", true},
    {"longer name", "/tmp/ab", "/tmp/a", false},
    {"case differs", "/tmp/A/b", "/tmp/a", false},
    {"dot-dot leaves the root", "/tmp/a/../b", "/tmp/a", false},
#endif
});

class IsWithin : public testing::TestWithParam<WithinRow> {};

TEST_P(IsWithin, comparesWholeComponents) {
    EXPECT_EQ(isWithin(GetParam().path, GetParam().root), GetParam().isWithin);
}

INSTANTIATE_TEST_SUITE_P(PathRules, IsWithin, testing::ValuesIn(withinRows), RowName());

} // namespace
