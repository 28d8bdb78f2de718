#include "native_file.h"

#include "files/windows_files.h"
#include "files/working_directory.h"

#include <random>
#include <string>
#include <utility>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>

namespace vellicor {

namespace {

class FileErrorCategory : public std::error_category {
public:
    [[nodiscard]] const char* name() const noexcept override { return "vellicor.file"; }
    [[nodiscard]] std::string message(int code) const override {
        switch (static_cast<FileError>(code)) {
        case FileError::notRegularFile:
            return "Not a regular file";
        case FileError::deviceName:
            return "Is a name Windows reserves for a device, not a file";
        case FileError::inUse:
            return "Is in use by another program";
        case FileError::readOnly:
            return "Is read-only";
        case FileError::wouldBlock:
            return "It cannot be read now: reading it would wait for data";
        }
        return "Unknown error";
    }
};

std::error_code lastError() {
    return {errno, std::generic_category()};
}

// A hidden name next to the target, so the rename stays within one file system.
std::string freshName(const std::string& targetName) {
    static std::minstd_rand generator{std::random_device{}()};
    std::string fileName = ".";
    fileName += targetName;
    fileName += '.';
    fileName += std::to_string(generator() % 1000000000U);
    fileName += ".tmp";
    return fileName;
}

#ifdef _WIN32
int closeHandle(int handle) {
    return ::_close(handle);
}
int flushToDisk(int handle) {
    return ::_commit(handle);
}
long long readSome(int handle, char* buffer, std::size_t size) {
    return ::_read(handle, buffer, static_cast<unsigned>(size));
}
long long writeSome(int handle, const char* buffer, std::size_t size) {
    return ::_write(handle, buffer, static_cast<unsigned>(size));
}
#else
int closeHandle(int handle) {
    return ::close(handle);
}
int flushToDisk(int handle) {
    return ::fsync(handle);
}
long long readSome(int handle, char* buffer, std::size_t size) {
    return ::read(handle, buffer, size);
}
long long writeSome(int handle, const char* buffer, std::size_t size) {
    return ::write(handle, buffer, size);
}
int openForReading(int directory, const char* name, std::error_code& error) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer, and reading a file with
    // no data yet must not wait either.
    const int handle = ::openat(directory, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (handle < 0) {
        error = lastError();
    }
    return handle;
}
#endif

std::error_code writeAll(int handle, std::string_view bytes) {
    while (!bytes.empty()) {
        const long long count = writeSome(handle, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return lastError();
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return {};
}

#ifndef _WIN32
// A directory descriptor that closes itself unless it is only borrowed.
class DirectoryHandle {
public:
    DirectoryHandle(int descriptor, bool owned)
        : descriptor_(descriptor)
        , owned_(owned) {}
    DirectoryHandle(const DirectoryHandle&) = delete;
    DirectoryHandle& operator=(const DirectoryHandle&) = delete;
    ~DirectoryHandle() { reset(-1, false); }

    void reset(int descriptor, bool owned) {
        if (owned_ && descriptor_ >= 0) {
            ::close(descriptor_);
        }
        descriptor_ = descriptor;
        owned_ = owned;
    }
    // A descriptor of its own, for a ReplacementFile to take over.
    [[nodiscard]] int duplicate() const { return ::fcntl(descriptor_, F_DUPFD_CLOEXEC, 0); }
    [[nodiscard]] int get() const { return descriptor_; }

private:
    int descriptor_;
    bool owned_;
};

// Where the name leads after following every symbolic link: the directory the final
// entry is in, and its bare name there. exists is false when nothing is there yet.
struct ResolvedTarget {
    std::string name;
    bool exists = false;
    struct stat info {};
};

std::error_code resolveTarget(DirectoryHandle& directory, std::string name,
                              ResolvedTarget& target) {
    // As many links as the system itself follows before it gives up with ELOOP.
    for (int hop = 0; hop < 40; ++hop) {
        if (name.empty() || name == "." || name == ".." || name.ends_with('/')) {
            return std::make_error_code(std::errc::is_a_directory);
        }
        struct stat info {};
        if (::fstatat(directory.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                return lastError();
            }
            target.name = std::move(name);
            target.exists = false;
            return {};
        }
        if (!S_ISLNK(info.st_mode)) {
            target.name = std::move(name);
            target.exists = true;
            target.info = info;
            return {};
        }
        std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        for (;;) {
            const ssize_t length =
                ::readlinkat(directory.get(), name.c_str(), link.data(), link.size());
            if (length < 0) {
                return lastError();
            }
            if (static_cast<std::size_t>(length) < link.size()) {
                link.resize(static_cast<std::size_t>(length));
                break;
            }
            link.resize(link.size() * 2);
        }
        // The link's text is read relative to the link's own directory.
        const std::size_t slash = link.find_last_of('/');
        if (slash != std::string::npos) {
            const std::string parent = slash == 0 ? "/" : link.substr(0, slash);
            const int next =
                ::openat(directory.get(), parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (next < 0) {
                return lastError();
            }
            directory.reset(next, true);
            link.erase(0, slash + 1);
            if (link.empty()) {
                return std::make_error_code(std::errc::is_a_directory);
            }
        }
        name = std::move(link);
    }
    return std::make_error_code(std::errc::too_many_symbolic_link_levels);
}

// The whole record over the file's first bytes in one write, the rest cut off, then
// flushed: the window for a part-written file is no longer than that one write.
std::error_code writeInPlace(int handle, std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::pwrite(handle, bytes.data() + written, bytes.size() - written,
                                       static_cast<off_t>(written));
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return lastError();
        }
        written += static_cast<std::size_t>(count);
    }
    if (::ftruncate(handle, static_cast<off_t>(bytes.size())) != 0 || ::fsync(handle) != 0) {
        return lastError();
    }
    return {};
}

bool mayNotCreateThere(const std::error_code& error) {
    return error == std::errc::permission_denied || error == std::errc::operation_not_permitted;
}
#endif

} // namespace

std::error_code make_error_code(FileError error) {
    static const FileErrorCategory category;
    return {static_cast<int>(error), category};
}

std::error_code InputFile::open(const std::filesystem::path& path) {
    close();
    std::error_code error;
#ifdef _WIN32
    const int handle = windows::openForReading(path, error);
#else
    const int handle = openForReading(AT_FDCWD, path.c_str(), error);
#endif
    return handle < 0 ? error : checkOpened(handle);
}

std::error_code InputFile::open(const WorkingDirectory& directory,
                                const std::filesystem::path& name) {
    close();
    if (const std::error_code error = directory.openError()) {
        return error;
    }
    std::error_code error;
#ifdef _WIN32
    const int handle = windows::openForReading(directory.pathOf(name), error);
#else
    const int handle = openForReading(directory.descriptor(), name.c_str(), error);
#endif
    return handle < 0 ? error : checkOpened(handle);
}

std::error_code InputFile::checkOpened(int handle) {
    handle_ = handle;
    // The type check goes on the open descriptor, so nothing can be swapped in between.
#ifdef _WIN32
    struct _stat64 info {};
    if (::_fstat64(handle_, &info) != 0) {
        const std::error_code error = lastError();
        close();
        return error;
    }
    if ((info.st_mode & _S_IFMT) == _S_IFDIR) {
        close();
        return std::make_error_code(std::errc::is_a_directory);
    }
    if ((info.st_mode & _S_IFMT) != _S_IFREG) {
        close();
        return make_error_code(FileError::notRegularFile);
    }
#else
    struct stat info {};
    if (::fstat(handle_, &info) != 0) {
        const std::error_code error = lastError();
        close();
        return error;
    }
    if (S_ISDIR(info.st_mode)) {
        close();
        return std::make_error_code(std::errc::is_a_directory);
    }
    if (!S_ISREG(info.st_mode)) {
        close();
        return make_error_code(FileError::notRegularFile);
    }
#endif
    return {};
}

std::size_t InputFile::read(char* buffer, std::size_t size, std::error_code& error) {
    error.clear();
    std::size_t total = 0;
    while (total < size) {
        const long long count = readSome(handle_, buffer + total, size - total);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
#ifndef _WIN32
            // The descriptor stays non-blocking: a file that would make the window
            // wait is an error, not a wait.
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                error = make_error_code(FileError::wouldBlock);
                break;
            }
#endif
            error = lastError();
            break;
        }
        if (count == 0) {
            break;
        }
        total += static_cast<std::size_t>(count);
    }
    return total;
}

