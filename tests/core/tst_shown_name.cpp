// How a name from outside stands in the program's texts, byte for byte: what hides or
// acts shown by its number, everything else (bytes that are not UTF-8 included)
// unchanged.
#include "search/shown_name.h"
#include "table.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The two texts are std::string rather than char pointers because a row may hold a zero byte, as
// the NUL row does with its explicit length of 3; a pointer would end at it.
struct ShownRow {
    const char* name;
    std::string given;
    std::string shown;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// ShownRow; without it a failing row would be printed as raw bytes.
void PrintTo(const ShownRow& row, std::ostream* out) {
    *out << row.name;
}

// The escapes in these narrow literals must come out as UTF-8, so the execution character set has
// to be UTF-8. U+27E8 and U+27E9 are the brackets around a number: a newline between a and b gives
// a, the bracketed U+000A, then b. A lone 0xE9 byte passes unchanged, and a newline right after a
// cut sequence is still replaced.
const std::vector<ShownRow> shownRows = {
    {"plain", "panel.cfg", "panel.cfg"},
    {"markup stays as it is", "<b>x</b>", "<b>x</b>"},
    {"newline and tab", "a\nb\tc", "a\u27E8U+000A\u27E9b\u27E8U+0009\u27E9c"},
    {"NUL", std::string("a\0b", 3), "a\u27E8U+0000\u27E9b"},
    {"escape", "\x1B[31m", "\u27E8U+001B\u27E9[31m"},
    {"delete", "a\x7F", "a\u27E8U+007F\u27E9"},
    {"C1 control", "a\u0085b", "a\u27E8U+0085\u27E9b"},
    {"right-to-left override", "\u202Eevil", "\u27E8U+202E\u27E9evil"},
    {"isolates of its own", "\u2066a\u2069", "\u27E8U+2066\u27E9a\u27E8U+2069\u27E9"},
    {"letter marks", "\u200E\u200F\u061C",
     "\u27E8U+200E\u27E9\u27E8U+200F\u27E9\u27E8U+061C\u27E9"},
    {"line separator", "a\u2028b", "a\u27E8U+2028\u27E9b"},
    {"Hebrew and emoji pass", "\u05E9\u05DC\u05D5\u05DD \U0001F600",
     "\u05E9\u05DC\u05D5\u05DD \U0001F600"},
    {"bytes that are not UTF-8 pass", "caf\xE9\xFF\xC2", "caf\xE9\xFF\xC2"},
    {"a control after a cut sequence", "\xE2\x80\n", "\xE2\x80\u27E8U+000A\u27E9"},
    {"zero width space", "pan\u200Bel.cfg", "pan\u27E8U+200B\u27E9el.cfg"},
    {"soft hyphen and word joiner", "a\u00ADb\u2060c", "a\u27E8U+00AD\u27E9b\u27E8U+2060\u27E9c"},
    {"byte order mark", "\uFEFFpanel.cfg", "\u27E8U+FEFF\u27E9panel.cfg"},
    {"a tag character has all five digits", "a\U000E0009", "a\u27E8U+E0009\u27E9"},
    {"a musical format control", "\U0001D173", "\u27E8U+1D173\u27E9"},
    {"Hangul filler", "\u3164", "\u27E8U+3164\u27E9"},
    {"Persian with a zero width non-joiner passes", "\u0645\u06CC\u200C\u062E\u0648\u0627\u0645",
     "\u0645\u06CC\u200C\u062E\u0648\u0627\u0645"},
    {"an emoji sequence with joiner and variation selector passes",
     "\U0001F469\u200D\U0001F4BB \u2764\uFE0F", "\U0001F469\u200D\U0001F4BB \u2764\uFE0F"},
    {"a supplementary variation selector passes", "\u8FBB\U000E0100", "\u8FBB\U000E0100"},
};

class ShownName : public testing::TestWithParam<ShownRow> {};

} // namespace

TEST_P(ShownName, ControlsVisible) {
    EXPECT_EQ(vellicor::withVisibleControls(GetParam().given), GetParam().shown);
}

