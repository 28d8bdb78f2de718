#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vellicor {

enum class Answer { Yes, No };

// What the search command needs from the windows. Texts are UTF-8; the result
// text is the scanner's raw bytes, in the 8-bit code page of the searched file.
class SearchHost {
public:
    virtual ~SearchHost() = default;

    // Name of the file list's selected entry, without directory; empty when
    // nothing is selected. In the system's own file-name encoding.
    [[nodiscard]] virtual std::filesystem::path selectedFileName() const = 0;
    // The directory the file list shows.
    [[nodiscard]] virtual std::filesystem::path fileListDirectory() const = 0;

    virtual void setStatus(std::string_view text) = 0;

    // Modal boxes; each returns when the user closes it.
    virtual void showInformation(std::string_view text, std::string_view title) = 0; // OK
    virtual Answer askWarning(std::string_view text,
                              std::string_view title) = 0;                       // Yes (default)/No
    virtual void showWarning(std::string_view text, std::string_view title) = 0; // exclamation, OK
    virtual void showError(std::string_view text, std::string_view title) = 0;   // critical, OK

    virtual void setResultsText(std::string_view resultBytes) = 0;
    // Disables the main window, then shows the results window.
    virtual void showResults() = 0;
};

} // namespace vellicor