void InputFile::close() {
    if (handle_ >= 0) {
        closeHandle(handle_);
        handle_ = -1;
    }
}

std::error_code readStart(InputFile& file, std::size_t limit, std::string& content) {
    content.clear();
    std::string buffer(limit, '\0');
    std::error_code error;
    buffer.resize(file.read(buffer.data(), buffer.size(), error));
    if (error) {
        return error;
    }
    content = std::move(buffer);
    return {};
}

#ifdef _WIN32
std::error_code ReplacementFile::create(const std::filesystem::path& target) {
    discard();
    if (const std::error_code error = windows::checkReplaceable(target)) {
        return error;
    }
    // A few tries, in case a name is taken by a leftover of an earlier run.
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::filesystem::path candidate = target;
        candidate.replace_filename(freshName(target.filename().string()));
        std::error_code error;
        const int handle = windows::createFresh(candidate, error);
        if (handle >= 0) {
            handle_ = handle;
            target_ = target;
            temporary_ = std::move(candidate);
            return {};
        }
        if (error != std::errc::file_exists) {
            return error;
        }
    }
    return std::make_error_code(std::errc::file_exists);
}
#else
std::error_code ReplacementFile::create(const std::filesystem::path& target) {
    discard();
    const std::filesystem::path parent = target.has_parent_path() ? target.parent_path() : ".";
    const int directory = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) {
        return lastError();
    }
    return createIn(directory, target.filename().string(), 0666);
}

