#include "working_directory.h"

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vellicor {

namespace {

#ifdef __linux__
// The name of a current directory that has been removed, which getcwd() refuses to
// give: the kernel still tells it, marked " (deleted)". Empty when that fails too.
std::filesystem::path removedCurrentDirectory() {
    constexpr std::string_view removedMark = " (deleted)";
    std::error_code error;
    std::string target = std::filesystem::read_symlink("/proc/self/cwd", error).native();
    if (error || !target.ends_with(removedMark)) {
        return {};
    }
    target.resize(target.size() - removedMark.size());
    return target;
}
#endif

#ifdef _WIN32
// The current directory at any length, from Windows itself: past MAX_PATH, MinGW's
// std::filesystem::current_path() gives a few garbage characters and no error. Empty
// when Windows cannot tell it.
std::filesystem::path currentDirectory() {
    std::wstring buffer;
    DWORD size = GetCurrentDirectoryW(0, nullptr);
    while (size > 0) {
        buffer.assign(size, L'\0');
        const DWORD length = GetCurrentDirectoryW(size, buffer.data());
        if (length > 0 && length < size) {
            buffer.resize(length);
            return buffer;
        }
        size = length; // another thread changed it meanwhile: the size it asks for now
    }
    return {};
}
#endif

} // namespace

WorkingDirectory WorkingDirectory::current() {
    WorkingDirectory directory;
#ifdef _WIN32
    directory.displayPath_ = currentDirectory();
#else
    std::error_code ignored;
    // Only the name shown can be lost here (a path longer than the system takes);
    // the directory itself is opened as ".".
    directory.displayPath_ = std::filesystem::current_path(ignored);
#endif
#ifdef __linux__
    if (directory.displayPath_.empty()) {
        directory.displayPath_ = removedCurrentDirectory();
    }
#endif
#ifdef _WIN32
    if (directory.displayPath_.empty()) {
        directory.openError_ = std::make_error_code(std::errc::no_such_file_or_directory);
    }
#else
    directory.open(".");
#endif
    return directory;
}

WorkingDirectory::WorkingDirectory(const std::filesystem::path& directory)
    : displayPath_(directory) {
#ifndef _WIN32
    open(directory);
#endif
}

WorkingDirectory::WorkingDirectory(WorkingDirectory&& other) noexcept
    : displayPath_(std::move(other.displayPath_))
    , openError_(other.openError_) {
#ifndef _WIN32
    descriptor_ = std::exchange(other.descriptor_, -1);
#endif
}

WorkingDirectory& WorkingDirectory::operator=(WorkingDirectory&& other) noexcept {
    if (this != &other) {
#ifndef _WIN32
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        descriptor_ = std::exchange(other.descriptor_, -1);
#endif
        displayPath_ = std::move(other.displayPath_);
        openError_ = other.openError_;
    }
    return *this;
}

WorkingDirectory::~WorkingDirectory() {
#ifndef _WIN32
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
#endif
}

void WorkingDirectory::open([[maybe_unused]] const std::filesystem::path& directory) {
#ifndef _WIN32
    descriptor_ = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#ifdef O_PATH
    // A directory the user may enter but not list still holds files to reach.
    if (descriptor_ < 0 && errno == EACCES) {
        descriptor_ = ::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
#endif
    if (descriptor_ < 0) {
        openError_ = {errno, std::generic_category()};
    }
#endif
}

} // namespace vellicor
