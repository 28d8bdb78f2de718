/*
 * Turns code-page bytes into UTF-8 for display and composes the help and about texts. Bytes are
 * first decoded to UTF-16; results and help text then pass through one shared walk that unites
 * line breaks and surrogate pairs, and each code point is appended as UTF-8. Help is also read
 * from disk, bounded in size, cleaned of control characters and broken into lines of limited
 * length. The functions share no state, so they can be called in any order.
 */
#include "window_texts.h"

#include "files/ansi_text.h"
#include "files/error_reason.h"
#include "files/native_file.h"
#include "files/working_directory.h"
#include "form/name_rules.h"
#include "search/shown_name.h"
#include "search/texts.h"

#include <memory>
#include <system_error>

namespace vellicor {

namespace {

// Picks the sequence length by range, then puts six bits in each trailing byte: 0x20AC gives E2 82
// AC. Surrogates are not checked here, so callers replace them first.
void appendUtf8(char32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The code page's text as code points, each line break as one "\n".
template <typename Each> void forEachCharacter(std::string_view bytes, Each each) {
    const std::u16string units = ansiToUtf16(bytes);
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t code = units[i];
        if (code == u'\r') {
            // A CR LF pair is consumed as one break, while a lone CR still counts as one:
            // "a\r\n\rb" yields two.
            if (i + 1 < units.size() && units[i + 1] == u'\n') {
                ++i;
            }
            code = U'\n';
        } else if (code >= 0xD800 && code <= 0xDBFF && i + 1 < units.size() &&
                   units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            // A half without its partner has no valid UTF-8 form, so the replacement character
            // stands in.
            code = 0xFFFD;
        }
        each(code);
    }
}

} // namespace

// Unlike resultsText, this keeps CR and LF exactly as they come.
std::string codePageToUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (const char16_t unit : ansiToUtf16(bytes)) {
        // The code pages decode to the Basic Multilingual Plane only.
        appendUtf8(unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit, text);
    }
    return text;
}

std::string resultsText(std::string_view resultBytes) {
    std::string text;
    text.reserve(resultBytes.size());
    forEachCharacter(resultBytes, [&text](char32_t code) { appendUtf8(code, text); });
    return text;
}

std::string readableHelpText(std::string_view bytes) {
    std::string text;
    // Leaves room for one inserted break per full line; characters outside ASCII may still make
    // the string grow.
    text.reserve(bytes.size() + bytes.size() / helpLineLimit);
    std::size_t lineLength = 0;
    forEachCharacter(bytes, [&](char32_t code) {
        if (code == U'\n') {
            lineLength = 0;
            text += '\n';
            return;
        }
        // Line feeds have already returned above, so only other control characters are replaced;
        // tabs stay.
        if ((code < 0x20 && code != U'\t') || (code >= 0x7F && code <= 0x9F)) {
            code = 0xFFFD;
        }
        // Breaking before the next character, not after the last, means a line of exactly
        // helpLineLimit code points gains no extra break.
        if (lineLength >= helpLineLimit) {
            text += '\n';
            lineLength = 0;
        }
        ++lineLength;
        appendUtf8(code, text);
    });
    return text;
}

// On failure the returned text is the message to show and isRead is false, which makes
// mnuHelp_Click read again at the next opening.
HelpText helpText(const WorkingDirectory& workingDirectory,
                  const std::filesystem::path& installedDirectory, const NameRules& rules) {
    const std::filesystem::path name(texts::helpFileName);
    // The working directory's own file wins, even when it cannot be read; the
    // installed copy only stands in for a file that is not there at all.
    InputFile file;
    std::error_code error = file.open(workingDirectory, name);
    // Stays null unless the second place is tried, so the failure text below names that place only
    // then. The error is then the second attempt's.
    std::unique_ptr<WorkingDirectory> installed;
    if (error == std::errc::no_such_file_or_directory && !installedDirectory.empty()) {
        installed = std::make_unique<WorkingDirectory>(installedDirectory);
        error = file.open(*installed, name);
    }
    // One byte past the bound tells a longer file from one of exactly that length.
    std::string content;
    if (!error) {
        error = readStart(file, helpFileLimit + 1, content);
    }
    file.close();
    if (error) {
        // Both places the file was looked for, so the user knows where to put it.
        std::string text(texts::helpUnreadablePrefix);
        text += isolatedName(rules.decodedPath(workingDirectory.displayPath()));
        if (installed) {
            text += texts::helpPlacesSeparator;
            text += isolatedName(rules.decodedPath(installed->displayPath()));
        }
        text += texts::reasonSeparator;
        text += errorReason(error);
        return {std::move(text), false};
    }
    const bool isCut = content.size() > helpFileLimit;
    if (isCut) {
        // Cutting before conversion makes the limit count file bytes, not UTF-8 bytes; the notice
        // is added afterwards, outside both limits.
        content.resize(helpFileLimit);
    }
    std::string text = readableHelpText(content);
    if (isCut) {
        text += texts::helpCutNotice;
    }
    return {std::move(text), true};
}

// The version goes in unconverted between the two fixed texts.
std::string aboutNotice(std::string_view version) {
    std::string notice(texts::aboutVersionPrefix);
    notice += version;
    notice += texts::aboutNoticeBody;
    return notice;
}

} // namespace vellicor
