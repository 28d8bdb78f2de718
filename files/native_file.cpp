/*
 * Holds the parts of file access that need no system call of their own: the texts for FileError
 * codes, the names of fresh files and reading the start of an open file. make_error_code ties a
 * FileError to its category, through which std::error_code finds the message. Both freshName
 * overloads draw their number from one generator.
 */
#include "native_file.h"

#include "files/fresh_name.h"

#include <array>
#include <charconv>
#include <random>
#include <string>
#include <utility>

// What both systems share; the calls into each system are in native_file_posix.cpp
// and native_file_windows.cpp.

namespace vellicor {

namespace {

class FileErrorCategory : public std::error_category {
public:
    [[nodiscard]] const char* name() const noexcept override { return "vellicor.file"; }
    [[nodiscard]] std::string message(int code) const override {
        switch (static_cast<FileError>(code)) {
        case FileError::notRegularFile:
            return "Not a regular file";
        case FileError::deviceName:
            return "Is a name Windows reserves for a device, not a file";
        case FileError::inUse:
            return "Is in use by another program";
        case FileError::readOnly:
            return "Is read-only";
        case FileError::wouldBlock:
            return "It cannot be read now: reading it would wait for data";
        case FileError::foreignLink:
            return "Leads through another user's symbolic link in a shared directory, which "
                   "is not followed";
        case FileError::changedMeanwhile:
            return "Was changed by another program while it was being replaced";
        case FileError::linkLoop:
            return "Too many levels of symbolic links";
        }
        // Reached only by a code that is none of the enumerators.
        return "Unknown error";
    }
};

} // namespace

namespace detail {

namespace {

unsigned long freshNumber() {
    // Seeded once, at the first call; the remainder below gives 0 to 999999999, at most nine
    // digits, which fit the 16 characters freshName sets aside.
    static std::minstd_rand generator{std::random_device{}()};
    return generator() % 1000000000U;
}

} // namespace

std::string freshName(const std::string& targetName) {
    // Built in one allocation: every search makes one.
    std::array<char, 16> number{};
    char* const numberEnd =
        std::to_chars(number.data(), number.data() + number.size(), freshNumber()).ptr;
    std::string fileName;
    const auto numberLength = static_cast<std::size_t>(numberEnd - number.data());
    // The 6 counts two dots and ".tmp": "gauges.txt" with nine digits takes 10 + 9 + 6 = 25.
    fileName.reserve(targetName.size() + numberLength + 6);
    fileName += '.';
    fileName += targetName;
    fileName += '.';
    fileName.append(number.data(), numberLength);
    fileName += ".tmp";
    return fileName;
}

std::wstring freshName(const std::wstring& targetName) {
    std::wstring fileName = L".";
    fileName += targetName;
    fileName += L'.';
    fileName += std::to_wstring(freshNumber());
    fileName += L".tmp";
    return fileName;
}

} // namespace detail

std::error_code make_error_code(FileError error) {
    // Error categories compare by address, so all codes must share this one instance to compare
    // equal.
    static const FileErrorCategory category;
    return {static_cast<int>(error), category};
}

std::error_code readStart(InputFile& file, std::size_t limit, std::string& content) {
    content.clear();
    std::string buffer(limit, '\0');
    std::error_code error;
    // Cuts the buffer to the bytes read: a limit of 100 on a 30-byte file leaves 30.
    buffer.resize(file.read(buffer.data(), buffer.size(), error));
    // Bytes read before a failure are dropped with the buffer, and content stays empty.
    if (error) {
        return error;
    }
    content = std::move(buffer);
    return {};
}

} // namespace vellicor
