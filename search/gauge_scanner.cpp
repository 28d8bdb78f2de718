#include "gauge_scanner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellicor {

namespace {

const char* find(const char* from, const char* end, char byte) {
    return static_cast<const char*>(std::memchr(from, byte, static_cast<std::size_t>(end - from)));
}

std::string_view scanned(std::string_view content) {
    return content.size() > maxScanLength ? content.substr(0, maxScanLength) : content;
}

// Whether the "g" at p, with more than seven bytes from p to the end, starts an entry.
bool startsEntry(const char* p) {
    return std::memcmp(p + 1, "auge", 4) == 0 && p[7] == '=';
}

#if defined(__SSE2__)
__m128i load16(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); // NOLINT(*-reinterpret-cast)
}

unsigned matches(__m128i bytes, __m128i byte) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, byte)));
}

// Where the "g"s are among the 64 bytes from block, one bit each.
std::uint64_t gBitsOf(const char* block) {
    const __m128i g = _mm_set1_epi8('g');
    std::uint64_t bits = 0;
    for (std::ptrdiff_t part = 0; part < 4; ++part) {
        bits |= static_cast<std::uint64_t>(matches(load16(block + 16 * part), g)) << (16 * part);
    }
    return bits;
}

// The same where the bytes may end before the block does: bytes past end count as none.
std::uint64_t gBits(const char* block, const char* end) {
    if (end - block >= 64) {
        return gBitsOf(block);
    }
    std::array<char, 64> tail{};
    std::memcpy(tail.data(), block, static_cast<std::size_t>(end - block));
    return gBitsOf(tail.data());
}

// The "g"s ahead, 64 bytes at a time: between two of them in a panel file there are
// some thirty bytes, too few for a call to memchr, or a loop of its own, to pay for
// itself.
class GFinder {
public:
    GFinder(const char* begin, const char* end)
        : begin_(begin)
        , end_(end)
        , block_(begin)
        , bits_(gBits(begin, end)) {}

    // The first "g" from p on, or nullptr.
    const char* next(const char* p) {
        if (p - block_ >= 64) {
            if (p >= end_) {
                return nullptr;
            }
            block_ = begin_ + ((p - begin_) & ~std::ptrdiff_t{63});
            bits_ = gBits(block_, end_);
        }
        std::uint64_t ahead = bits_ & (~std::uint64_t{0} << (p - block_));
        while (ahead == 0) {
            block_ += 64;
            if (block_ >= end_) {
                return nullptr;
            }
            bits_ = gBits(block_, end_);
            ahead = bits_;
        }
        return block_ + std::countr_zero(ahead);
    }

private:
    const char* begin_;
    const char* end_;
    const char* block_;
    std::uint64_t bits_;
};
#endif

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
#if defined(__SSE2__)
    return detail::writeGaugesSse2(content, out);
#else
    return detail::writeGaugesPortable(content, out);
#endif
}

namespace detail {

std::size_t writeGaugesPortable(std::string_view content, char* const out) {
    content = scanned(content);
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
        if (!startsEntry(p)) {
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

#if defined(__SSE2__)
std::size_t writeGaugesSse2(std::string_view content, char* const out) {
    content = scanned(content);
    // Fewer bytes than "gauge??=" hold no entry (and may come without any bytes at all).
    if (content.size() < 8) {
        return 0;
    }
    const char* const begin = content.data();
    const char* const end = begin + content.size();
    const __m128i comma = _mm_set1_epi8(',');
    char* next = out;
    GFinder gs(begin, end);
    const char* p = begin;
    for (;;) {
        p = gs.next(p);
        if (p == nullptr || end - p <= 7) {
            break;
        }
        if (!startsEntry(p)) {
            p += 7;
            continue;
        }
        *next++ = ' ';
        const char* name = p + 8;
        // The name is copied sixteen bytes at a time, up to and past its comma, before
        // the comma is looked for. Each entry before it has shortened the text by seven
        // bytes against the input, so the text's end lags the name by seven bytes or
        // more, and sixteen bytes written there stay inside the room for the bytes scanned.
        bool hasComma = false;
        while (end - name >= 16) {
            const __m128i bytes = load16(name);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(next), bytes); // NOLINT(*-reinterpret-cast)
            if (const unsigned found = matches(bytes, comma); found != 0) {
                const int length = std::countr_zero(found);
                next += length;
                name += length;
                hasComma = true;
                break;
            }
            next += 16;
            name += 16;
        }
        if (!hasComma) {
            const char* const found = find(name, end, ',');
            const char* const nameEnd = found == nullptr ? end : found;
            const auto length = static_cast<std::size_t>(nameEnd - name);
            std::memcpy(next, name, length);
            next += length;
            name = nameEnd;
            hasComma = found != nullptr;
        }
        *next++ = ',';
        if (!hasComma) {
            break;
        }
        p = name + 1;
    }
    return static_cast<std::size_t>(next - out);
}
#endif

} // namespace detail

} // namespace vellicor
