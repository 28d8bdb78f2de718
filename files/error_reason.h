#pragma once

#include <string>
#include <system_error>

namespace vellicor {

// The reason the error gives, as UTF-8 text in the user's language. The system
// words its reasons in the locale's own encoding (nl_langinfo(CODESET) on POSIX,
// the ANSI code page on Windows), which need not be UTF-8: in fr_FR.ISO-8859-1,
// EROFS gives "Syst\xe8me de fichiers accessible en lecture seulement", returned here
// as "Système de fichiers accessible en lecture seulement". A byte that is not text
// in that encoding becomes U+FFFD.
[[nodiscard]] std::string errorReason(const std::error_code& error);

// The same for text the system gave in the locale's encoding.
[[nodiscard]] std::string localeTextToUtf8(const std::string& text);

} // namespace vellicor
