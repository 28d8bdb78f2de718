#pragma once

#include <string>
#include <string_view>
#include <windows.h>

namespace vellicor::win32 {

// The form's texts are UTF-8; Windows' wide calls take UTF-16.
//   widen("Caf\xc3\xa9") == L"Café"
[[nodiscard]] std::wstring widen(std::string_view utf8);
// The same into wide, whose storage serves again: no allocation once it is large
// enough.
void widenInto(std::string_view utf8, std::wstring& wide);
//   narrow(L"Café") == "Caf\xc3\xa9"
[[nodiscard]] std::string narrow(std::wstring_view utf16);

// A window's text, for reading back what a control shows.
[[nodiscard]] std::wstring windowText(HWND window);

} // namespace vellicor::win32
