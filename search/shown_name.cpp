#include "shown_name.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace vellicor {

namespace {

constexpr std::string_view firstStrongIsolate = "\u2068";
constexpr std::string_view popDirectionalIsolate = "\u2069";

void appendUtf8(std::string& text, char32_t codePoint) {
    const auto value = static_cast<std::uint32_t>(codePoint);
    if (value < 0x80U) {
        text += static_cast<char>(value);
    } else if (value < 0x800U) {
        text += static_cast<char>(0xC0U | (value >> 6U));
        text += static_cast<char>(0x80U | (value & 0x3FU));
    } else if (value < 0x10000U) {
        text += static_cast<char>(0xE0U | (value >> 12U));
        text += static_cast<char>(0x80U | ((value >> 6U) & 0x3FU));
        text += static_cast<char>(0x80U | (value & 0x3FU));
    } else {
        text += static_cast<char>(0xF0U | (value >> 18U));
        text += static_cast<char>(0x80U | ((value >> 12U) & 0x3FU));
        text += static_cast<char>(0x80U | ((value >> 6U) & 0x3FU));
        text += static_cast<char>(0x80U | (value & 0x3FU));
    }
}

// Its number, with as many hex digits as it needs and at least four: U+E0009 must not
// read like a tab's U+0009.
void appendVisibleSign(std::string& text, char32_t codePoint) {
    static constexpr std::string_view digits = "0123456789ABCDEF";
    appendUtf8(text, U'\u27E8');
    text += "U+";
    const auto value = static_cast<std::uint32_t>(codePoint);
    unsigned shift = 12;
    while (shift < 28 && (value >> (shift + 4)) != 0) {
        shift += 4;
    }
    for (;; shift -= 4) {
        text += digits[(value >> shift) & 0xFU];
        if (shift == 0) {
            break;
        }
    }
    appendUtf8(text, U'\u27E9');
}

struct CodePointRange {
    char32_t first;
    char32_t last;
};

// Unicode's default-ignorable code points, which a font draws as nothing, and then the
// few others that hide or act.
constexpr std::array<CodePointRange, 21> numberedRanges = {{
    {0x00AD, 0x00AD},   // soft hyphen
    {0x034F, 0x034F},   // combining grapheme joiner
    {0x061C, 0x061C},   // Arabic letter mark
    {0x115F, 0x1160},   // Hangul choseong and jungseong fillers
    {0x17B4, 0x17B5},   // Khmer inherent vowels
    {0x180B, 0x180F},   // Mongolian free variation selectors and vowel separator
    {0x200B, 0x200F},   // zero width space, non-joiner, joiner; left-to-right, right-to-left mark
    {0x202A, 0x202E},   // bidirectional embeddings and overrides
    {0x2060, 0x206F},   // word joiner, invisible operators, isolates, deprecated format controls
    {0x3164, 0x3164},   // Hangul filler
    {0xFE00, 0xFE0F},   // variation selectors
    {0xFEFF, 0xFEFF},   // zero width no-break space (byte order mark)
    {0xFFA0, 0xFFA0},   // halfwidth Hangul filler
    {0xFFF0, 0xFFF8},   // unassigned, reserved as ignorable
    {0x1BCA0, 0x1BCA3}, // shorthand format controls
    {0x1D173, 0x1D17A}, // musical symbol format controls
    {0xE0000, 0xE0FFF}, // tags, variation selectors supplement and reserved
    {0x2028, 0x2029},   // line and paragraph separators
    {0xFFF9, 0xFFFB},   // interlinear annotation controls
    {0x0000, 0x001F},   // C0 controls
    {0x007F, 0x009F},   // DEL and the C1 controls
}};

// Kept as they are: names in Persian and Indic scripts need the joiners, emoji and many
// scripts the variation selectors. Names that differ only by them look alike.
constexpr std::array<CodePointRange, 5> keptAsTheyAre = {{
    {0x180B, 0x180D},
    {0x180F, 0x180F},
    {0x200C, 0x200D},
    {0xFE00, 0xFE0F},
    {0xE0100, 0xE01EF},
}};

bool isIn(const auto& ranges, char32_t codePoint) {
    return std::any_of(ranges.begin(), ranges.end(), [codePoint](const CodePointRange& range) {
        return codePoint >= range.first && codePoint <= range.last;
    });
}

// The code point that starts at text[at] and its length in bytes; a byte that does not
// start a well-formed sequence comes back as itself, one byte long, and is no control.
std::pair<char32_t, std::size_t> decodeAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80U) {
        return {lead, 1};
    }
    if ((lead & 0xE0U) == 0xC0U) {
        length = 2;
        value = lead & 0x1FU;
    } else if ((lead & 0xF0U) == 0xE0U) {
        length = 3;
        value = lead & 0x0FU;
    } else if ((lead & 0xF8U) == 0xF0U) {
        length = 4;
        value = lead & 0x07U;
    } else {
        return {U'\uFFFD', 1};
    }
    if (at + length > text.size()) {
        return {U'\uFFFD', 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0U) != 0x80U) {
            return {U'\uFFFD', 1};
        }
        value = (value << 6U) | (next & 0x3FU);
    }
    return {value, length};
}

} // namespace

bool isShownByNumber(char32_t codePoint) {
    // Most of every name is printable ASCII.
    if (codePoint >= 0x20 && codePoint < 0x7F) {
        return false;
    }
    return isIn(numberedRanges, codePoint) && !isIn(keptAsTheyAre, codePoint);
}

std::string withVisibleControls(std::string_view name) {
    std::string shown;
    shown.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        const auto [codePoint, length] = decodeAt(name, at);
        if (isShownByNumber(codePoint)) {
            appendVisibleSign(shown, codePoint);
        } else {
            shown.append(name.substr(at, length));
        }
        at += length;
    }
    return shown;
}

std::string isolatedName(std::string_view name) {
    std::string shown(firstStrongIsolate);
    shown += withVisibleControls(name);
    shown += popDirectionalIsolate;
    return shown;
}

} // namespace vellicor
