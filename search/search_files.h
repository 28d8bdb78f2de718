#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace vellicor {

// Why replacing a file failed, and what the failure left; no reason means success.
struct ReplaceError {
    ReplaceError() = default;
    // A failure that left the file as it was; implicit, as a plain error code reads.
    ReplaceError(std::error_code reason)
        : reason(reason) {}

    std::error_code reason;
    // Where the name leads, when it is a symbolic link and the failure came at what it
    // leads to, as the links name it; empty otherwise.
    std::filesystem::path leadsTo;
    // The old file was being written over in place when the failure came, so it may
    // now hold part of the new bytes.
    bool mayBeDamaged = false;

    explicit operator bool() const { return static_cast<bool>(reason); }
};

// The files a search touches: the input it reads and the results file it replaces.
// The search itself stays free of any system call; files/ gives the real ones.
class SearchFiles {
public:
    SearchFiles() = default;
    SearchFiles(const SearchFiles&) = delete;
    SearchFiles& operator=(const SearchFiles&) = delete;
    virtual ~SearchFiles() = default;

    // Reads the regular file directory / name into buffer, at most buffer.size() bytes
    // of it, without ever blocking on a FIFO or device; size is the count read, 0 on
    // failure. The buffer may come uninitialized: a search need not clear 32 KB first.
    // The two come apart so that no path need be built of them where a string does.
    [[nodiscard]] virtual std::error_code readInput(const std::filesystem::path& directory,
                                                    const std::filesystem::path& name,
                                                    std::span<char> buffer, std::size_t& size) = 0;

    // Replaces the file of that name in the working directory with bytes, as a whole:
    // on failure it is left as it was, unless the error says it may be damaged.
    [[nodiscard]] virtual ReplaceError replaceResults(std::string_view fileName,
                                                      std::string_view bytes) = 0;

    // The working directory, as shown in messages.
    [[nodiscard]] virtual std::filesystem::path workingDirectory() const = 0;

    // The reason an error of these files gives, as UTF-8 in the user's language.
    [[nodiscard]] virtual std::string reasonText(const std::error_code& error) const {
        return error.message();
    }
};

} // namespace vellicor
