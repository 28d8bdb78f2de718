#include "windows_files.h"

#include "files/native_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <winioctl.h>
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

namespace {

bool isSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// The text from at to the next separator (or the end); at moves past that separator.
std::wstring_view nextComponent(std::wstring_view path, std::size_t& at) {
    std::size_t end = at;
    while (end < path.size() && !isSeparator(path[end])) {
        ++end;
    }
    const std::wstring_view component = path.substr(at, end - at);
    at = end < path.size() ? end + 1 : end;
    return component;
}

// root, then the components of rest with "." and ".." resolved as the plain form
// resolves them, but never above root: the long form would take them literally.
std::wstring withStepsResolved(std::wstring root, std::wstring_view rest) {
    std::vector<std::wstring_view> components;
    std::size_t at = 0;
    while (at < rest.size()) {
        const std::wstring_view component = nextComponent(rest, at);
        if (component.empty() || component == L".") {
            continue;
        }
        if (component == L"..") {
            if (!components.empty()) {
                components.pop_back();
            }
            continue;
        }
        components.push_back(component);
    }
    for (std::size_t index = 0; index < components.size(); ++index) {
        if (index > 0) {
            root += L'\\';
        }
        root += components[index];
    }
    return root;
}

bool isLongForm(std::wstring_view path) {
    return path.size() >= 4 && isSeparator(path[0]) && isSeparator(path[1]) &&
           (path[2] == L'?' || path[2] == L'.') && isSeparator(path[3]);
}

// The length of the root of a path in the long form: "\\?\UNC\server\share\" or
// "\\?\C:\" (or a volume's "\\?\Volume{...}\"); 0 when it has none.
std::size_t longFormRootLength(std::wstring_view path) {
    if (!isLongForm(path)) {
        return 0;
    }
    std::size_t at = 4;
    const std::wstring_view first = nextComponent(path, at);
    if (first.empty()) {
        return 0;
    }
    if (first == L"UNC" && (nextComponent(path, at).empty() || nextComponent(path, at).empty())) {
        return 0;
    }
    return isSeparator(path[at - 1]) ? at : 0;
}

} // namespace

std::wstring extendedForm(std::wstring_view path) {
    if (isLongForm(path)) {
        return std::wstring(path);
    }
    const bool isDriveLetter = path.size() >= 3 && ((path[0] >= L'A' && path[0] <= L'Z') ||
                                                    (path[0] >= L'a' && path[0] <= L'z'));
    if (isDriveLetter && path[1] == L':' && isSeparator(path[2])) {
        return withStepsResolved(std::wstring(L"\\\\?\\") + path[0] + L":\\", path.substr(3));
    }
    if (path.size() > 2 && isSeparator(path[0]) && isSeparator(path[1]) && !isSeparator(path[2])) {
        std::size_t at = 2;
        const std::wstring_view server = nextComponent(path, at);
        const std::wstring_view share = nextComponent(path, at);
        if (share.empty()) {
            return std::wstring(path);
        }
        std::wstring root = L"\\\\?\\UNC\\";
        root += server;
        root += L'\\';
        root += share;
        root += L'\\';
        return withStepsResolved(std::move(root), path.substr(at));
    }
    return std::wstring(path);
}

std::wstring shownForm(std::wstring_view path) {
    if (path.starts_with(L"\\\\?\\UNC\\")) {
        return L"\\\\" + std::wstring(path.substr(8));
    }
    if (path.size() >= 6 && path.starts_with(L"\\\\?\\") && path[5] == L':') {
        return std::wstring(path.substr(4));
    }
    return std::wstring(path);
}

namespace {

// The layout of REPARSE_DATA_BUFFER for a symbolic link, which only the driver kit's
// headers declare: the tag, the lengths, then the names' offsets, their flags and the
// names themselves, all little-endian.
constexpr std::uint32_t symbolicLinkTag = 0xA000000CU;
constexpr std::uint32_t relativeFlag = 1;
constexpr std::size_t namesStart = 20;

std::uint32_t littleEndian(const unsigned char* data, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t index = count; index > 0; --index) {
        value = (value << 8U) | data[index - 1];
    }
    return value;
}

} // namespace

