/*
 * Turns the system's error texts into UTF-8. On Windows the text goes from the ANSI code page
 * through UTF-16. Elsewhere iconv converts it from the locale's codeset, unless that is already
 * UTF-8 or has no converter; then the bytes are only checked and the invalid ones replaced.
 */
#include "error_reason.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#endif

namespace vellicor {

namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

#ifndef _WIN32
bool isUtf8Codeset(const char* codeset) {
    return std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0;
}

// Keeps the valid UTF-8 sequences of text, each other byte replaced.
std::string validUtf8(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = 0;
        if (lead < 0x80) {
            // Lead bytes 0xC0, 0xC1 and those above 0xF4 match no branch, nor does a stray
            // continuation byte; length stays 0, which marks them invalid.
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
        }
        // The bounds check comes first, so the loop never reads past the end: 0xE2 as the last
        // byte needs three bytes and fails here.
        bool valid = length > 0 && at + length <= text.size();
        for (std::size_t next = 1; valid && next < length; ++next) {
            valid = (static_cast<unsigned char>(text[at + next]) & 0xC0) == 0x80;
        }
        if (valid && length == 3) {
            const auto second = static_cast<unsigned char>(text[at + 1]);
            // Refuses overlong forms after 0xE0 and surrogates after 0xED: ED A0 80 would be
            // U+D800.
            valid = !(lead == 0xE0 && second < 0xA0) && !(lead == 0xED && second >= 0xA0);
        } else if (valid && length == 4) {
            const auto second = static_cast<unsigned char>(text[at + 1]);
            // Refuses overlong forms after 0xF0 and, after 0xF4, values past U+10FFFF.
            valid = !(lead == 0xF0 && second < 0x90) && !(lead == 0xF4 && second >= 0x90);
        }
        if (valid) {
            result.append(text, at, length);
            at += length;
        } else {
            result += replacementCharacter;
            // Steps over one byte only, so a valid character right after a broken lead survives:
            // E2 41 gives U+FFFD and "A".
            ++at;
        }
    }
    return result;
}
#endif

} // namespace

std::string localeTextToUtf8(const std::string& text) {
#ifdef _WIN32
    if (text.empty()) {
        return {};
    }
    const int length = static_cast<int>(text.size());
    const int wide = MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
    if (wide <= 0) {
        return text;
    }
    std::wstring utf16(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), length, utf16.data(), wide);
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), wide, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), wide, result.data(), bytes, nullptr, nullptr);
    return result;
#else
    const char* codeset = ::nl_langinfo(CODESET);
    if (codeset == nullptr || isUtf8Codeset(codeset)) {
        return validUtf8(text);
    }
    iconv_t converter = ::iconv_open("UTF-8", codeset);
    // iconv_open fails with (iconv_t)-1, not a null pointer.
    if (reinterpret_cast<std::intptr_t>(converter) == -1) {
        return validUtf8(text);
    }
    std::string result;
    // iconv takes a pointer to non-const text, so it walks over a copy.
    std::string input = text;
    char* in = input.data();
    std::size_t inLeft = input.size();
    // Every byte of an 8-bit code page takes at most 3 bytes in UTF-8, a replacement too.
    std::string buffer(4 * input.size() + 4, '\0');
    while (inLeft > 0) {
        char* out = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t converted = ::iconv(converter, &in, &inLeft, &out, &outLeft);
        // Keeps what was converted before iconv stopped; this must come before the error is
        // handled, or text ahead of a bad byte would be lost.
        result.append(buffer.data(), buffer.size() - outLeft);
        if (converted == static_cast<std::size_t>(-1)) {
            // The buffer was full: in and inLeft already stand past the converted part, and the
            // next round starts with an empty buffer.
            if (errno == E2BIG) {
                continue;
            }
            // Not text in that encoding: shown, not dropped.
            result += replacementCharacter;
            ++in;
            --inLeft;
        }
    }
    ::iconv_close(converter);
    return result;
#endif
}

std::string errorReason(const std::error_code& error) {
    return localeTextToUtf8(error.message());
}

} // namespace vellicor
