#include "windows_files.h"

#include "files/native_file.h"

#include <array>
#include <cstdint>
#include <utility>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace vellicor::windows {

namespace {

wchar_t upperAscii(wchar_t c) {
    return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

bool equalsIgnoringCase(std::wstring_view name, std::wstring_view upper) {
    if (name.size() != upper.size()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (upperAscii(name[i]) != upper[i]) {
            return false;
        }
    }
    return true;
}

bool isPortDigit(wchar_t c) {
    // Windows counts the superscripts one to three as port digits too.
    return (c >= L'0' && c <= L'9') || c == L'\u00B9' || c == L'\u00B2' || c == L'\u00B3';
}

} // namespace

bool isDeviceName(std::wstring_view component) {
    // Windows takes the name up to the first dot or colon, less trailing spaces.
    std::wstring_view base = component.substr(0, component.find_first_of(L".:"));
    while (!base.empty() && base.back() == L' ') {
        base.remove_suffix(1);
    }
    constexpr std::array<std::wstring_view, 6> plain = {L"CON", L"PRN",    L"AUX",
                                                        L"NUL", L"CONIN$", L"CONOUT$"};
    for (const std::wstring_view name : plain) {
        if (equalsIgnoringCase(base, name)) {
            return true;
        }
    }
    return base.size() == 4 && isPortDigit(base[3]) &&
           (equalsIgnoringCase(base.substr(0, 3), L"COM") ||
            equalsIgnoringCase(base.substr(0, 3), L"LPT"));
}

#ifdef _WIN32

bool namesDevice(const std::filesystem::path& path) {
    for (const std::filesystem::path& component : path.relative_path()) {
        if (isDeviceName(component.native())) {
            return true;
        }
    }
    return false;
}

namespace {

// Closes a Win32 handle unless it was handed on.
class Handle {
public:
    explicit Handle(HANDLE handle)
        : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (isValid()) {
            CloseHandle(handle_);
        }
    }
    [[nodiscard]] bool isValid() const { return handle_ != INVALID_HANDLE_VALUE; }
    [[nodiscard]] HANDLE get() const { return handle_; }
    HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

private:
    HANDLE handle_;
};

std::error_code lastWin32Error() {
    return win32Error(GetLastError());
}

// Hands the handle to the C runtime, which then owns it.
int toDescriptor(Handle& handle, int flags, std::error_code& error) {
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle.get()), flags);
    if (descriptor < 0) {
        error = std::make_error_code(std::errc::too_many_files_open);
        return -1;
    }
    handle.release();
    return descriptor;
}

DWORD attributesOf(const std::filesystem::path& path) {
    return GetFileAttributesW(extendedPath(path).c_str());
}

bool isDirectory(const std::filesystem::path& path) {
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Whether another handle keeps the file from being deleted or replaced: asking for
// delete access alone then fails with a sharing violation.
bool isHeldWithoutDeleteSharing(const std::filesystem::path& path) {
    const Handle probe(CreateFileW(extendedPath(path).c_str(), DELETE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return !probe.isValid() && GetLastError() == ERROR_SHARING_VIOLATION;
}

} // namespace

std::wstring extendedPath(const std::filesystem::path& path) {
    const std::wstring& native = path.native();
    const auto isSeparator = [](wchar_t c) {
        return c == L'\\' || c == L'/';
    };
    if (native.size() >= 4 && isSeparator(native[0]) && isSeparator(native[1]) &&
        (native[2] == L'?' || native[2] == L'.') && isSeparator(native[3])) {
        return native;
    }
    if (!path.is_absolute()) {
        return native;
    }
    std::filesystem::path normal = path.lexically_normal();
    normal.make_preferred();
    std::wstring text = normal.native();
    if (text.size() >= 2 && text[0] == L'\\' && text[1] == L'\\') {
        return L"\\\\?\\UNC\\" + text.substr(2);
    }
    return L"\\\\?\\" + text;
}

std::error_code win32Error(unsigned long code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_ACCESS_DENIED:
        return std::make_error_code(std::errc::permission_denied);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return make_error_code(FileError::inUse);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return std::make_error_code(std::errc::file_exists);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return std::make_error_code(std::errc::no_space_on_device);
    case ERROR_WRITE_PROTECT:
        return std::make_error_code(std::errc::read_only_file_system);
    case ERROR_FILENAME_EXCED_RANGE:
        return std::make_error_code(std::errc::filename_too_long);
    case ERROR_DIRECTORY:
        return std::make_error_code(std::errc::not_a_directory);
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return std::make_error_code(std::errc::not_enough_memory);
    default:
        return {static_cast<int>(code), std::system_category()};
    }
}

int openForReading(const std::filesystem::path& path, std::error_code& error) {
    if (namesDevice(path)) {
        error = make_error_code(FileError::deviceName);
        return -1;
    }
    Handle handle(CreateFileW(extendedPath(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!handle.isValid()) {
        const DWORD code = GetLastError();
        // A directory cannot be opened as a file; Windows says only "access denied".
        error = (code == ERROR_ACCESS_DENIED && isDirectory(path))
                    ? std::make_error_code(std::errc::is_a_directory)
                    : win32Error(code);
        return -1;
    }
    // A pipe or a console would block the read that follows.
    if (GetFileType(handle.get()) != FILE_TYPE_DISK) {
        error = make_error_code(FileError::notRegularFile);
        return -1;
    }
    return toDescriptor(handle, _O_RDONLY | _O_BINARY, error);
}

int createFresh(const std::filesystem::path& path, std::error_code& error) {
    Handle handle(CreateFileW(extendedPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.isValid()) {
        error = lastWin32Error();
        return -1;
    }
    return toDescriptor(handle, _O_WRONLY | _O_BINARY, error);
}

std::error_code checkReplaceable(const std::filesystem::path& target) {
    const DWORD attributes = attributesOf(target);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return {}; // nothing there yet, or creating the fresh file will tell why
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::make_error_code(std::errc::is_a_directory);
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return make_error_code(FileError::readOnly);
    }
    return {};
}

std::error_code replace(const std::filesystem::path& fresh, const std::filesystem::path& target) {
    const std::wstring target16 = extendedPath(target);
    if (MoveFileExW(extendedPath(fresh).c_str(), target16.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return {};
    }
    const DWORD code = GetLastError();
    if (code == ERROR_ACCESS_DENIED) {
        // Windows says "access denied" for several causes; name the one that holds.
        if (const std::error_code refusal = checkReplaceable(target)) {
            return refusal;
        }
        if (isHeldWithoutDeleteSharing(target)) {
            return make_error_code(FileError::inUse);
        }
    }
    return win32Error(code);
}

void removeFile(const std::filesystem::path& path) {
    DeleteFileW(extendedPath(path).c_str());
}

#endif

} // namespace vellicor::windows