std::wstring symbolicLinkTarget(const unsigned char* data, std::size_t size,
                                std::wstring_view link) {
    if (data == nullptr || size < namesStart || littleEndian(data, 4) != symbolicLinkTag) {
        return {};
    }
    const std::size_t offset = littleEndian(data + 8, 2);
    const std::size_t length = littleEndian(data + 10, 2);
    const bool isRelative = (littleEndian(data + 16, 4) & relativeFlag) != 0;
    if (length == 0 || length % 2 != 0 || namesStart + offset + length > size) {
        return {};
    }
    std::wstring name(length / 2, L'\0');
    for (std::size_t index = 0; index < name.size(); ++index) {
        name[index] = static_cast<wchar_t>(littleEndian(data + namesStart + offset + 2 * index, 2));
    }
    if (isRelative) {
        // Read in the link's own directory, as Windows reads it; one that starts with
        // a separator from the root of the link's volume.
        const std::size_t rootLength = longFormRootLength(link);
        const std::size_t slash = link.find_last_of(L"\\/");
        if (rootLength == 0 || slash == std::wstring_view::npos || slash + 1 < rootLength) {
            return {};
        }
        std::wstring steps;
        if (!isSeparator(name.front())) {
            steps = link.substr(rootLength, slash + 1 - rootLength);
        }
        steps += name;
        return withStepsResolved(std::wstring(link.substr(0, rootLength)), steps);
    }
    // An absolute link names the object manager's "\??\", which Win32 calls spell
    // "\\?\".
    if (name.starts_with(L"\\??\\")) {
        name[1] = L'\\';
        return name;
    }
    return {};
}

#ifdef _WIN32

SystemCalls& systemCalls() {
    static SystemCalls calls;
    return calls;
}

bool namesDevice(const std::filesystem::path& path) {
    const std::filesystem::path components = path.relative_path();
    return std::any_of(
        components.begin(), components.end(),
        [](const std::filesystem::path& component) { return isDeviceName(component.native()); });
}

namespace {

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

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

HANDLE openFile(const std::wstring& path, DWORD access, DWORD sharing, DWORD disposition,
                DWORD flags) {
    return systemCalls().createFile(path.c_str(), access, sharing, nullptr, disposition, flags,
                                    nullptr);
}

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

// Whether another program has the file open: then opening it without sharing fails
// with a sharing violation, whatever sharing the other program allowed.
bool isHeldOpen(const std::filesystem::path& path) {
    const Handle probe(
        openFile(extendedPath(path), DELETE, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
    return !probe.isValid() && GetLastError() == ERROR_SHARING_VIOLATION;
}

// The path of the open file after Windows has followed every link, in the long form;
// on a volume that has no drive letter, named by the volume's GUID.
std::error_code finalPathOf(HANDLE file, std::wstring& path) {
    for (const DWORD volumeName : {VOLUME_NAME_DOS, VOLUME_NAME_GUID}) {
        const DWORD flags = FILE_NAME_NORMALIZED | volumeName;
        DWORD size = GetFinalPathNameByHandleW(file, nullptr, 0, flags);
        while (size > 0) {
            path.assign(size, L'\0');
            const DWORD length = GetFinalPathNameByHandleW(file, path.data(), size, flags);
            if (length > 0 && length < size) {
                path.resize(length);
                return {};
            }
            size = length; // the size it asks for now
        }
    }
    return lastWin32Error();
}

bool isSameFile(const BY_HANDLE_FILE_INFORMATION& one, const BY_HANDLE_FILE_INFORMATION& other) {
    return one.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
           one.nFileIndexHigh == other.nFileIndexHigh && one.nFileIndexLow == other.nFileIndexLow;
}

// The identity of the directory that holds path; false when it cannot be opened.
bool parentIdentity(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& information) {
    const std::size_t slash = path.find_last_of(L'\\');
    if (slash == std::wstring::npos) {
        return false;
    }
    const Handle parent(openFile(path.substr(0, slash + 1), FILE_READ_ATTRIBUTES, shareAll,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
    return parent.isValid() && GetFileInformationByHandle(parent.get(), &information);
}

// Whether the final path names another entry than path does: another name, or the
// same name in another directory. A junction or a short name on the way to the same
// directory, or another case, is not another entry.
bool isElsewhere(const std::wstring& path, const std::wstring& finalPath) {
    const std::size_t slash = path.find_last_of(L'\\');
    const std::size_t finalSlash = finalPath.find_last_of(L'\\');
    const std::wstring_view name = std::wstring_view(path).substr(slash + 1);
    const std::wstring_view finalName = std::wstring_view(finalPath).substr(finalSlash + 1);
    if (CompareStringOrdinal(name.data(), static_cast<int>(name.size()), finalName.data(),
                             static_cast<int>(finalName.size()), TRUE) != CSTR_EQUAL) {
        return true;
    }
    BY_HANDLE_FILE_INFORMATION directory{};
    BY_HANDLE_FILE_INFORMATION finalDirectory{};
    return parentIdentity(path, directory) && parentIdentity(finalPath, finalDirectory) &&
           !isSameFile(directory, finalDirectory);
}

// What Windows says of the file open as file, reached through path: the file's own
// path after every link, where that opens the same file. Wine's final path drops a
// trailing dot from each name ("work.\gauges.txt" becomes "work\gauges.txt"), so
// one that leads elsewhere is not taken; path itself then is. What is refused (a
// device, a directory) is named by its final path when a link led there.
std::error_code describe(HANDLE file, const std::wstring& path, ReplaceTarget& target) {
    target.path = path;
    std::wstring finalPath;
    const std::error_code finalError = finalPathOf(file, finalPath);
    const auto refuse = [&](std::error_code error) {
        if (!finalError && isElsewhere(path, finalPath)) {
            target.path = finalPath;
            target.isLink = true;
        }
        return error;
    };
    if (GetFileType(file) != FILE_TYPE_DISK) {
        return refuse(make_error_code(FileError::notRegularFile));
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file, &information)) {
        return lastWin32Error();
    }
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return refuse(std::make_error_code(std::errc::is_a_directory));
    }
    target.exists = true;
    target.links = information.nNumberOfLinks;
    if (finalError) {
        return finalError;
    }
    const Handle end(openFile(finalPath, FILE_READ_ATTRIBUTES, shareAll, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT));
    BY_HANDLE_FILE_INFORMATION endInformation{};
    if (end.isValid() && GetFileInformationByHandle(end.get(), &endInformation) &&
        isSameFile(information, endInformation)) {
        target.isLink = target.isLink || isElsewhere(path, finalPath);
        target.path = std::move(finalPath);
    }
    return {};
}

} // namespace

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
    case ERROR_CANT_RESOLVE_FILENAME:
        return make_error_code(FileError::linkLoop);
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
    // Shared for writing and deletion too: a file another program is writing, or
    // holds open for replacing, can still be read.
    Handle handle(openFile(extendedPath(path), GENERIC_READ, shareAll, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN));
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

int openForWriting(const std::filesystem::path& path, std::error_code& error) {
    Handle handle(openFile(extendedPath(path), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL));
    if (!handle.isValid()) {
        error = lastWin32Error();
        return -1;
    }
    return toDescriptor(handle, _O_WRONLY | _O_BINARY, error);
}

int createFresh(const std::filesystem::path& path, std::error_code& error) {
    Handle handle(openFile(extendedPath(path), GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL));
    if (!handle.isValid()) {
        error = lastWin32Error();
        return -1;
    }
    return toDescriptor(handle, _O_WRONLY | _O_BINARY, error);
}

long long readSome(int descriptor, char* buffer, std::size_t size, std::error_code& error) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the C runtime keeps the handle as a number
    auto* const handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    DWORD count = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30U));
    if (!systemCalls().readFile(handle, buffer, chunk, &count, nullptr)) {
        error = lastWin32Error();
        return -1;
    }
    return count;
}