std::error_code ReplacementFile::createIn(int directory, std::string name, unsigned mode) {
    discard();
    directory_ = directory;
    // A few tries, in case a name is taken by a leftover of an earlier run.
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string candidate = freshName(name);
        const int handle =
            ::openat(directory_, candidate.c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
        if (handle >= 0) {
            handle_ = handle;
            targetName_ = std::move(name);
            temporaryName_ = std::move(candidate);
            return {};
        }
        if (errno != EEXIST) {
            const std::error_code error = lastError();
            discard();
            return error;
        }
    }
    discard();
    return std::make_error_code(std::errc::file_exists);
}
#endif

std::error_code ReplacementFile::write(std::string_view bytes) {
    return writeAll(handle_, bytes);
}

std::error_code ReplacementFile::commit() {
    // The bytes must be on the disk before the rename makes them the target: otherwise
    // a power loss could leave the target empty. fsync and close are also where some
    // file systems report a failed write (NFS, a full quota).
    if (flushToDisk(handle_) != 0) {
        const std::error_code error = lastError();
        discard();
        return error;
    }
    const int handle = std::exchange(handle_, -1);
    if (closeHandle(handle) != 0) {
        const std::error_code error = lastError();
        discard();
        return error;
    }
#ifdef _WIN32
    if (const std::error_code error = windows::replace(temporary_, target_)) {
        discard();
        return error;
    }
    temporary_.clear();
#else
    if (::renameat(directory_, temporaryName_.c_str(), directory_, targetName_.c_str()) != 0) {
        const std::error_code error = lastError();
        discard();
        return error;
    }
    temporaryName_.clear();
    discard();
#endif
    return {};
}

void ReplacementFile::discard() {
    if (handle_ >= 0) {
        closeHandle(handle_);
        handle_ = -1;
    }
#ifdef _WIN32
    if (!temporary_.empty()) {
        windows::removeFile(temporary_);
        temporary_.clear();
    }
#else
    if (!temporaryName_.empty()) {
        ::unlinkat(directory_, temporaryName_.c_str(), 0);
        temporaryName_.clear();
    }
    if (directory_ >= 0) {
        ::close(directory_);
        directory_ = -1;
    }
#endif
}

