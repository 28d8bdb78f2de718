#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace vellicor {

// Error codes of our own, for failures the system has no code for. The last three
// happen only on Windows: a name it reserves for a device (NUL.cfg), a file another
// program holds open, a file with the read-only attribute.
enum class FileError { notRegularFile = 1, deviceName, inUse, readOnly };
[[nodiscard]] std::error_code make_error_code(FileError error);

// A regular file open for reading. Opening never blocks (a FIFO is refused, not
// waited on) and the descriptor is closed on every path.
class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() { close(); }

    [[nodiscard]] std::error_code open(const std::filesystem::path& path);
    // Reads until size bytes are in buffer or the file ends; returns the count.
    [[nodiscard]] std::size_t read(char* buffer, std::size_t size, std::error_code& error);
    void close();
    [[nodiscard]] bool isOpen() const { return handle_ >= 0; }

private:
    int handle_ = -1;
};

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
    [[nodiscard]] bool isOpen() const { return handle_ >= 0; }

private:
    int handle_ = -1;
    std::filesystem::path target_;
    std::filesystem::path temporary_;
};

} // namespace vellicor

template <> struct std::is_error_code_enum<vellicor::FileError> : std::true_type {};
