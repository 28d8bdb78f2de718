#pragma once

#include "search/search_files.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace vellicor {

class WorkingDirectory;

// Error codes of our own, for failures the system has no code for. deviceName, inUse
// and readOnly happen only on Windows: a name it reserves for a device (NUL.cfg), a
// file another program holds open, a file with the read-only attribute. wouldBlock is
// a read that would have to wait for data. foreignLink is a symbolic link that is not
// followed (another user's, in a shared directory); changedMeanwhile, an entry that
// another program changed while the file was being replaced. linkLoop, on Windows
// only, is a chain of links Windows gives up on: its C runtime has no text for ELOOP.
enum class FileError {
    notRegularFile = 1,
    deviceName,
    inUse,
    readOnly,
    wouldBlock,
    foreignLink,
    changedMeanwhile,
    linkLoop
};
[[nodiscard]] std::error_code make_error_code(FileError error);

// A regular file open for reading. Neither opening nor reading ever blocks: a FIFO
// is refused, not waited on, and a file that has no data yet (a pseudo-file that
// says it is regular) fails with FileError::wouldBlock. The type is checked on the
// open descriptor, and the descriptor is closed on every path.
class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() { close(); }

    [[nodiscard]] std::error_code open(const std::filesystem::path& path);
    // The file directory / name, joined as that operator joins them; on POSIX into a
    // plain string, not a path split into its components.
    [[nodiscard]] std::error_code openJoined(const std::filesystem::path& directory,
                                             const std::filesystem::path& name);
    // The file of that name in the directory, wherever the directory is now.
    [[nodiscard]] std::error_code open(const WorkingDirectory& directory,
                                       const std::filesystem::path& name);
    // Reads until size bytes are in buffer or the file ends; returns the count.
    [[nodiscard]] std::size_t read(char* buffer, std::size_t size, std::error_code& error);
    void close();
    [[nodiscard]] bool isOpen() const { return handle_ >= 0; }

private:
    [[nodiscard]] std::error_code checkOpened(int handle);

    int handle_ = -1;
#ifndef _WIN32
    // The size the file had when its type was checked (-1 when it told none, as
    // pseudo-files do), and how far it has been read since.
    long long sizeAtOpen_ = -1;
    long long position_ = 0;
#endif
};

// Reads the first limit bytes of the open file (all of it when shorter) into content,
// which is empty on failure. Asking one byte past what is kept tells a longer file
// from one of exactly that length.
[[nodiscard]] std::error_code readStart(InputFile& file, std::size_t limit, std::string& content);

// Replaces a file as a whole: the bytes go to a fresh file next to the target, which
// is renamed over the target only on commit(). Until then the target is untouched,
// and a replacement that is never committed is removed.
class ReplacementFile {
public:
    ReplacementFile() = default;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile() { discard(); }

    [[nodiscard]] std::error_code create(const std::filesystem::path& target);
    [[nodiscard]] std::error_code write(std::string_view bytes);
    // Flushes the fresh file to the disk, closes it and renames it over the target.
    [[nodiscard]] std::error_code commit();
    // Closes and removes the fresh file; the target stays as it was.
    void discard();

private:
    friend ReplaceError replaceFile(const WorkingDirectory& directory,
                                    const std::filesystem::path& name, std::string_view bytes);
#ifndef _WIN32
    // The fresh file in the directory open as directory (taken over when owned, else
    // only borrowed for as long as this lives), for the target of that bare name
    // there, created with mode (less the umask).
    [[nodiscard]] std::error_code createIn(int directory, bool owned, std::string name,
                                           unsigned mode);
    int directory_ = -1;
    bool ownsDirectory_ = false;
    std::string targetName_;
    std::string temporaryName_;
#else
    std::filesystem::path target_;
    std::filesystem::path temporary_;
#endif
    int handle_ = -1;
};

// Replaces the file name in directory with bytes, as a careful editor saves, losing
// nothing the user set up:
// - a symbolic link is followed to its final target (created when the link
//   dangles), which is replaced in its own directory; the link stays a link. On
//   POSIX, links are followed one component at a time as the kernel would, at most 40
//   in all, and only where its protection of shared directories would follow them
//   (posix::mayFollowLink), whatever the running system's setting: otherwise
//   FileError::foreignLink;
// - what a link leads to that is not a regular file (a device, FIFO, socket or
//   directory) is refused and left as it is, the error naming where the link leads;
//   a FIFO or socket of that name in directory itself gets a plain file in its place;
// - the file's permission bits are kept, and its group; on Linux its extended
//   attributes too (POSIX ACLs included). A new file gets what a plain create gives
//   (0666 less the umask);
// - a file the user may not write is refused (permission denied) and left as it is;
// - where a rename would not keep the file as it was (a directory the user may not
//   write, a second hard link, a file that would change its owner, a group the user
//   is not in, an extended attribute the user may not set), the bytes are written
//   over the file in place, in one write, then flushed. On Linux the room is reserved
//   first, so a full disk fails before a byte changes; where it cannot be reserved
//   and the write fails part way, the error says the file may be damaged;
// - otherwise a fresh file is written, flushed and renamed over the old one, so a
//   crash leaves the old or the new file, never part of one.
// An entry changed by another program between the checks and the write fails with
// FileError::changedMeanwhile. No fresh file is left behind, whatever fails.
[[nodiscard]] ReplaceError replaceFile(const WorkingDirectory& directory,
                                       const std::filesystem::path& name, std::string_view bytes);

} // namespace vellicor

template <> struct std::is_error_code_enum<vellicor::FileError> : std::true_type {};
