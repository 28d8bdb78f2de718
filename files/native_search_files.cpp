/*
 * Passes the search's file work on to the native file layer and returns failures as values.
 * Results go to the directory held since construction, while input is looked up in the directory
 * each call names.
 */
#include "native_search_files.h"

#include "files/error_reason.h"
#include "files/native_file.h"

#include <utility>

namespace vellicor {

NativeSearchFiles::NativeSearchFiles(WorkingDirectory workingDirectory)
    : workingDirectory_(std::move(workingDirectory)) {}

NativeSearchFiles::NativeSearchFiles(const std::filesystem::path& workingDirectory)
    : workingDirectory_(workingDirectory) {}

std::error_code NativeSearchFiles::readInput(const std::filesystem::path& directory,
                                             const std::filesystem::path& name,
                                             std::span<char> buffer, std::size_t& size) {
    // Cleared before anything can fail, so a caller that gets an error from the open or the read
    // also sees a size of 0.
    size = 0;
    InputFile input;
    if (const std::error_code error = input.openJoined(directory, name)) {
        return error;
    }
    std::error_code error;
    const std::size_t count = input.read(buffer.data(), buffer.size(), error);
    // After a failed read the count is dropped, whatever the buffer holds by then.
    if (!error) {
        size = count;
    }
    return error;
}

ReplaceError NativeSearchFiles::replaceResults(std::string_view fileName, std::string_view bytes) {
    return replaceFile(workingDirectory_, std::filesystem::path(fileName), bytes);
}

std::string NativeSearchFiles::reasonText(const std::error_code& error) const {
    return errorReason(error);
}

} // namespace vellicor
