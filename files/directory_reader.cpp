#include "directory_reader.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace vellicor {

#ifdef _WIN32

namespace {

bool isHidden(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
}

} // namespace

std::error_code readDirectory(const std::filesystem::path& directory, DirectoryContents& contents) {
    contents = {};
    std::error_code error;
    std::filesystem::directory_iterator entry(directory, error);
    DirectoryContents found;
    while (!error && entry != std::filesystem::directory_iterator()) {
        if (!isHidden(entry->path())) {
            // The entry's type comes with the listing; only a link costs a lookup,
            // which follows it. A broken link fails and is left out.
            std::error_code typeError;
            if (entry->is_regular_file(typeError)) {
                found.files.add(entry->path().filename().native());
            } else if (!typeError && entry->is_directory(typeError)) {
                found.directories.add(entry->path().filename().native());
            }
        }
        entry.increment(error);
    }
    if (!error) {
        contents = std::move(found);
    }
    return error;
}

#else

namespace {

class OpenDirectory {
public:
    explicit OpenDirectory(DIR* handle)
        : handle_(handle) {}
    OpenDirectory(const OpenDirectory&) = delete;
    OpenDirectory& operator=(const OpenDirectory&) = delete;
    ~OpenDirectory() {
        if (handle_ != nullptr) {
            ::closedir(handle_);
        }
    }
    [[nodiscard]] DIR* get() const { return handle_; }

private:
    DIR* handle_;
};

} // namespace

std::error_code readDirectory(const std::filesystem::path& directory, DirectoryContents& contents) {
    contents = {};
    const OpenDirectory handle(::opendir(directory.c_str()));
    if (handle.get() == nullptr) {
        return {errno, std::generic_category()};
    }
    DirectoryContents found;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(handle.get());
        if (entry == nullptr) {
            if (errno != 0) {
                return {errno, std::generic_category()};
            }
            break;
        }
        // Hidden, and "." and "..".
        if (entry->d_name[0] == '.') {
            continue;
        }
        // The entry's type comes with the listing; only a link (or a file system
        // that does not report types) costs a stat, which follows the link. A
        // broken link fails and is left out.
        unsigned char type = entry->d_type;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            struct stat status {};
            if (::fstatat(::dirfd(handle.get()), entry->d_name, &status, 0) != 0) {
                continue;
            }
            type = S_ISREG(status.st_mode) ? DT_REG : S_ISDIR(status.st_mode) ? DT_DIR : DT_UNKNOWN;
        }
        if (type == DT_REG) {
            found.files.add(entry->d_name);
        } else if (type == DT_DIR) {
            found.directories.add(entry->d_name);
        }
    }
    contents = std::move(found);
    return {};
}

#endif

} // namespace vellicor
