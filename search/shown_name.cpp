#include "shown_name.h"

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

void appendVisibleSign(std::string& text, char32_t control) {
    if (control < 0x20) {
        appendUtf8(text, U'\u2400' + control);
        return;
    }
    if (control == 0x7F) {
        appendUtf8(text, U'\u2421');
        return;
    }
    static constexpr std::string_view digits = "0123456789ABCDEF";
    appendUtf8(text, U'\u27E8');
    text += "U+";
    const auto value = static_cast<std::uint32_t>(control);
    for (unsigned shift = 12;; shift -= 4) {
        text += digits[(value >> shift) & 0xFU];
        if (shift == 0) {
            break;
        }
    }
    appendUtf8(text, U'\u27E9');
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

bool isActingControl(char32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F) || codePoint == 0x061C ||
           codePoint == 0x200E || codePoint == 0x200F ||
           (codePoint >= 0x2028 && codePoint <= 0x202E) ||
           (codePoint >= 0x2066 && codePoint <= 0x2069);
}

std::string withVisibleControls(std::string_view name) {
    std::string shown;
    shown.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        const auto [codePoint, length] = decodeAt(name, at);
        if (isActingControl(codePoint)) {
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
