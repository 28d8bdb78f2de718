#include "files/fresh_name.h"
#include "files/native_file.h"
#include "files/posix_replacement.h"
#include "files/working_directory.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#ifdef __linux__
#include <sys/xattr.h>
#endif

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

// A descriptor that closes itself unless it is only borrowed.
class Descriptor {
public:
    Descriptor(int descriptor, bool owned)
        : descriptor_(descriptor)
        , owned_(owned) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(-1, false); }

    void reset(int descriptor, bool owned) {
        if (owned_ && descriptor_ >= 0) {
            ::close(descriptor_);
        }
        descriptor_ = descriptor;
        owned_ = owned;
    }
    [[nodiscard]] int get() const { return descriptor_; }

private:
    int descriptor_;
    bool owned_;
};

// Directories on the way are only looked through, which needs no read permission.
#ifdef O_PATH
constexpr int directoryFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#else
constexpr int directoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#endif

// As many links as the kernel follows in one path before it gives up with ELOOP.
constexpr int maxLinks = 40;

// Follows a name to its final entry as the kernel's own walk would, one component
// at a time, but every symbolic link only where posix::mayFollowLink allows it,
// whatever the running system's setting, and at most maxLinks of them in all.
class LinkWalk {
public:
    explicit LinkWalk(int start)
        : directory_(start, false) {}

    // Walks path from the start; then directory() holds the final entry, name().
    [[nodiscard]] std::error_code toEntry(const std::string& path) { return walk(path, false); }

    [[nodiscard]] Descriptor& directory() { return directory_; }
    [[nodiscard]] const std::string& name() const { return name_; }
    // Whether the final entry is there, and what it is when it is.
    [[nodiscard]] bool exists() const { return exists_; }
    [[nodiscard]] const struct stat& info() const { return info_; }
    [[nodiscard]] int linksFollowed() const { return links_; }
    // The final entry as the links name it, relative to the start unless a link was absolute.
    [[nodiscard]] std::filesystem::path shownPath() const { return shownDirectory_ / name_; }

private:
    // Walks path from directory_; toDirectory: it must end in a directory, which
    // directory_ then is.
    std::error_code walk(const std::string& path, bool toDirectory);
    std::error_code enter(const std::string& component);
    std::error_code follow(const std::string& component, const struct stat& link, bool toDirectory);

    Descriptor directory_;
    std::filesystem::path shownDirectory_;
    std::string name_;
    bool exists_ = false;
    struct stat info_ {};
    int links_ = 0;
};

