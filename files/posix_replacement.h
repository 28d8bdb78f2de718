#pragma once

// The steps of replacing a file on POSIX systems, declared apart so that tests can
// drive each one, also where no file system at hand shows it.
#ifndef _WIN32

#include "search/search_files.h"

#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <system_error>

namespace vellicor::posix {

// Whether the system, with its protection of shared directories on (Linux's
// fs.protected_symlinks = 1), follows a symbolic link for user: not a link in a
// sticky directory that everyone may write, unless the user or the directory's
// owner owns the link. replaceFile applies it whatever the running system's setting.
//   directory 01777 of 0, link of 1000, user 1000 -> true;  link of 1001 -> false
[[nodiscard]] constexpr bool mayFollowLink(mode_t directoryMode, uid_t directoryOwner,
                                           uid_t linkOwner, uid_t user) {
    const bool shared = (directoryMode & S_ISVTX) != 0 && (directoryMode & S_IWOTH) != 0;
    return !shared || linkOwner == user || linkOwner == directoryOwner;
}

// Opens the file name in directory for writing over it, never following a link: a
// link found there now was swapped in since it was looked at, which fails with
// FileError::changedMeanwhile. -1 and error on failure.
[[nodiscard]] int openForWritingInPlace(int directory, const char* name, std::error_code& error);

// Reserves room for the file's first length bytes without changing its length: 0, or
// -1 with errno (EOPNOTSUPP where the file system cannot reserve).
using ReserveSpace = int (*)(int handle, off_t length);
int reserveSpace(int handle, off_t length);

// Writes bytes over the open file's first bytes, cuts off the rest, and flushes.
// The room is reserved first, so a full disk fails before a byte changes and leaves
// the file as it was. Where the file system cannot reserve and a write then fails
// part way, the error says the file may be damaged.
[[nodiscard]] ReplaceError writeInPlace(int handle, std::string_view bytes,
                                        ReserveSpace reserve = reserveSpace);

// Gives the open file to the extended attributes (POSIX ACLs included) of the open
// file from: each of from's copied, each it has that from lacks removed. False, with
// errno, when one of them cannot be.
[[nodiscard]] bool copyExtendedAttributes(int from, int to);

} // namespace vellicor::posix

#endif
