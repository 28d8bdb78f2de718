#pragma once

// The Win32 side of the file layer: the calls native_file.cpp and directory_reader.cpp
// make on Windows, with the rules that only Windows has. Declared on every system so
// that the rules on names can be tested everywhere; the calls exist only on Windows.

#include <filesystem>
#include <string_view>
#include <system_error>

namespace vellicor::windows {

// Whether a path component is a name Windows gives to a device, whatever follows a
// dot or a colon and with trailing spaces ignored: CON, PRN, AUX, NUL, COM0 to COM9,
// LPT0 to LPT9 (also with the superscript digits), CONIN$, CONOUT$, in any case.
//   "NUL", "nul.cfg", "COM1 .txt", "CON:"  -> true;   "CONSOLE.cfg", "COM10"  -> false
[[nodiscard]] bool isDeviceName(std::wstring_view component);

#ifdef _WIN32

// Whether any component of path is such a name.
[[nodiscard]] bool namesDevice(const std::filesystem::path& path);

// The form of an absolute path that Win32 calls take at any length: "\\?\C:\..." or
// "\\?\UNC\server\share\...", with "." and ".." resolved and every separator a
// backslash, since that form takes each name literally. A relative path, or one
// already in that form or in the device namespace ("\\.\"), is returned as it is.
[[nodiscard]] std::wstring extendedPath(const std::filesystem::path& path);

// The error a Win32 error code stands for: the generic code where there is one, so
// that the reasons read as on POSIX ("No such file or directory"), otherwise the
// system's own.
[[nodiscard]] std::error_code win32Error(unsigned long code);

// Opens the regular file at path for reading, shared with every other reader and
// writer, as a C runtime descriptor. Refuses a device name without opening it (some
// devices, such as a Bluetooth serial port, take long to open) and anything open that
// is not a file on a disk (a named pipe, a console). -1 and error on failure.
[[nodiscard]] int openForReading(const std::filesystem::path& path, std::error_code& error);

// Creates the file at path, which must not exist yet, for writing, as a C runtime
// descriptor. -1 and error on failure (std::errc::file_exists when it exists).
[[nodiscard]] int createFresh(const std::filesystem::path& path, std::error_code& error);

// Whether target may be replaced: not while it has the read-only attribute, which
// the user set to keep it as it is.
[[nodiscard]] std::error_code checkReplaceable(const std::filesystem::path& target);

// Renames fresh over target, written through to the disk. A target that another
// program holds open without delete sharing fails with FileError::inUse.
[[nodiscard]] std::error_code replace(const std::filesystem::path& fresh,
                                      const std::filesystem::path& target);

// Removes the file; failures are ignored.
void removeFile(const std::filesystem::path& path);

#endif

} // namespace vellicor::windows
