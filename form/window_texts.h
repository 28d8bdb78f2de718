#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace vellicor {

class NameRules;
class WorkingDirectory;

// Bytes in the system's 8-bit code page as UTF-8: the ANSI code page on Windows,
// elsewhere Windows-1252, in which panel files are written. Every byte gives one
// character or more; nothing is dropped, a NUL does not end the text, and line ends
// stay as they are.
//   codePageToUtf8("caf\xe9 \x80") == "café €"
[[nodiscard]] std::string codePageToUtf8(std::string_view bytes);

// What the results box shows for the result bytes: decoded from the code page, with
// CR LF (and a CR or LF alone) as "\n".
//   resultsText(" a\r\nb,") == " a\nb,"
[[nodiscard]] std::string resultsText(std::string_view resultBytes);

// What the help box shows for the bytes of a help file: decoded and with line breaks
// as resultsText gives them; every character that is not text (NUL and the other
// controls but tab and line breaks, and the bytes the code page leaves undefined) as
// U+FFFD, so none is invisible; a line longer than helpLineLimit characters in
// pieces of that length, each a line of its own (a box lays a line out whole, and a
// line with nowhere to wrap costs time by the square of its length).
//   readableHelpText("a\0b\r\n") == "a\uFFFDb\n"
inline constexpr std::size_t helpLineLimit = 1024;
[[nodiscard]] std::string readableHelpText(std::string_view bytes);

// The most of Help.ned that is shown.
inline constexpr std::size_t helpFileLimit = std::size_t{1} << 20;

struct HelpText {
    std::string text;
    // False when the file could not be read: the text then says why, and the next
    // opening tries again.
    bool isRead;
};

// What the help window shows: Help.ned of the working directory or, when the working
// directory holds none, the copy in installedDirectory (empty: none). Only a regular
// file is read, without waiting, and only its first helpFileLimit bytes: a longer
// file is shown cut, with a line that says so.
[[nodiscard]] HelpText helpText(const WorkingDirectory& workingDirectory,
                                const std::filesystem::path& installedDirectory,
                                const NameRules& rules);

// The about window's notice for a version: "Vellicor, version 1.0.0\n\nFinds ...".
[[nodiscard]] std::string aboutNotice(std::string_view version);

} // namespace vellicor
