#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace vellicor {

// The files a search touches: the input it reads and the results file it replaces.
// The search itself stays free of any system call; files/ gives the real ones.
class SearchFiles {
public:
    SearchFiles() = default;
    SearchFiles(const SearchFiles&) = delete;
    SearchFiles& operator=(const SearchFiles&) = delete;
    virtual ~SearchFiles() = default;

    // Reads the regular file at path into content, at most limit bytes of it, without
    // ever blocking on a FIFO or device. On failure content is empty.
    [[nodiscard]] virtual std::error_code readInput(const std::filesystem::path& path,
                                                    std::size_t limit, std::string& content) = 0;

    // Replaces the file of that name in the working directory with bytes, as a whole:
    // on failure it is left as it was.
    [[nodiscard]] virtual std::error_code replaceResults(std::string_view fileName,
                                                         std::string_view bytes) = 0;

    // The working directory, as shown in messages.
    [[nodiscard]] virtual std::filesystem::path workingDirectory() const = 0;

    // The reason an error of these files gives, as UTF-8 in the user's language.
    [[nodiscard]] virtual std::string reasonText(const std::error_code& error) const {
        return error.message();
    }
};

} // namespace vellicor
