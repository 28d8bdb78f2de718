#include "directory_reader.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace vellicor {

namespace {

bool isHidden(const std::filesystem::path& path) {
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
#else
    return path.filename().native().starts_with('.');
#endif
}

} // namespace

std::error_code readDirectory(const std::filesystem::path& directory, DirectoryContents& contents) {
    contents = {};
    std::error_code error;
    std::filesystem::directory_iterator entry(directory, error);
    DirectoryContents found;
    while (!error && entry != std::filesystem::directory_iterator()) {
        if (!isHidden(entry->path())) {
            // The entry's type comes with the listing; only a link (or a file system
            // that does not report types) costs a stat, which follows the link. A
            // broken link fails and is left out.
            std::error_code typeError;
            if (entry->is_regular_file(typeError)) {
                found.files.push_back(entry->path().filename());
            } else if (!typeError && entry->is_directory(typeError)) {
                found.directories.push_back(entry->path().filename());
            }
        }
        entry.increment(error);
    }
    if (!error) {
        contents = std::move(found);
    }
    return error;
}

} // namespace vellicor
