#include "directory_reader.h"

#ifdef _WIN32
#include "files/windows_files.h"

#include <windows.h>
#else
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace vellicor {

namespace {

// A listing past what a NameList holds fails as a whole rather than show a part.
std::error_code tooLarge() {
    return std::make_error_code(std::errc::value_too_large);
}

} // namespace

#ifdef _WIN32

namespace {

class FindHandle {
public:
    explicit FindHandle(HANDLE handle)
        : handle_(handle) {}
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    ~FindHandle() {
        if (isValid()) {
            FindClose(handle_);
        }
    }
    [[nodiscard]] bool isValid() const { return handle_ != INVALID_HANDLE_VALUE; }
    [[nodiscard]] HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// The rule of the header: a dot name, or the hidden or system attribute.
bool isHidden(const WIN32_FIND_DATAW& entry) {
    return entry.cFileName[0] == L'.' ||
           (entry.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
}

} // namespace

std::error_code readDirectory(const std::filesystem::path& directory, DirectoryContents& contents) {
    contents = {};
    // The listing brings each entry's attributes, so hiding costs no call per entry.
    const std::wstring pattern = windows::extendedPath(directory / L"*");
    WIN32_FIND_DATAW entry{};
    const FindHandle handle(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry,
                                             FindExSearchNameMatch, nullptr,
                                             FIND_FIRST_EX_LARGE_FETCH));
    if (!handle.isValid()) {
        const DWORD code = GetLastError();
        // The root of an empty drive has no entry at all, not even "." and "..".
        return code == ERROR_FILE_NOT_FOUND ? std::error_code() : windows::win32Error(code);
    }
    DirectoryContents found;
    do {
        if (isHidden(entry)) {
            continue;
        }
        const std::wstring_view name = entry.cFileName;
        bool isDirectory = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            // A link counts as what it points to; a broken one is left out.
            std::error_code typeError;
            const std::filesystem::file_status target = std::filesystem::status(
                std::filesystem::path(windows::extendedPath(directory / name)), typeError);
            if (typeError || !(std::filesystem::is_regular_file(target) ||
                               std::filesystem::is_directory(target))) {
                continue;
            }
            isDirectory = std::filesystem::is_directory(target);
        }
        if (!(isDirectory ? found.directories : found.files).add(name)) {
            return tooLarge();
        }
    } while (FindNextFileW(handle.get(), &entry));
    if (const DWORD code = GetLastError(); code != ERROR_NO_MORE_FILES) {
        return windows::win32Error(code);
    }
    contents = std::move(found);
    return {};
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
        if ((type == DT_REG && !found.files.add(entry->d_name)) ||
            (type == DT_DIR && !found.directories.add(entry->d_name))) {
            return tooLarge();
        }
    }
    contents = std::move(found);
    return {};
}

#endif

} // namespace vellicor
