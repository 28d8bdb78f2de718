#include "native_search_files.h"

#include "files/error_reason.h"
#include "files/native_file.h"

#include <utility>

namespace vellicor {

NativeSearchFiles::NativeSearchFiles(WorkingDirectory workingDirectory)
    : workingDirectory_(std::move(workingDirectory)) {}

NativeSearchFiles::NativeSearchFiles(const std::filesystem::path& workingDirectory)
    : workingDirectory_(workingDirectory) {}

std::error_code NativeSearchFiles::readInput(const std::filesystem::path& path, std::size_t limit,
                                             std::string& content) {
    content.clear();
    InputFile input;
    if (const std::error_code error = input.open(path)) {
        return error;
    }
    return readStart(input, limit, content);
}

ReplaceError NativeSearchFiles::replaceResults(std::string_view fileName, std::string_view bytes) {
    return replaceFile(workingDirectory_, std::filesystem::path(fileName), bytes);
}

std::string NativeSearchFiles::reasonText(const std::error_code& error) const {
    return errorReason(error);
}

} // namespace vellicor
