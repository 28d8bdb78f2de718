#pragma once

// The steps of replacing a file on POSIX systems, declared apart so that tests can
// drive each one, also where no file system at hand shows it.
#ifndef _WIN32

#include "search/search_files.h"

#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <system_error>
#include <vector>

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

// What listing a file's extended attributes told.
struct AttributeNames {
    // False, with errno, when they could not be listed.
    bool listed = false;
    // True when the file system said it has none to give (it keeps none), and
    // so could not say whether an ACL of its own decides who may use the file.
    bool unsupported = false;
    std::vector<std::string> names;
};
[[nodiscard]] AttributeNames listExtendedAttributes(int handle);

// copyExtendedAttributes with from's names listed already.
[[nodiscard]] bool copyExtendedAttributes(int from, const std::vector<std::string>& wanted, int to);

// The mode a fresh file taking the place of a file of mode old is created with, before
// its group, attributes and mode are set: old's permission bits where they let no
// account use the fresh file in any way the finished one will not allow, whatever its
// group until then and whatever a directory's default ACL gives it (every entry of
// which the group's bits bound): the old file has no extended attributes (so no ACL
// of its own), the group's bits are the others' (so the group does not matter), the
// others' within the owner's, and no set-ID or sticky bit. Otherwise 0600, and the
// mode is given once the attributes are copied. noAttributes: the old file's were
// listed, and there are none.
//   0644, none -> 0644;  0644 with an ACL -> 0600;  0640 -> 0600;  0604 -> 0600
[[nodiscard]] constexpr mode_t freshModeFor(mode_t old, bool noAttributes) {
    const mode_t owner = (old >> 6U) & 07U;
    const mode_t group = (old >> 3U) & 07U;
    const mode_t others = old & 07U;
    const bool sameForAll = group == others && (others & ~owner) == 0;
    return noAttributes && sameForAll && (old & 07000U) == 0 ? old & 0777U : 0600U;
}

} // namespace vellicor::posix

#endif
