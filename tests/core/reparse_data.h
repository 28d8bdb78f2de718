#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vellicor::test {

constexpr std::uint32_t symbolicLinkTag = 0xA000000CU;
constexpr std::uint32_t mountPointTag = 0xA0000003U;
constexpr std::uint32_t relativeLink = 1;

// Reparse data as the file system gives it for a symbolic link (FSCTL_GET_REPARSE_POINT):
// the tag, the data's length, then the substitute name's offset and length, the print
// name's, the flags and the names, all little-endian. The print name is the same text.
inline std::vector<unsigned char> symbolicLinkData(std::uint32_t tag, std::wstring_view substitute,
                                                   std::uint32_t flags) {
    std::vector<unsigned char> data;
    const auto put = [&data](std::uint32_t value, int bytes) {
        for (int index = 0; index < bytes; ++index) {
            data.push_back(static_cast<unsigned char>(value >> (8 * index)));
        }
    };
    const auto length = static_cast<std::uint32_t>(2 * substitute.size());
    put(tag, 4);
    put(12 + 2 * length, 2);
    put(0, 2);
    put(0, 2);      // substitute name's offset
    put(length, 2); // and length
    put(length, 2); // print name's offset
    put(length, 2);
    put(flags, 4);
    for (int copy = 0; copy < 2; ++copy) {
        for (const wchar_t c : substitute) {
            put(static_cast<std::uint32_t>(c), 2);
        }
    }
    return data;
}

} // namespace vellicor::test
