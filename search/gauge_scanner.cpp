#include "gauge_scanner.h"

#include <algorithm>
#include <cstring>

namespace vellicor {

namespace {

const char* find(const char* from, const char* end, char byte) {
    return static_cast<const char*>(std::memchr(from, byte, static_cast<std::size_t>(end - from)));
}

} // namespace

std::string scanGauges(std::string_view content) {
    std::string result;
    appendGauges(content, result);
    return result;
}

void appendGauges(std::string_view content, std::string& result) {
    // Room for all of the text at once, written through a pointer, spares the copies
    // of growing and a check of room per byte appended.
    const std::size_t start = result.size();
    result.resize(start + std::min(content.size(), maxScanLength));
    result.resize(start + writeGauges(content, result.data() + start));
}

std::size_t writeGauges(std::string_view content, char* const out) {
    if (content.size() > maxScanLength) {
        content = content.substr(0, maxScanLength);
    }
    // The text is never longer than the bytes scanned: each entry's "gauge??=" gives
    // way to a space and a comma.
    char* next = out;
    const auto put = [&next](const char* from, const char* to) {
        const auto length = static_cast<std::size_t>(to - from);
        std::memcpy(next, from, length);
        next += length;
    };
    const char* const begin = content.data();
    const char* const end = begin + content.size();
    const char* p = begin;
    while (p < end) {
        p = find(p, end, 'g');
        if (p == nullptr) {
            break;
        }
        // An entry needs its "=" seven bytes after the "g"; none fits any more.
        if (end - p <= 7) {
            break;
        }
        if (std::memcmp(p + 1, "auge", 4) != 0 || p[7] != '=') {
            // The six bytes after a "g" that starts no entry never start one themselves.
            p += 7;
            continue;
        }
        const char* const name = p + 8;
        const char* const comma = find(name, end, ',');
        *next++ = ' ';
        if (comma == nullptr) {
            put(name, end);
            *next++ = ',';
            break;
        }
        put(name, comma);
        *next++ = ',';
        p = comma + 1;
    }
    return static_cast<std::size_t>(next - out);
}

} // namespace vellicor
