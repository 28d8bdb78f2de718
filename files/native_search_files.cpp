#include "native_search_files.h"

#include "files/native_file.h"

#include <utility>

namespace vellicor {

NativeSearchFiles::NativeSearchFiles(std::filesystem::path workingDirectory)
    : workingDirectory_(std::move(workingDirectory)) {}

std::error_code NativeSearchFiles::readInput(const std::filesystem::path& path, std::size_t limit,
                                             std::string& content) {
    content.clear();
    InputFile input;
    if (const std::error_code error = input.open(path)) {
        return error;
    }
    std::string buffer(limit, '\0');
    std::error_code error;
    buffer.resize(input.read(buffer.data(), buffer.size(), error));
    if (error) {
        return error;
    }
    content = std::move(buffer);
    return {};
}

std::error_code NativeSearchFiles::replaceResults(std::string_view fileName,
                                                  std::string_view bytes) {
    ReplacementFile file;
    if (const std::error_code error = file.create(workingDirectory_ / fileName)) {
        return error;
    }
    if (const std::error_code error = file.write(bytes)) {
        return error;
    }
    return file.commit();
}

} // namespace vellicor
