/*
 * Converts text between UTF-8 and UTF-16 and reads a window's text, sizing each result before
 * filling it: widen and narrow ask the system for the length first, while widenInto takes an upper
 * bound and trims.
 */
#include "win32/wide_text.h"

#include <climits>
#include <windows.h>

namespace vellicor::win32 {

std::wstring widen(std::string_view utf8) {
    // The call takes an int length and fails on zero, so an empty or longer text gives an empty
    // string.
    if (utf8.empty() || utf8.size() > INT_MAX) {
        return {};
    }
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

void widenInto(std::string_view utf8, std::wstring& wide) {
    if (utf8.empty() || utf8.size() > INT_MAX) {
        wide.clear();
        return;
    }
    // A UTF-8 text never takes fewer bytes than UTF-16 units.
    wide.resize(utf8.size());
    // The five bytes of "Caf\xc3\xa9" get room for five units, of which four are kept.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                           wide.data(), static_cast<int>(wide.size()));
    wide.resize(static_cast<std::size_t>(length > 0 ? length : 0));
}

std::string narrow(std::wstring_view utf16) {
    if (utf16.empty() || utf16.size() > INT_MAX) {
        return {};
    }
    const int size = static_cast<int>(utf16.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}

std::wstring windowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    // GetWindowTextW also writes a NUL: room for it is added here, and the count it returns cuts
    // it off.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

} // namespace vellicor::win32
