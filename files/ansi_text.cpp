#include "ansi_text.h"

#include <array>

#ifdef _WIN32
#include <climits>
#include <windows.h>
#endif

namespace vellicor {

namespace {

// 0x80 to 0x9F; every other byte of Windows-1252 equals its Latin-1 code point.
// The undefined five keep their own value, as Windows itself decodes them.
constexpr std::array<char16_t, 32> windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

} // namespace

void windows1252ToUtf16(std::string_view bytes, char16_t* out) {
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        *out++ = (value >= 0x80 && value <= 0x9F) ? windows1252High[value - 0x80]
                                                  : static_cast<char16_t>(value);
    }
}

std::u16string ansiToUtf16(std::string_view bytes) {
#ifdef _WIN32
    if (bytes.empty()) {
        return {};
    }
    // MultiByteToWideChar takes an int length; the texts shown here are far shorter.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        bytes = bytes.substr(0, INT_MAX);
    }
    const int length = static_cast<int>(bytes.size());
    const int needed = MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
    if (needed > 0) {
        std::u16string text(static_cast<std::size_t>(needed), u'\0');
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), length,
                            reinterpret_cast<wchar_t*>(text.data()), needed);
        return text;
    }
#endif
    // A UTF-8 system has no 8-bit code page; panel files come from Windows.
    std::u16string text(bytes.size(), u'\0');
    windows1252ToUtf16(bytes, text.data());
    return text;
}

} // namespace vellicor
