#include "native_file.h"

#include "files/windows_files.h"

#include <random>
#include <string>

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
        }
        return "Unknown error";
    }
};

std::error_code lastError() {
    return {errno, std::generic_category()};
}

#ifdef _WIN32
int openForReading(const std::filesystem::path& path, std::error_code& error) {
    return windows::openForReading(path, error);
}
int openFresh(const std::filesystem::path& path, std::error_code& error) {
    return windows::createFresh(path, error);
}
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
bool isRegular(int handle, std::error_code& error) {
    struct _stat64 info {};
    if (::_fstat64(handle, &info) != 0) {
        error = lastError();
        return false;
    }
    return (info.st_mode & _S_IFMT) == _S_IFREG;
}
#else
int openForReading(const std::filesystem::path& path, std::error_code& error) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int handle = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (handle < 0) {
        error = lastError();
    }
    return handle;
}
int openFresh(const std::filesystem::path& path, std::error_code& error) {
    const int handle =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (handle < 0) {
        error = lastError();
    }
    return handle;
}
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
#endif

// The type check goes on the open descriptor, so nothing can be swapped in between.
std::error_code checkRegular(int handle) {
#ifdef _WIN32
    std::error_code error;
    if (!isRegular(handle, error)) {
        return error ? error : make_error_code(FileError::notRegularFile);
    }
    return {};
#else
    struct stat info {};
    if (::fstat(handle, &info) != 0) {
        return lastError();
    }
    if (S_ISDIR(info.st_mode)) {
        return std::make_error_code(std::errc::is_a_directory);
    }
    if (!S_ISREG(info.st_mode)) {
        return make_error_code(FileError::notRegularFile);
    }
    // Reading proper may block; only the open had to be non-blocking.
    const int flags = ::fcntl(handle, F_GETFL);
    if (flags < 0 || ::fcntl(handle, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return lastError();
    }
    return {};
#endif
}

std::filesystem::path freshName(const std::filesystem::path& target) {
    static std::minstd_rand generator{std::random_device{}()};
    // A hidden name next to the target, so the rename stays within one file system.
    std::string fileName = ".";
    fileName += target.filename().string();
    fileName += '.';
    fileName += std::to_string(generator() % 1000000000U);
    fileName += ".tmp";
    std::filesystem::path name = target;
    name.replace_filename(fileName);
    return name;
}

} // namespace

std::error_code make_error_code(FileError error) {
    static const FileErrorCategory category;
    return {static_cast<int>(error), category};
}

std::error_code InputFile::open(const std::filesystem::path& path) {
    close();
    std::error_code openError;
    const int handle = openForReading(path, openError);
    if (handle < 0) {
        return openError;
    }
    handle_ = handle;
    if (const std::error_code error = checkRegular(handle_)) {
        close();
        return error;
    }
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

std::error_code ReplacementFile::create(const std::filesystem::path& target) {
    discard();
#ifdef _WIN32
    if (const std::error_code error = windows::checkReplaceable(target)) {
        return error;
    }
#endif
    // A few tries, in case a name is taken by a leftover of an earlier run.
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::filesystem::path candidate = freshName(target);
        std::error_code error;
        const int handle = openFresh(candidate, error);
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

std::error_code ReplacementFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const long long count = writeSome(handle_, bytes.data(), bytes.size());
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

std::error_code ReplacementFile::commit() {
    // The bytes must be on the disk before the rename makes them the target: otherwise
    // a power loss could leave the target empty. fsync and close are also where some
    // file systems report a failed write (NFS, a full quota).
    if (flushToDisk(handle_) != 0) {
        const std::error_code error = lastError();
        discard();
        return error;
    }
    const int handle = handle_;
    handle_ = -1;
    if (closeHandle(handle) != 0) {
        const std::error_code error = lastError();
        discard();
        return error;
    }
#ifdef _WIN32
    const std::error_code error = windows::replace(temporary_, target_);
#else
    std::error_code error;
    std::filesystem::rename(temporary_, target_, error);
#endif
    if (error) {
        discard();
        return error;
    }
    temporary_.clear();
    return {};
}

void ReplacementFile::discard() {
    if (handle_ >= 0) {
        closeHandle(handle_);
        handle_ = -1;
    }
    if (!temporary_.empty()) {
#ifdef _WIN32
        windows::removeFile(temporary_);
#else
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
#endif
        temporary_.clear();
    }
}

} // namespace vellicor
