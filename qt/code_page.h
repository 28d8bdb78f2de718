#pragma once

#include <QString>

#include <string_view>

namespace vellicor {

// Decodes bytes from the system's 8-bit code page: the ANSI code page on Windows,
// elsewhere Windows-1252, in which panel files are written. Every byte gives one
// character or more; nothing is dropped, and a NUL does not end the text.
// The five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// become the C1 controls of the same value. Line ends are left as they are.
//   decodeCodePage("caf\xe9 \x80") == u"café €"
[[nodiscard]] QString decodeCodePage(std::string_view bytes);

// Decodes bytes from Windows-1252 on every system (see decodeCodePage).
[[nodiscard]] QString decodeWindows1252(std::string_view bytes);

} // namespace vellicor