#ifdef _WIN32
namespace {

std::error_code writeInPlace(const std::filesystem::path& target, std::string_view bytes) {
    const int handle =
        ::_wopen(windows::extendedPath(target).c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
    if (handle < 0) {
        return lastError();
    }
    std::error_code error = writeAll(handle, bytes);
    if (!error && ::_chsize_s(handle, static_cast<long long>(bytes.size())) != 0) {
        error = lastError();
    }
    if (!error && ::_commit(handle) != 0) {
        error = lastError();
    }
    if (::_close(handle) != 0 && !error) {
        error = lastError();
    }
    return error;
}

} // namespace

std::error_code replaceFile(const WorkingDirectory& directory, const std::filesystem::path& name,
                            std::string_view bytes) {
    if (const std::error_code error = directory.openError()) {
        return error;
    }
    std::filesystem::path target = directory.pathOf(name);
    std::error_code error;
    for (int hop = 0; std::filesystem::is_symlink(target, error); ++hop) {
        if (hop == 40) {
            return std::make_error_code(std::errc::too_many_symbolic_link_levels);
        }
        const std::filesystem::path link = std::filesystem::read_symlink(target, error);
        if (error) {
            return error;
        }
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    // A directory, or the read-only attribute, refuses the file as opening it would.
    if (error = windows::checkReplaceable(target); error) {
        return error;
    }
    const bool exists = std::filesystem::exists(target, error);
    if (exists && std::filesystem::hard_link_count(target, error) > 1) {
        return writeInPlace(target, bytes);
    }
    ReplacementFile file;
    if (error = file.create(target); error) {
        if (exists && error == std::errc::permission_denied) {
            return writeInPlace(target, bytes);
        }
        return error;
    }
    if (error = file.write(bytes); error) {
        return error;
    }
    return file.commit();
}
#else
std::error_code replaceFile(const WorkingDirectory& directory, const std::filesystem::path& name,
                            std::string_view bytes) {
    if (const std::error_code error = directory.openError()) {
        return error;
    }
    DirectoryHandle targetDirectory(directory.descriptor(), false);
    ResolvedTarget target;
    if (const std::error_code error = resolveTarget(targetDirectory, name.native(), target)) {
        return error;
    }
    const auto replaceByRename = [&](unsigned mode, const struct stat* old, bool& keepsFile) {
        keepsFile = true;
        const int directoryCopy = targetDirectory.duplicate();
        if (directoryCopy < 0) {
            return lastError();
        }
        ReplacementFile file;
        if (const std::error_code error = file.createIn(directoryCopy, target.name, mode)) {
            return error;
        }
        if (old != nullptr) {
            struct stat fresh {};
            if (::fstat(file.handle_, &fresh) != 0) {
                return lastError();
            }
            // The fresh file is the user's own: renamed over a file of someone else's,
            // it would take that file from its owner.
            if (fresh.st_uid != old->st_uid) {
                keepsFile = false;
                return std::error_code();
            }
            // Only a group the user belongs to can be set; otherwise the file takes
            // the user's group, as any new file would.
            if (fresh.st_gid != old->st_gid) {
                [[maybe_unused]] const int refused =
                    ::fchown(file.handle_, static_cast<uid_t>(-1), old->st_gid);
            }
            if (::fchmod(file.handle_, old->st_mode & 07777) != 0) {
                return lastError();
            }
        }
        if (const std::error_code error = file.write(bytes)) {
            return error;
        }
        return file.commit();
    };

    bool keepsFile = true;
    if (!target.exists) {
        return replaceByRename(0666, nullptr, keepsFile);
    }
    if (S_ISDIR(target.info.st_mode)) {
        return std::make_error_code(std::errc::is_a_directory);
    }
    if (!S_ISREG(target.info.st_mode)) {
        // A FIFO, socket or device is never opened for writing (that could wait for
        // ever); a plain file takes its place.
        return replaceByRename(0666, nullptr, keepsFile);
    }

    // Opening for writing is the test of write permission: it refuses exactly what
    // the system refuses, and the descriptor serves for writing in place.
    const int handle = ::openat(targetDirectory.get(), target.name.c_str(),
                                O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (handle < 0) {
        return lastError();
    }
    struct stat info {};
    std::error_code error;
    if (::fstat(handle, &info) != 0) {
        error = lastError();
    } else if (!S_ISREG(info.st_mode)) {
        error = make_error_code(FileError::notRegularFile);
    } else if (info.st_nlink > 1) {
        error = writeInPlace(handle, bytes);
    } else {
        error = replaceByRename(0600, &info, keepsFile);
        if (!keepsFile || mayNotCreateThere(error)) {
            error = writeInPlace(handle, bytes);
        }
    }
    ::close(handle);
    return error;
}
#endif

} // namespace vellicor
