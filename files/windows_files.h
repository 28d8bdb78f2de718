#pragma once

// The Win32 side of the file layer: the calls native_file_windows.cpp and
// directory_reader.cpp make on Windows, with the rules that only Windows has. The rules
// on names and paths are declared on every system so that they can be tested
// everywhere; the calls exist only on Windows.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vellicor::windows {

// Whether a path component is a name Windows gives to a device, whatever follows a
// dot or a colon and with trailing spaces ignored: CON, PRN, AUX, NUL, COM0 to COM9,
// LPT0 to LPT9 (also with the superscript digits), CONIN$, CONOUT$, in any case.
//   "NUL", "nul.cfg", "COM1 .txt", "CON:"  -> true;   "CONSOLE.cfg", "COM10"  -> false
[[nodiscard]] bool isDeviceName(std::wstring_view component);

// The form of an absolute path that Win32 calls take at any length and that takes
// each name literally (a trailing dot or space included): "\\?\C:\..." or
// "\\?\UNC\server\share\...", with "." and ".." resolved (never above the drive or
// the share) and every separator a backslash. A relative path, one relative to the
// current drive ("\dir", "C:dir"), or one already in that form or in the device
// namespace ("\\.\") is returned as it is.
//   "C:/a/./b/../c."          -> "\\?\C:\a\c."
//   "\\server\share\..\x"   -> "\\?\UNC\server\share\x"
[[nodiscard]] std::wstring extendedForm(std::wstring_view path);

// The path as the user knows it: the long form of a drive path or a share without
// its prefix; anything else as it is.
//   "\\?\C:\work\x" -> "C:\work\x";   "\\?\UNC\server\share\x" -> "\\server\share\x"
[[nodiscard]] std::wstring shownForm(std::wstring_view path);

// The file a symbolic link's reparse data (as FSCTL_GET_REPARSE_POINT gives it) names:
// its substitute name, read relative to the directory of link (an absolute path)
// when the link is relative. Empty when the data is not a symbolic link's, or is cut.
//   relative "..\x.txt" for link "\\?\C:\a\b\gauges.txt"  -> "\\?\C:\a\x.txt"
//   absolute "\??\D:\x.txt"                          -> "\\?\D:\x.txt"
[[nodiscard]] std::wstring symbolicLinkTarget(const unsigned char* data, std::size_t size,
                                              std::wstring_view link);

#ifdef _WIN32

// The Win32 calls that open, read and write the files the layer works on, and read a
// link's reparse data. Tests put their own in place to see the exact path handed
// over, or to give what Wine never gives (a range another program has locked, a
// Windows symbolic link); otherwise they are the system's.
struct SystemCalls {
    decltype(&::CreateFileW) createFile = &::CreateFileW;
    decltype(&::ReadFile) readFile = &::ReadFile;
    decltype(&::WriteFile) writeFile = &::WriteFile;
    decltype(&::DeviceIoControl) deviceIoControl = &::DeviceIoControl;
};
[[nodiscard]] SystemCalls& systemCalls();

// Whether any component of path is such a name.
[[nodiscard]] bool namesDevice(const std::filesystem::path& path);

[[nodiscard]] inline std::wstring extendedPath(const std::filesystem::path& path) {
    return extendedForm(path.native());
}

// The error a Win32 error code stands for: the generic code where there is one, so
// that the reasons read as on POSIX ("No such file or directory"), otherwise the
// system's own.
[[nodiscard]] std::error_code win32Error(unsigned long code);

// Opens the regular file at path for reading, shared with every other reader and
// writer, as a C runtime descriptor. Refuses a device name without opening it (some
// devices, such as a Bluetooth serial port, take long to open) and anything open that
// is not a file on a disk (a named pipe, a console). -1 and error on failure.
[[nodiscard]] int openForReading(const std::filesystem::path& path, std::error_code& error);

// Opens the existing file at path for writing over it, as a C runtime descriptor,
// shared with readers and writers. -1 and error on failure.
[[nodiscard]] int openForWriting(const std::filesystem::path& path, std::error_code& error);

// Creates the file at path, which must not exist yet, for writing, as a C runtime
// descriptor. -1 and error on failure (std::errc::file_exists when it exists).
[[nodiscard]] int createFresh(const std::filesystem::path& path, std::error_code& error);

// Reads or writes at most size bytes at the descriptor's position; the count, or -1
// and error, with the file's own reason (a range another program has locked reads
// FileError::inUse).
[[nodiscard]] long long readSome(int descriptor, char* buffer, std::size_t size,
                                 std::error_code& error);
[[nodiscard]] long long writeSome(int descriptor, const char* buffer, std::size_t size,
                                  std::error_code& error);

// Where replacing the file at path must write, as Windows itself follows links: every
// symbolic link, junction or other name surrogate on the way is followed, so path is the
// final file's (in the long form), exists tells whether it is there yet (a dangling
// link leads to the file it names, to be created), and links is its number of names
// (hard links). A directory is refused as std::errc::is_a_directory, anything that is
// not a file on a disk (a device) as FileError::notRegularFile.
// isLink tells that path is elsewhere than the name given: a link led there. path is
// also set when the target is refused, for naming where the link led.
struct ReplaceTarget {
    std::filesystem::path path;
    bool exists = false;
    unsigned long links = 0;
    bool isLink = false;
};
[[nodiscard]] std::error_code resolveReplaceTarget(const std::filesystem::path& path,
                                                   ReplaceTarget& target);

// Whether target may be replaced: not while it has the read-only attribute, which
// the user set to keep it as it is.
[[nodiscard]] std::error_code checkReplaceable(const std::filesystem::path& target);

// Renames fresh over target, written through to the disk. A target that another
// program holds open, so that Windows refuses to replace it, fails with
// FileError::inUse.
[[nodiscard]] std::error_code replace(const std::filesystem::path& fresh,
                                      const std::filesystem::path& target);

// Removes the file; failures are ignored.
void removeFile(const std::filesystem::path& path);

#endif

} // namespace vellicor::windows
