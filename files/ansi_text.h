#pragma once

#include <string>
#include <string_view>

namespace vellicor {

// Decodes bytes from the system's 8-bit code page into UTF-16: the ANSI code page on
// Windows, elsewhere Windows-1252, in which panel files are written. Every byte gives
// one character or more; nothing is dropped, and a NUL does not end the text.
//   ansiToUtf16("caf\xe9 \x80") == u"café €"   (Windows-1252, or Windows in code page 1252)
[[nodiscard]] std::u16string ansiToUtf16(std::string_view bytes);

// Decodes bytes from Windows-1252 on every system into out, which has room for one
// character per byte. The five bytes that Windows-1252 leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) become the C1 controls of the same value, as Windows decodes them.
void windows1252ToUtf16(std::string_view bytes, char16_t* out);

} // namespace vellicor
