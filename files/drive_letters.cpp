/*
 * Lists the drive letters in use with their volume labels; on other systems the list is empty. One
 * guard object holds the thread's error mode for the whole walk over the letters. Each label comes
 * from Windows as UTF-16 and is converted to UTF-8 before it is stored.
 */
#include "drive_letters.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace vellicor {

#ifdef _WIN32

namespace {

// Turns off the "There is no disk in the drive" box for this thread while it lives.
class NoCriticalErrorBoxes {
public:
    NoCriticalErrorBoxes() {
        SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previous_);
    }
    NoCriticalErrorBoxes(const NoCriticalErrorBoxes&) = delete;
    NoCriticalErrorBoxes& operator=(const NoCriticalErrorBoxes&) = delete;
    // Puts back the mode the constructor saved, so the caller's own setting survives.
    ~NoCriticalErrorBoxes() { SetThreadErrorMode(previous_, nullptr); }

private:
    DWORD previous_ = 0;
};

std::string toUtf8(const wchar_t* text) {
    // A length of -1 makes the count include the terminating NUL: 1 means an empty label, 0 a
    // failed conversion, and both give an empty string.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) {
        return {};
    }
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    utf8.pop_back(); // the terminating NUL
    return utf8;
}

} // namespace

std::vector<DriveLetter> driveLetters() {
    const NoCriticalErrorBoxes noBoxes;
    std::vector<DriveLetter> drives;
    const DWORD letters = GetLogicalDrives();
    for (int index = 0; index < 26; ++index) {
        // Bit 0 stands for A, so a mask of 0b1100 lists C and D.
        if ((letters & (DWORD{1} << index)) == 0) {
            continue;
        }
        const wchar_t root[] = {static_cast<wchar_t>(L'A' + index), L':', L'\\', L'\0'};
        DriveLetter drive{root, {}, false};
        if (GetDriveTypeW(root) != DRIVE_REMOTE) {
            wchar_t label[MAX_PATH + 1] = {};
            drive.isReady = GetVolumeInformationW(root, label, MAX_PATH + 1, nullptr, nullptr,
                                                  nullptr, nullptr, 0) != 0;
            if (drive.isReady) {
                drive.label = toUtf8(label);
            }
        }
        drives.push_back(std::move(drive));
    }
    return drives;
}

#else

std::vector<DriveLetter> driveLetters() {
    return {};
}

#endif

} // namespace vellicor
