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

// Adds a name of one kind to the listing, and tells the watcher of that kind's names
// each time namesPerCall more have come. False when the listing is full.
class Kind {
public:
    Kind(NameList& names, ListingWatcher* watcher, bool isDirectories)
        : names_(names)
        , watcher_(watcher)
        , isDirectories_(isDirectories) {}

    bool add(NameList::View name) {
        if (!names_.add(name)) {
            return false;
        }
        if (watcher_ != nullptr && names_.size() - told_ == watcher_->namesPerCall()) {
            const std::size_t from = told_;
            told_ = names_.size();
            if (isDirectories_) {
                watcher_->directoriesRead(names_, from);
            } else {
                watcher_->filesRead(names_, from);
            }
        }
        return true;
    }

private:
    NameList& names_;
    ListingWatcher* watcher_;
    bool isDirectories_;
    std::size_t told_ = 0;
};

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

// The entries of directory, each kept in found as the header says.
std::error_code listInto(const std::filesystem::path& directory, DirectoryContents& found,
                         ListingWatcher* watcher) {
    Kind files(found.files, watcher, false);
    Kind directories(found.directories, watcher, true);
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
        if (!(isDirectory ? directories : files).add(name)) {
            return tooLarge();
        }
    } while (FindNextFileW(handle.get(), &entry));
    if (const DWORD code = GetLastError(); code != ERROR_NO_MORE_FILES) {
        return windows::win32Error(code);
    }
    return {};
}

// Wine keeps every name of a listing whose search has ended (about 110 bytes a name,
// in its own heap) until the process's next directory query, which frees them. So
// once a listing has ended, one of its names is looked up: a query that Wine answers
// with one stat, and Windows from the directory's index, and that lets those names go
// now rather than at the next listing.
void letGoOfListing(const std::filesystem::path& directory, const DirectoryContents& found) {
    const NameList& names = found.files.empty() ? found.directories : found.files;
    if (names.empty()) {
        return;
    }
    const std::wstring name = windows::extendedPath(directory / names[names.size() - 1]);
    WIN32_FIND_DATAW entry{};
    const FindHandle handle(
        FindFirstFileExW(name.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0));
}

} // namespace

std::error_code readDirectory(const std::filesystem::path& directory, DirectoryContents& contents,
                              ListingWatcher* watcher) {
    contents = {};
    DirectoryContents found;
    const std::error_code error = listInto(directory, found, watcher);
    letGoOfListing(directory, found);
    if (error) {
        return error;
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

std::error_code readDirectory(const std::filesystem::path& directory, DirectoryContents& contents,
                              ListingWatcher* watcher) {
    contents = {};
    const OpenDirectory handle(::opendir(directory.c_str()));
    if (handle.get() == nullptr) {
        return {errno, std::generic_category()};
    }
    DirectoryContents found;
    Kind files(found.files, watcher, false);
    Kind directories(found.directories, watcher, true);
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
        if ((type == DT_REG && !files.add(entry->d_name)) ||
            (type == DT_DIR && !directories.add(entry->d_name))) {
            return tooLarge();
        }
    }
    contents = std::move(found);
    return {};
}

#endif

} // namespace vellicor