// U+2068 before the name and U+2069 after it keep the direction of the name's letters from
// reordering the text around it. A U+2069 inside the name is already shown by number, so in the
// row with isolates of its own the name cannot end the wrapper early.
TEST_P(ShownName, IsolatedInsideText) {
    EXPECT_EQ(vellicor::isolatedName(GetParam().given), "\u2068" + GetParam().shown + "\u2069");
}

INSTANTIATE_TEST_SUITE_P(Names, ShownName, testing::ValuesIn(shownRows), vellicor::test::RowName());

namespace {

// The edges of every range the rule names, each with its neighbours outside.
struct CodePointRow {
    const char* name;
    char32_t codePoint;
    bool byNumber;
};

void PrintTo(const CodePointRow& row, std::ostream* out) {
    *out << row.name;
}

// Values on both sides of a boundary catch a range that is one too long or too short. Some ranges
// have holes: U+200C and U+200D pass between U+200B and U+200E, and the variation selectors
// U+E0100 to U+E01EF pass inside a block whose ends, U+E0000 and U+E0FFF, are shown by number.
const std::vector<CodePointRow> codePointRows = {
    {"NUL", 0x0000, true},
    {"unit separator", 0x001F, true},
    {"space", 0x0020, false},
    {"tilde", 0x007E, false},
    {"DEL", 0x007F, true},
    {"last C1 control", 0x009F, true},
    {"no-break space", 0x00A0, false},
    {"not sign", 0x00AC, false},
    {"soft hyphen", 0x00AD, true},
    {"registered sign", 0x00AE, false},
    {"before combining grapheme joiner", 0x034E, false},
    {"combining grapheme joiner", 0x034F, true},
    {"after combining grapheme joiner", 0x0350, false},
    {"Arabic letter mark", 0x061C, true},
    {"before Hangul choseong filler", 0x115E, false},
    {"Hangul choseong filler", 0x115F, true},
    {"Hangul jungseong filler", 0x1160, true},
    {"after Hangul jungseong filler", 0x1161, false},
    {"before Khmer inherent vowels", 0x17B3, false},
    {"Khmer inherent vowel aq", 0x17B4, true},
    {"Khmer inherent vowel aa", 0x17B5, true},
    {"after Khmer inherent vowels", 0x17B6, false},
    {"Mongolian free variation selector one", 0x180B, false},
    {"Mongolian free variation selector three", 0x180D, false},
    {"Mongolian vowel separator", 0x180E, true},
    {"Mongolian free variation selector four", 0x180F, false},
    {"hair space", 0x200A, false},
    {"zero width space", 0x200B, true},
    {"zero width non-joiner", 0x200C, false},
    {"zero width joiner", 0x200D, false},
    {"left-to-right mark", 0x200E, true},
    {"right-to-left mark", 0x200F, true},
    {"hyphen", 0x2010, false},
    {"hyphenation point", 0x2027, false},
    {"line separator", 0x2028, true},
    {"paragraph separator", 0x2029, true},
    {"left-to-right embedding", 0x202A, true},
    {"right-to-left override", 0x202E, true},
    {"narrow no-break space", 0x202F, false},
    {"medium mathematical space", 0x205F, false},
    {"word joiner", 0x2060, true},
    {"invisible plus", 0x2064, true},
    {"unassigned between the invisible operators and the isolates", 0x2065, true},
    {"left-to-right isolate", 0x2066, true},
    {"inhibit symmetric swapping", 0x206A, true},
    {"nominal digit shapes", 0x206F, true},
    {"superscript zero", 0x2070, false},
    {"before Hangul filler", 0x3163, false},
    {"Hangul filler", 0x3164, true},
    {"after Hangul filler", 0x3165, false},
    {"variation selector 1", 0xFE00, false},
    {"variation selector 16", 0xFE0F, false},
    {"presentation form after the variation selectors", 0xFE10, false},
    {"before the byte order mark", 0xFEFE, false},
    {"zero width no-break space", 0xFEFF, true},
    {"before halfwidth Hangul filler", 0xFF9F, false},
    {"halfwidth Hangul filler", 0xFFA0, true},
    {"after halfwidth Hangul filler", 0xFFA1, false},
    {"before the reserved specials", 0xFFEF, false},
    {"first reserved special", 0xFFF0, true},
    {"last reserved special", 0xFFF8, true},
    {"interlinear annotation anchor", 0xFFF9, true},
    {"interlinear annotation terminator", 0xFFFB, true},
    {"object replacement character", 0xFFFC, false},
    {"replacement character", 0xFFFD, false},
    {"before the shorthand format controls", 0x1BC9F, false},
    {"shorthand format letter overlap", 0x1BCA0, true},
    {"shorthand format up step", 0x1BCA3, true},
    {"after the shorthand format controls", 0x1BCA4, false},
    {"before the musical format controls", 0x1D172, false},
    {"musical symbol begin beam", 0x1D173, true},
    {"musical symbol end phrase", 0x1D17A, true},
    {"after the musical format controls", 0x1D17B, false},
    {"before the tags", 0xDFFFF, false},
    {"first of the tag plane", 0xE0000, true},
    {"language tag", 0xE0001, true},
    {"cancel tag", 0xE007F, true},
    {"reserved after the tags", 0xE0080, true},
    {"variation selector 17", 0xE0100, false},
    {"variation selector 256", 0xE01EF, false},
    {"reserved after the variation selectors", 0xE01F0, true},
    {"last reserved ignorable", 0xE0FFF, true},
    {"after the reserved ignorables", 0xE1000, false},
};

class ShownCodePoint : public testing::TestWithParam<CodePointRow> {};

// Builds the input independently of the code under test, choosing one to four bytes by the size of
// the value. It does not check for surrogates or for values above U+10FFFF, so the table must not
// hold them.
std::string utf8(char32_t codePoint) {
    std::string text;
    const auto value = static_cast<std::uint32_t>(codePoint);
    if (value < 0x80U) {
        // Zero takes this branch too and is appended as a real byte, so the NUL row does give a
        // string with a zero byte in it.
        text += static_cast<char>(value);
    } else if (value < 0x800U) {
        // For U+00AD the top bits are 2 and the low six bits 0x2D, which gives the bytes C2 AD.
        text += static_cast<char>(0xC0U | (value >> 6U));
        text += static_cast<char>(0x80U | (value & 0x3FU));
    } else if (value < 0x10000U) {
        text += static_cast<char>(0xE0U | (value >> 12U));
        text += static_cast<char>(0x80U | ((value >> 6U) & 0x3FU));
        text += static_cast<char>(0x80U | (value & 0x3FU));
    } else {
        // For U+1D173 the four groups of bits are 0, 0x1D, 0x05 and 0x33, which gives the bytes F0
        // 9D 85 B3.
        text += static_cast<char>(0xF0U | (value >> 18U));
        text += static_cast<char>(0x80U | ((value >> 12U) & 0x3FU));
        text += static_cast<char>(0x80U | ((value >> 6U) & 0x3FU));
        text += static_cast<char>(0x80U | (value & 0x3FU));
    }
    return text;
}

} // namespace

TEST_P(ShownCodePoint, ByNumberOrAsItself) {
    const CodePointRow& row = GetParam();
    // The predicate and the replacing function are held to the same row, so the two cannot drift
    // apart unnoticed.
    EXPECT_EQ(vellicor::isShownByNumber(row.codePoint), row.byNumber);
    // Sixteen characters are enough for the prefix, up to eight hexadecimal digits of a 32-bit
    // value and the closing zero.
    std::array<char, 16> number{};
    // The format pads to at least four digits but does not cut longer values: 0 gives U+0000 and
    // 0xE0001 gives U+E0001. The cast gives the variadic call the unsigned int it expects.
    std::snprintf(number.data(), number.size(), "U+%04X", static_cast<unsigned>(row.codePoint));
    // The letters on both sides show that the replacement takes exactly the bytes of the code
    // point and leaves its neighbours.
    const std::string given = "a" + utf8(row.codePoint) + "b";
    EXPECT_EQ(vellicor::withVisibleControls(given),
              row.byNumber ? "a\u27E8" + std::string(number.data()) + "\u27E9b" : given);
}

INSTANTIATE_TEST_SUITE_P(CodePoints, ShownCodePoint, testing::ValuesIn(codePointRows),
                         vellicor::test::RowName());
