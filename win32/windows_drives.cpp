/*
 * Builds the drive entries from driveLetters, with a WindowsNameRules that lives only for the
 * call.
 */
#include "win32/windows_drives.h"

#include "files/drive_letters.h"
#include "form/drive_labels.h"
#include "win32/windows_name_rules.h"

namespace vellicor::win32 {

std::vector<DriveEntry> windowsDrives() {
    return driveLetterEntries(driveLetters(), WindowsNameRules());
}

} // namespace vellicor::win32
