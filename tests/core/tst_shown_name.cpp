// How a name from outside stands in the program's texts, byte for byte: controls as
// visible signs, everything else (bytes that are not UTF-8 included) unchanged.
#include "search/shown_name.h"
#include "table.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct ShownRow {
    const char* name;
    std::string given;
    std::string shown;
};

void PrintTo(const ShownRow& row, std::ostream* out) {
    *out << row.name;
}

const std::vector<ShownRow> shownRows = {
    {"plain", "panel.cfg", "panel.cfg"},
    {"markup stays as it is", "<b>x</b>", "<b>x</b>"},
    {"newline and tab", "a\nb\tc", "a\u240Ab\u2409c"},
    {"NUL", std::string("a\0b", 3), "a\u2400b"},
    {"delete", "a\x7F", "a\u2421"},
    {"C1 control", "a\u0085b", "a\u27E8U+0085\u27E9b"},
    {"right-to-left override", "\u202Eevil", "\u27E8U+202E\u27E9evil"},
    {"isolates of its own", "\u2066a\u2069", "\u27E8U+2066\u27E9a\u27E8U+2069\u27E9"},
    {"letter marks", "\u200E\u200F\u061C",
     "\u27E8U+200E\u27E9\u27E8U+200F\u27E9\u27E8U+061C\u27E9"},
    {"line separator", "a\u2028b", "a\u27E8U+2028\u27E9b"},
    {"Hebrew and emoji pass", "\u05E9\u05DC\u05D5\u05DD \U0001F600",
     "\u05E9\u05DC\u05D5\u05DD \U0001F600"},
    {"bytes that are not UTF-8 pass", "caf\xE9\xFF\xC2", "caf\xE9\xFF\xC2"},
    {"a control after a cut sequence", "\xE2\x80\n", "\xE2\x80\u240A"},
};

class ShownName : public testing::TestWithParam<ShownRow> {};

} // namespace

TEST_P(ShownName, ControlsVisible) {
    EXPECT_EQ(vellicor::withVisibleControls(GetParam().given), GetParam().shown);
}

TEST_P(ShownName, IsolatedInsideText) {
    EXPECT_EQ(vellicor::isolatedName(GetParam().given), "\u2068" + GetParam().shown + "\u2069");
}

INSTANTIATE_TEST_SUITE_P(Names, ShownName, testing::ValuesIn(shownRows), vellicor::test::RowName());
