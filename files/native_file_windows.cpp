#include "files/fresh_name.h"
#include "files/windows_files.h"
#include "files/working_directory.h"
#include "native_file.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <sys/stat.h>
#include <utility>

namespace vellicor {

namespace {

std::error_code lastError() {
    return {errno, std::generic_category()};
}

// Writes all of bytes; written counts what reached the file, also on failure.
std::error_code writeAll(int handle, std::string_view bytes, std::size_t& written) {
    written = 0;
    while (written < bytes.size()) {
        std::error_code error;
        const long long count =
            windows::writeSome(handle, bytes.data() + written, bytes.size() - written, error);
        if (count < 0) {
            return error;
        }
        written += static_cast<std::size_t>(count);
    }
    return {};
}

std::error_code writeAll(int handle, std::string_view bytes) {
    std::size_t written = 0;
    return writeAll(handle, bytes, written);
}

// Once the first byte is over the old record, a failure may leave part of each: the
// box must then say so, never that nothing was written.
ReplaceError writeInPlace(const std::filesystem::path& target, std::string_view bytes) {
    std::error_code error;
    const int handle = windows::openForWriting(target, error);
    if (handle < 0) {
        return error;
    }
    std::size_t written = 0;
    error = writeAll(handle, bytes, written);
    bool mayBeDamaged = error && written > 0;
    if (!error && ::_chsize_s(handle, static_cast<long long>(bytes.size())) != 0) {
        error = lastError();
        mayBeDamaged = true;
    }
    if (!error && ::_commit(handle) != 0) {
        error = lastError();
        mayBeDamaged = true;
    }
    if (::_close(handle) != 0 && !error) {
        error = lastError();
        mayBeDamaged = true;
    }
    ReplaceError result(error);
    result.mayBeDamaged = mayBeDamaged && error;
    return result;
}

} // namespace

std::error_code InputFile::open(const std::filesystem::path& path) {
    close();
    std::error_code error;
    const int handle = windows::openForReading(path, error);
    return handle < 0 ? error : checkOpened(handle);
}

std::error_code InputFile::openJoined(const std::filesystem::path& directory,
                                      const std::filesystem::path& name) {
    return open(directory / name);
}

std::error_code InputFile::open(const WorkingDirectory& directory,
                                const std::filesystem::path& name) {
    close();
    if (const std::error_code error = directory.openError()) {
        return error;
    }
    std::error_code error;
    const int handle = windows::openForReading(directory.pathOf(name), error);
    return handle < 0 ? error : checkOpened(handle);
}

std::error_code InputFile::checkOpened(int handle) {
    handle_ = handle;
    // The type check goes on the open descriptor, so nothing can be swapped in between.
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
    return {};
}

std::size_t InputFile::read(char* buffer, std::size_t size, std::error_code& error) {
    error.clear();
    std::size_t total = 0;
    while (total < size) {
        const long long count = windows::readSome(handle_, buffer + total, size - total, error);
        if (count <= 0) {
            break;
        }
        total += static_cast<std::size_t>(count);
    }
    return total;
}

void InputFile::close() {
    if (handle_ >= 0) {
        ::_close(handle_);
        handle_ = -1;
    }
}

std::error_code ReplacementFile::create(const std::filesystem::path& target) {
    discard();
    if (const std::error_code error = windows::checkReplaceable(target)) {
        return error;
    }
    // A few tries, in case a name is taken by a leftover of an earlier run.
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::filesystem::path candidate = target;
        candidate.replace_filename(detail::freshName(target.filename().native()));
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

std::error_code ReplacementFile::write(std::string_view bytes) {
    return writeAll(handle_, bytes);
}

std::error_code ReplacementFile::commit() {
    // The bytes must be on the disk before the rename makes them the target: otherwise
    // a power loss could leave the target empty. Flushing and closing are also where
    // some file systems report a failed write (a network share, a full quota).
    if (::_commit(handle_) != 0) {
        const std::error_code error = lastError();
        discard();
        return error;
    }
    const int handle = std::exchange(handle_, -1);
    if (::_close(handle) != 0) {
        const std::error_code error = lastError();
        discard();
        return error;
    }
    if (const std::error_code error = windows::replace(temporary_, target_)) {
        discard();
        return error;
    }
    temporary_.clear();
    return {};
}

void ReplacementFile::discard() {
    if (handle_ >= 0) {
        ::_close(handle_);
        handle_ = -1;
    }
    if (!temporary_.empty()) {
        windows::removeFile(temporary_);
        temporary_.clear();
    }
}

ReplaceError replaceFile(const WorkingDirectory& directory, const std::filesystem::path& name,
                         std::string_view bytes) {
    if (const std::error_code error = directory.openError()) {
        return error;
    }
    // Windows follows the links itself: the file at the end is replaced in its own
    // directory, and every link on the way stays.
    windows::ReplaceTarget target;
    const std::error_code resolveError =
        windows::resolveReplaceTarget(directory.pathOf(name), target);
    // A failure at what a link leads to names it.
    const auto atTarget = [&target](ReplaceError error) {
        if (error && target.isLink) {
            error.leadsTo = windows::shownForm(target.path.native());
        }
        return error;
    };
    if (resolveError) {
        return atTarget(resolveError);
    }
    // The read-only attribute refuses the file as opening it would.
    if (const std::error_code error = windows::checkReplaceable(target.path)) {
        return atTarget(error);
    }
    // A rename would take the record from the file's other names.
    if (target.exists && target.links > 1) {
        return atTarget(writeInPlace(target.path, bytes));
    }
    ReplacementFile file;
    if (const std::error_code error = file.create(target.path)) {
        if (target.exists && error == std::errc::permission_denied) {
            return atTarget(writeInPlace(target.path, bytes));
        }
        return atTarget(error);
    }
    if (const std::error_code error = file.write(bytes)) {
        return atTarget(error);
    }
    return atTarget(file.commit());
}

} // namespace vellicor
