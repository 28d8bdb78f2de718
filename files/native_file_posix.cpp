#include "files/fresh_name.h"
#include "files/working_directory.h"
#include "native_file.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vellicor {

namespace {

std::error_code lastError() {
    return {errno, std::generic_category()};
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

std::error_code writeAll(int handle, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(handle, bytes.data(), bytes.size());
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

} // namespace

std::error_code InputFile::open(const std::filesystem::path& path) {
    close();
    std::error_code error;
    const int handle = openForReading(AT_FDCWD, path.c_str(), error);
    return handle < 0 ? error : checkOpened(handle);
}

std::error_code InputFile::open(const WorkingDirectory& directory,
                                const std::filesystem::path& name) {
    close();
    if (const std::error_code error = directory.openError()) {
        return error;
    }
    std::error_code error;
    const int handle = openForReading(directory.descriptor(), name.c_str(), error);
    return handle < 0 ? error : checkOpened(handle);
}

std::error_code InputFile::checkOpened(int handle) {
    handle_ = handle;
    // The type check goes on the open descriptor, so nothing can be swapped in between.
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
    return {};
}

std::size_t InputFile::read(char* buffer, std::size_t size, std::error_code& error) {
    error.clear();
    std::size_t total = 0;
    while (total < size) {
        const ssize_t count = ::read(handle_, buffer + total, size - total);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            // The descriptor stays non-blocking: a file that would make the window
            // wait is an error, not a wait.
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                error = make_error_code(FileError::wouldBlock);
                break;
            }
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
        ::close(handle_);
        handle_ = -1;
    }
}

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
        std::string candidate = detail::freshName(name);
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

std::error_code ReplacementFile::write(std::string_view bytes) {
    return writeAll(handle_, bytes);
}

std::error_code ReplacementFile::commit() {
    // The bytes must be on the disk before the rename makes them the target: otherwise
    // a power loss could leave the target empty. fsync and close are also where some
    // file systems report a failed write (NFS, a full quota).
    if (::fsync(handle_) != 0) {
        const std::error_code error = lastError();
        discard();
        return error;
    }
    const int handle = std::exchange(handle_, -1);
    if (::close(handle) != 0) {
        const std::error_code error = lastError();
        discard();
        return error;
    }
    if (::renameat(directory_, temporaryName_.c_str(), directory_, targetName_.c_str()) != 0) {
        const std::error_code error = lastError();
        discard();
        return error;
    }
    temporaryName_.clear();
    discard();
    return {};
}

void ReplacementFile::discard() {
    if (handle_ >= 0) {
        ::close(handle_);
        handle_ = -1;
    }
    if (!temporaryName_.empty()) {
        ::unlinkat(directory_, temporaryName_.c_str(), 0);
        temporaryName_.clear();
    }
    if (directory_ >= 0) {
        ::close(directory_);
        directory_ = -1;
    }
}

ReplaceError replaceFile(const WorkingDirectory& directory, const std::filesystem::path& name,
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

} // namespace vellicor