std::error_code LinkWalk::walk(const std::string& path, bool toDirectory) {
    if (path.empty()) {
        return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    // "name/" is a directory or nothing: no file is written under such a name.
    if (!toDirectory && path.back() == '/') {
        if (const std::error_code error = walk(path, true)) {
            return error;
        }
        return std::make_error_code(std::errc::is_a_directory);
    }
    if (path.front() == '/') {
        const int root = ::open("/", directoryFlags);
        if (root < 0) {
            return lastError();
        }
        directory_.reset(root, true);
        shownDirectory_ = "/";
    }
    // One component at a time, each in the same string: the common path is one short
    // name, which then takes no allocation at all.
    const auto nextStart = [&path](std::size_t from) {
        return std::min(path.find_first_not_of('/', from), path.size());
    };
    std::size_t start = nextStart(0);
    if (start == path.size() && !toDirectory) {
        return std::make_error_code(std::errc::is_a_directory);
    }
    std::string component;
    while (start < path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        component.assign(path, start, end - start);
        start = nextStart(end);
        const bool last = start == path.size();
        if (component == "." || component == "..") {
            if (component == "..") {
                if (const std::error_code error = enter(component)) {
                    return error;
                }
            }
            if (last && !toDirectory) {
                return std::make_error_code(std::errc::is_a_directory);
            }
            continue;
        }
        struct stat info {};
        if (::fstatat(directory_.get(), component.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT && last && !toDirectory) {
                name_ = component;
                exists_ = false;
                return {};
            }
            return lastError();
        }
        if (S_ISLNK(info.st_mode)) {
            if (const std::error_code error = follow(component, info, !last || toDirectory)) {
                return error;
            }
        } else if (last && !toDirectory) {
            name_ = component;
            exists_ = true;
            info_ = info;
        } else if (!S_ISDIR(info.st_mode)) {
            return std::make_error_code(std::errc::not_a_directory);
        } else if (const std::error_code error = enter(component)) {
            return error;
        }
    }
    return {};
}

std::error_code LinkWalk::enter(const std::string& component) {
    const int next = ::openat(directory_.get(), component.c_str(), directoryFlags);
    if (next < 0) {
        // It was a directory when looked at: a link or a file was swapped in since.
        return errno == ELOOP || errno == ENOTDIR ? make_error_code(FileError::changedMeanwhile)
                                                  : lastError();
    }
    directory_.reset(next, true);
    shownDirectory_ /= component;
    return {};
}

std::error_code LinkWalk::follow(const std::string& component, const struct stat& link,
                                 bool toDirectory) {
    struct stat directory {};
    if (::fstat(directory_.get(), &directory) != 0) {
        return lastError();
    }
    if (!posix::mayFollowLink(directory.st_mode, directory.st_uid, link.st_uid, ::geteuid())) {
        return make_error_code(FileError::foreignLink);
    }
    if (++links_ > maxLinks) {
        return std::make_error_code(std::errc::too_many_symbolic_link_levels);
    }
    std::string text(static_cast<std::size_t>(link.st_size > 0 ? link.st_size : 255) + 1, '\0');
    for (;;) {
        const ssize_t length =
            ::readlinkat(directory_.get(), component.c_str(), text.data(), text.size());
        if (length < 0) {
            return errno == EINVAL ? make_error_code(FileError::changedMeanwhile) : lastError();
        }
        if (static_cast<std::size_t>(length) < text.size()) {
            text.resize(static_cast<std::size_t>(length));
            break;
        }
        text.resize(text.size() * 2);
    }
    // The link's text is read from the link's own directory, where the walk stands.
    return walk(text, toDirectory);
}

bool mayNotCreateThere(const std::error_code& error) {
    return error == std::errc::permission_denied || error == std::errc::operation_not_permitted;
}

#ifdef __linux__
// The names of the file's extended attributes; false with errno when they cannot be
// listed. A file system without them gives none, and sets unsupported.
bool attributeNames(int handle, std::vector<std::string>& names, bool& unsupported) {
    names.clear();
    unsupported = false;
    std::string list;
    for (;;) {
        const ssize_t size = ::flistxattr(handle, nullptr, 0);
        if (size <= 0) {
            unsupported = size < 0 && errno == ENOTSUP;
            return size == 0 || unsupported;
        }
        list.resize(static_cast<std::size_t>(size));
        const ssize_t listed = ::flistxattr(handle, list.data(), list.size());
        if (listed >= 0) {
            list.resize(static_cast<std::size_t>(listed));
            break;
        }
        if (errno != ERANGE) {
            return false;
        }
    }
    for (std::size_t start = 0; start < list.size();) {
        const std::size_t end = std::min(list.find('\0', start), list.size());
        if (end > start) {
            names.push_back(list.substr(start, end - start));
        }
        start = end + 1;
    }
    return true;
}

bool attributeValue(int handle, const std::string& name, std::string& value) {
    for (;;) {
        const ssize_t size = ::fgetxattr(handle, name.c_str(), nullptr, 0);
        if (size < 0) {
            return false;
        }
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::fgetxattr(handle, name.c_str(), value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE) {
            return false;
        }
    }
}
#endif

} // namespace

