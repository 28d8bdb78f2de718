/*
 * Checks the decoding of single-byte text to UTF-16 along two paths: windows1252ToUtf16, which
 * fills a buffer the caller has sized, and ansiToUtf16, which returns a string. One table of byte
 * strings and expected texts drives both parameterised suites, so a row added there tests both.
 * The last test runs all 256 byte values through each path and looks for lost or doubled
 * characters.
 */
#include "files/ansi_text.h"
#include "table.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#endif

using vellicor::ansiToUtf16;
using vellicor::test::RowName;

using namespace std::string_view_literals;

namespace {

// The decoder gets only a pointer to write to, so the string must have its full size first: one
// UTF-16 unit for each byte.
std::u16string windows1252(std::string_view bytes) {
    std::u16string text(bytes.size(), u'?');
    vellicor::windows1252ToUtf16(bytes, text.data());
    return text;
}

struct TextRow {
    const char* name;
    std::string bytes;
    std::u16string text;
};
void PrintTo(const TextRow& row, std::ostream* out) {
    *out << row.name;
}

// The rows with a NUL give their length, as in std::string(" a\0b,", 5), or use the sv suffix; a
// plain literal would end at the NUL and test only " a".
const auto textRows = std::to_array<TextRow>({
    {"empty", "", u""},
    {"ASCII", " abc, de f,", u" abc, de f,"},
    {"CR LF kept", " a\r\nb,", u" a\r\nb,"},
    {"NUL does not end the text", std::string(" a\0b,", 5), std::u16string(u" a\u0000b,"sv)},
    {"NUL first and last", std::string("\0x\0", 3), std::u16string(u"\u0000x\u0000"sv)},
    {"euro, dashes, quotes", "\x80\x96\x97\x93\x94\x91\x92",
     u"\u20AC\u2013\u2014\u201C\u201D\u2018\u2019"},
    {"letters of 0x80-0x9F", "\x8A\x8C\x8E\x9A\x9C\x9E\x9F\x83",
     u"\u0160\u0152\u017D\u0161\u0153\u017E\u0178\u0192"},
    {"signs of 0x80-0x9F", "\x82\x84\x85\x86\x87\x88\x89\x8B\x95\x98\x99\x9B",
     u"\u201A\u201E\u2026\u2020\u2021\u02C6\u2030\u2039\u2022\u02DC\u2122\u203A"},
    {"five undefined bytes as C1 controls", "\x81\x8D\x8F\x90\x9D",
     u"\u0081\u008D\u008F\u0090\u009D"},
    {"upper half as Latin-1", "caf\xE9 \xA0\xA3\xC4\xD6\xDC\xDF\xFF",
     u"caf\u00E9 \u00A0\u00A3\u00C4\u00D6\u00DC\u00DF\u00FF"},
});

class Windows1252 : public testing::TestWithParam<TextRow> {};

TEST_P(Windows1252, decodesEveryByte) {
    EXPECT_EQ(windows1252(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(AnsiText, Windows1252, testing::ValuesIn(textRows), RowName());

// The system's code page: Windows-1252 where there is none (a UTF-8 system); on
// Windows its ANSI code page, which is 1252 under Wine's default locale and on
// Western European and American systems.
class SystemCodePage : public testing::TestWithParam<TextRow> {};

TEST_P(SystemCodePage, decodesAsWindows1252) {
#ifdef _WIN32
    // The expected texts hold for code page 1252, so under another one the row is skipped instead
    // of failing.
    if (GetACP() != 1252) {
        GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not 1252";
    }
#endif
    EXPECT_EQ(ansiToUtf16(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(AnsiText, SystemCodePage, testing::ValuesIn(textRows), RowName());

TEST(AnsiText, everyByteGivesItsOwnCharacter) {
    std::string all;
    for (int value = 0; value < 256; ++value) {
        all.push_back(static_cast<char>(value));
    }
    for (const std::u16string& text : {windows1252(all), ansiToUtf16(all)}) {
        ASSERT_EQ(text.size(), 256U);
        for (std::size_t value = 0; value < 256; ++value) {
            // 0x80 to 0x9F are left out because they need not keep their value: 0x80 gives U+20AC.
            if (value < 0x80 || value >= 0xA0) {
                EXPECT_EQ(text[value], static_cast<char16_t>(value));
            }
            // Searching only behind the position is enough: an equal character before it would
            // have been found at that earlier value.
            EXPECT_EQ(text.find(text[value], value + 1), std::u16string::npos) << value;
        }
    }
}

} // namespace