long long writeSome(int descriptor, const char* buffer, std::size_t size, std::error_code& error) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the C runtime keeps the handle as a number
    auto* const handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    DWORD count = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30U));
    if (!systemCalls().writeFile(handle, buffer, chunk, &count, nullptr)) {
        error = lastWin32Error();
        return -1;
    }
    return count;
}

std::error_code resolveReplaceTarget(const std::filesystem::path& path, ReplaceTarget& target) {
    target = {};
    std::wstring next = extendedPath(path);
    // Windows itself follows at most 63 reparse points on the way to one file.
    for (int hop = 0; hop < 64; ++hop) {
        const Handle file(openFile(next, FILE_READ_ATTRIBUTES, shareAll, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS));
        if (file.isValid()) {
            return describe(file.get(), next, target);
        }
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) {
            return win32Error(code);
        }
        // Nothing at the end: the name is free, or it is a link that dangles.
        const Handle link(openFile(next, FILE_READ_ATTRIBUTES, shareAll, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT));
        if (!link.isValid()) {
            const DWORD linkCode = GetLastError();
            if (linkCode != ERROR_FILE_NOT_FOUND) {
                return win32Error(linkCode);
            }
            target.path = std::move(next);
            return {};
        }
        BY_HANDLE_FILE_INFORMATION information{};
        if (GetFileInformationByHandle(link.get(), &information) &&
            (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return std::make_error_code(std::errc::is_a_directory);
        }
        std::vector<unsigned char> data(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
        DWORD size = 0;
        if (!systemCalls().deviceIoControl(link.get(), FSCTL_GET_REPARSE_POINT, nullptr, 0,
                                           data.data(), static_cast<DWORD>(data.size()), &size,
                                           nullptr)) {
            return win32Error(code);
        }
        next = symbolicLinkTarget(data.data(), size, next);
        target.isLink = true;
        if (next.empty()) {
            return win32Error(code); // a reparse point of a kind only its driver reads
        }
    }
    return make_error_code(FileError::linkLoop);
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
        if (isHeldOpen(target)) {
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