namespace posix {

int openForWritingInPlace(int directory, const char* name, std::error_code& error) {
    const int handle =
        ::openat(directory, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (handle < 0) {
        error = errno == ELOOP ? make_error_code(FileError::changedMeanwhile) : lastError();
    }
    return handle;
}

int reserveSpace(int handle, off_t length) {
#ifdef __linux__
    int result = 0;
    do {
        result = ::fallocate(handle, FALLOC_FL_KEEP_SIZE, 0, length);
    } while (result != 0 && errno == EINTR);
    return result;
#else
    (void)handle;
    (void)length;
    errno = EOPNOTSUPP;
    return -1;
#endif
}

ReplaceError writeInPlace(int handle, std::string_view bytes, ReserveSpace reserve) {
    // A full disk fails here, before the first byte of the old record changes.
    if (reserve(handle, static_cast<off_t>(bytes.size())) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS) {
        return lastError();
    }
    const auto damaged = [] {
        ReplaceError error(lastError());
        error.mayBeDamaged = true;
        return error;
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::pwrite(handle, bytes.data() + written, bytes.size() - written,
                                       static_cast<off_t>(written));
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return written == 0 ? ReplaceError(lastError()) : damaged();
        }
        written += static_cast<std::size_t>(count);
    }
    if (::ftruncate(handle, static_cast<off_t>(bytes.size())) != 0 || ::fsync(handle) != 0) {
        return damaged();
    }
    return {};
}

AttributeNames listExtendedAttributes(int handle) {
    AttributeNames result;
#ifdef __linux__
    result.listed = attributeNames(handle, result.names, result.unsupported);
#else
    (void)handle;
    result.listed = true;
    result.unsupported = true;
#endif
    return result;
}

bool copyExtendedAttributes(int from, int to) {
    const AttributeNames wanted = listExtendedAttributes(from);
    return wanted.listed && copyExtendedAttributes(from, wanted.names, to);
}

bool copyExtendedAttributes(int from, const std::vector<std::string>& wanted, int to) {
#ifdef __linux__
    std::vector<std::string> present;
    bool unsupported = false;
    if (!attributeNames(to, present, unsupported)) {
        return false;
    }
    // The fresh file may have come with some of its own, such as a directory's default ACL.
    for (const std::string& name : present) {
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() &&
            ::fremovexattr(to, name.c_str()) != 0) {
            return false;
        }
    }
    std::string value;
    for (const std::string& name : wanted) {
        if (!attributeValue(from, name, value) ||
            ::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) {
            return false;
        }
    }
    return true;
#else
    (void)from;
    (void)wanted;
    (void)to;
    return true;
#endif
}

} // namespace posix

std::error_code InputFile::open(const std::filesystem::path& path) {
    close();
    std::error_code error;
    const int handle = openForReading(AT_FDCWD, path.c_str(), error);
    return handle < 0 ? error : checkOpened(handle);
}

