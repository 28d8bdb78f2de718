/*
 * Reads and parses what Linux publishes about mounts and volume labels. readProcFile fetches a
 * table as text, and parseMountInfo cuts it into lines and fields, which stay views into that text
 * until an entry takes decoded copies. readVolumeLabels instead walks a directory of links, taking
 * the label from each link's name and the device from its target. On Windows the two readers give
 * an error and an empty list, while the parsing works the same.
 */
#include "mount_table.h"

#include <array>
#include <cerrno>
#include <charconv>

#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace vellicor {

namespace {

// The kernel writes space, tab, newline and backslash in a path as \ooo.
std::string decodeOctalEscapes(std::string_view field) {
    std::string decoded;
    decoded.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto isOctal = [&](std::size_t at) {
            return at < field.size() && field[at] >= '0' && field[at] <= '7';
        };
        // A first digit of at most 3 keeps the value within a byte (\377 is 255). "\040" gives 4
        // << 3 = 32, a space; a backslash without three such digits is kept as it stands.
        if (field[i] == '\\' && isOctal(i + 1) && isOctal(i + 2) && isOctal(i + 3) &&
            field[i + 1] <= '3') {
            decoded.push_back(static_cast<char>(
                ((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0')));
            // The loop's own increment passes the fourth character.
            i += 3;
        } else {
            decoded.push_back(field[i]);
        }
    }
    return decoded;
}

// Splits at single spaces; the kernel never writes two in a row.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // With <= a trailing space still yields its empty last field: "a " gives "a" and "".
    while (start <= line.size()) {
        const std::size_t end = std::min(line.find(' ', start), line.size());
        fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

bool parseNumber(std::string_view text, unsigned& value) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // Requiring at == end refuses trailing characters, so "17x" is no number.
    return error == std::errc() && at == end && !text.empty();
}

bool parseDeviceNumber(std::string_view text, unsigned& major, unsigned& minor) {
    const std::size_t colon = text.find(':');
    return colon != std::string_view::npos && parseNumber(text.substr(0, colon), major) &&
           parseNumber(text.substr(colon + 1), minor);
}

bool parseLine(std::string_view line, std::vector<std::string_view>& fields,
               MountTableEntry& entry) {
    fields = splitFields(line);
    // id, parent, major:minor, root, mount point, options, optional fields ending
    // in "-", type, source, super options.
    constexpr std::size_t separatorFrom = 6;
    std::size_t separator = separatorFrom;
    // The search starts after the six fixed fields, so a "-" among those is not taken for the
    // separator. In "36 25 8:17 / /media/stick rw,nosuid shared:7 - vfat /dev/sdb1 rw" it stops at
    // index 7, with the type at 8 and the source at 9.
    while (separator < fields.size() && fields[separator] != "-") {
        ++separator;
    }
    // Also catches a line without "-", where separator equals the field count. Being first, it
    // guarantees at least nine fields, so fields[2] and fields[4] can be read.
    if (separator + 2 >= fields.size() || fields[4].empty() || fields[4][0] != '/') {
        return false;
    }
    if (!parseDeviceNumber(fields[2], entry.major, entry.minor)) {
        return false;
    }
    entry.mountPoint = decodeOctalEscapes(fields[4]);
    entry.type = decodeOctalEscapes(fields[separator + 1]);
    entry.source = decodeOctalEscapes(fields[separator + 2]);
    return true;
}

} // namespace

std::vector<MountTableEntry> parseMountInfo(std::string_view text) {
    std::vector<MountTableEntry> entries;
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (start < text.size()) {
        // A last line without a newline ends at the text's end, since npos is larger than any
        // size.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        MountTableEntry entry;
        if (parseLine(text.substr(start, end - start), fields, entry)) {
            entries.push_back(std::move(entry));
        }
        start = end + 1;
    }
    return entries;
}

std::string decodeLabel(std::string_view name) {
    const auto hexValue = [](char digit) {
        if (digit >= '0' && digit <= '9') {
            return digit - '0';
        }
        if (digit >= 'a' && digit <= 'f') {
            return digit - 'a' + 10;
        }
        if (digit >= 'A' && digit <= 'F') {
            return digit - 'A' + 10;
        }
        return -1;
    };
    std::string decoded;
    decoded.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Needs both hex digits within the name; "\x20" gives (2 << 4) | 0 = 32, a space. An
        // incomplete escape is copied unchanged.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
            hexValue(name[i + 2]) >= 0 && hexValue(name[i + 3]) >= 0) {
            decoded.push_back(
                static_cast<char>((hexValue(name[i + 2]) << 4) | hexValue(name[i + 3])));
            i += 3;
        } else {
            decoded.push_back(name[i]);
        }
    }
    return decoded;
}

#ifdef _WIN32
std::error_code readProcFile(const std::filesystem::path& /*path*/, std::string& text) {
    text.clear();
    return std::make_error_code(std::errc::function_not_supported);
}

std::vector<VolumeLabel> readVolumeLabels(const std::filesystem::path& /*directory*/) {
    return {};
}
#else
std::error_code readProcFile(const std::filesystem::path& path, std::string& text) {
    text.clear();
    const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (handle < 0) {
        return {errno, std::generic_category()};
    }
    // Large reads: the kernel fills each from one consistent look at the table.
    constexpr std::size_t chunk = std::size_t{256} * 1024;
    std::string bytes;
    std::error_code error;
    for (;;) {
        const std::size_t used = bytes.size();
        // Grows by a whole chunk before each read and is cut back to the bytes that arrived; a
        // count of 0 marks the end.
        bytes.resize(used + chunk);
        const ssize_t count = ::read(handle, bytes.data() + used, chunk);
        // A signal interrupted the read before any data came: the added room is dropped and the
        // read repeated.
        if (count < 0 && errno == EINTR) {
            bytes.resize(used);
            continue;
        }
        if (count <= 0) {
            bytes.resize(used);
            if (count < 0) {
                error = {errno, std::generic_category()};
            }
            break;
        }
        bytes.resize(used + static_cast<std::size_t>(count));
    }
    ::close(handle);
    // An error after some successful reads drops those bytes too, so the caller never sees part of
    // a table.
    if (!error) {
        text = std::move(bytes);
    }
    return error;
}

std::vector<VolumeLabel> readVolumeLabels(const std::filesystem::path& directory) {
    std::vector<VolumeLabel> labels;
    DIR* const listing = ::opendir(directory.c_str());
    if (listing == nullptr) {
        return labels;
    }
    // The descriptor belongs to listing and is closed by closedir, so it must not be closed
    // separately.
    const int handle = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        std::array<char, 4096> target{};
        const ssize_t length = ::readlinkat(handle, entry->d_name, target.data(), target.size());
        // An entry that is not a link fails with -1 and is skipped. readlinkat writes no
        // terminating NUL and cuts silently, so a target that fills the buffer may be incomplete
        // and is skipped too.
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
            continue;
        }
        VolumeLabel label;
        label.label = decodeLabel(name);
        // Works on the text alone: "/dev/disk/by-label" and "../../sdb1" give "/dev/sdb1". An
        // absolute target replaces the directory.
        label.device =
            (directory / std::string_view(target.data(), static_cast<std::size_t>(length)))
                .lexically_normal()
                .string();
        struct stat device {};
        // Flag 0 follows the link, so st_rdev is the device's own number. A dangling link still
        // gives its label, with hasDeviceNumber false.
        if (::fstatat(handle, entry->d_name, &device, 0) == 0 && S_ISBLK(device.st_mode)) {
            label.hasDeviceNumber = true;
            label.major = ::major(device.st_rdev);
            label.minor = ::minor(device.st_rdev);
        }
        labels.push_back(std::move(label));
    }
    ::closedir(listing);
    return labels;
}
#endif

} // namespace vellicor