std::error_code InputFile::openJoined(const std::filesystem::path& directory,
                                      const std::filesystem::path& name) {
    // What directory / name gives, without the path's split into components and its
    // allocations: an absolute name stands alone, and one slash comes between unless
    // the directory is empty or ends in one.
    const std::string& first = directory.native();
    const std::string& second = name.native();
    if (first.empty() || (!second.empty() && second.front() == '/')) {
        return open(name);
    }
    std::string joined;
    joined.reserve(first.size() + 1 + second.size());
    joined += first;
    if (first.back() != '/') {
        joined += '/';
    }
    joined += second;
    close();
    std::error_code error;
    const int handle = openForReading(AT_FDCWD, joined.c_str(), error);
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
    sizeAtOpen_ = -1;
    position_ = 0;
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
    if (info.st_size > 0) {
        sizeAtOpen_ = info.st_size;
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
        const bool shortRead = static_cast<std::size_t>(count) < size - total;
        total += static_cast<std::size_t>(count);
        position_ += count;
        // Short of what was asked and at the size the file had: that is its end, and
        // asking again would only be told so.
        if (shortRead && position_ == sizeAtOpen_) {
            break;
        }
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
    return createIn(directory, true, target.filename().string(), 0666);
}

std::error_code ReplacementFile::createIn(int directory, bool owned, std::string name,
                                          unsigned mode) {
    discard();
    directory_ = directory;
    ownsDirectory_ = owned;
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
    if (directory_ >= 0 && ownsDirectory_) {
        ::close(directory_);
    }
    directory_ = -1;
    ownsDirectory_ = false;
}

ReplaceError replaceFile(const WorkingDirectory& directory, const std::filesystem::path& name,
                         std::string_view bytes) {
    if (const std::error_code error = directory.openError()) {
        return error;
    }
    LinkWalk walk(directory.descriptor());
    if (const std::error_code error = walk.toEntry(name.native())) {
        return error;
    }
    // A failure at what a link leads to names it.
    const auto atTarget = [&](ReplaceError error) {
        if (error && walk.linksFollowed() > 0) {
            std::filesystem::path shown = walk.shownPath();
            if (shown.is_relative()) {
                shown = directory.displayPath() / shown;
            }
            error.leadsTo = shown.lexically_normal();
        }
        return error;
    };
    // keepsFile is false where a rename would not keep the file as it was; nothing
    // is replaced then.
    // old, with oldHandle and its attributes, is the file replaced; none for a new one.
    const auto replaceByRename = [&](unsigned mode, int oldHandle, const struct stat* old,
                                     const posix::AttributeNames* attributes, bool& keepsFile) {
        keepsFile = true;
        // The walk keeps the directory open for longer than the fresh file lives.
        ReplacementFile file;
        if (const std::error_code error =
                file.createIn(walk.directory().get(), false, walk.name(), mode)) {
            return error;
        }
        if (old != nullptr) {
            struct stat fresh {};
            if (::fstat(file.handle_, &fresh) != 0) {
                return lastError();
            }
            // The fresh file is the user's own: renamed over a file of someone else's,
            // it would take that file from its owner. Only a group the user belongs to
            // can be set, and an attribute the user may not set would be lost. The
            // attributes (an ACL among them) come before the mode: until then the
            // fresh file's first mode (posix::freshModeFor) keeps out every account the
            // old file's ACL denies, even those a directory's default ACL names.
            keepsFile = fresh.st_uid == old->st_uid &&
                        (fresh.st_gid == old->st_gid ||
                         ::fchown(file.handle_, static_cast<uid_t>(-1), old->st_gid) == 0) &&
                        attributes->listed &&
                        posix::copyExtendedAttributes(oldHandle, attributes->names, file.handle_) &&
                        ((fresh.st_mode & 07777) == (old->st_mode & 07777) ||
                         ::fchmod(file.handle_, old->st_mode & 07777) == 0);
            if (!keepsFile) {
                return std::error_code();
            }
        }
        if (const std::error_code error = file.write(bytes)) {
            return error;
        }
        return file.commit();
    };

    bool keepsFile = true;
    if (!walk.exists()) {
        return atTarget(replaceByRename(0666, -1, nullptr, nullptr, keepsFile));
    }
    if (S_ISDIR(walk.info().st_mode)) {
        return atTarget(std::make_error_code(std::errc::is_a_directory));
    }
    if (!S_ISREG(walk.info().st_mode)) {
        // A device, FIFO or socket a link leads to is left alone: it may be anywhere.
        if (walk.linksFollowed() > 0) {
            return atTarget(make_error_code(FileError::notRegularFile));
        }
        // Never opened for writing (that could wait for ever): a plain file takes
        // its place in the working directory.
        return replaceByRename(0666, -1, nullptr, nullptr, keepsFile);
    }

    // Opening for writing is the test of write permission: it refuses exactly what
    // the system refuses, and the descriptor serves for writing in place.
    std::error_code openError;
    const int handle =
        posix::openForWritingInPlace(walk.directory().get(), walk.name().c_str(), openError);
    if (handle < 0) {
        return atTarget(openError);
    }
    struct stat info {};
    ReplaceError error;
    if (::fstat(handle, &info) != 0) {
        error = lastError();
    } else if (!S_ISREG(info.st_mode)) {
        error = make_error_code(FileError::notRegularFile);
    } else if (info.st_nlink > 1) {
        error = posix::writeInPlace(handle, bytes);
    } else {
        // Listed before the fresh file is made, since they decide its first mode.
        const posix::AttributeNames attributes = posix::listExtendedAttributes(handle);
        const bool noAttributes =
            attributes.listed && !attributes.unsupported && attributes.names.empty();
        error = replaceByRename(posix::freshModeFor(info.st_mode, noAttributes), handle, &info,
                                &attributes, keepsFile);
        if (!keepsFile || mayNotCreateThere(error.reason)) {
            error = posix::writeInPlace(handle, bytes);
        }
    }
    ::close(handle);
    return atTarget(error);
}

} // namespace vellicor
