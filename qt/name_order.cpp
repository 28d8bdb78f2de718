#include "name_order.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#ifdef _MSC_VER
#include <stdlib.h>
#endif

namespace vellicor {

namespace {

// The sort keys of all names in one buffer. Each key is what
// QString::compare(..., Qt::CaseInsensitive) compares: each code point folded on its
// own (of a surrogate pair, the high half kept and the low half taken from the folded
// code point), each unit written as UTF-8 writes a code point, so that comparing keys byte by
// byte orders them as that comparison orders names.
class SortKeys {
public:
    struct Key {
        // The key's first sixteen bytes as two numbers, zero-padded: most comparisons
        // end there, without touching the buffer, even among names that share their
        // first eight bytes ("gauge001.bmp", "gauge002.bmp").
        std::uint64_t head;
        std::uint64_t next;
        std::size_t offset;
        // A name's key and a listing's count of names both fit in 32 bits by far: a
        // key of 32 bytes instead of 40.
        std::uint32_t size;
        std::uint32_t index;
    };

    explicit SortKeys(const std::vector<QStringView>& names) {
        std::size_t units = 0;
        for (const auto& name : names) {
            units += static_cast<std::size_t>(name.size());
        }
        // At most three bytes a unit.
        build(names.size(), units * 3,
              [&names](std::size_t index, char* out) { return add(names[index], out); });
    }

    // Names all in ASCII, by their units: each key is its name in lower case, one byte
    // a unit, with no decoding. The keys' indexes are places in picked.
    SortKeys(const NameList& names, const std::vector<std::size_t>& picked) {
        std::size_t units = 0;
        for (const std::size_t name : picked) {
            units += names[name].size();
        }
        build(picked.size(), units, [&names, &picked](std::size_t index, char* out) {
            return addAscii(names[picked[index]], out);
        });
    }

    [[nodiscard]] int compare(const Key& a, const Key& b) const {
        if (a.head != b.head) {
            return a.head < b.head ? -1 : 1;
        }
        if (a.next != b.next) {
            return a.next < b.next ? -1 : 1;
        }
        // Eight bytes at a time, as numbers; the last word only as far as both keys go.
        const std::size_t common = std::min(a.size, b.size);
        for (std::size_t at = 2 * sizeof(std::uint64_t); at < common; at += sizeof(std::uint64_t)) {
            std::uint64_t left = wordAt(a.offset + at);
            std::uint64_t right = wordAt(b.offset + at);
            if (const std::size_t rest = common - at; rest < sizeof(std::uint64_t)) {
                left >>= (sizeof(std::uint64_t) - rest) * 8;
                right >>= (sizeof(std::uint64_t) - rest) * 8;
            }
            if (left != right) {
                return left < right ? -1 : 1;
            }
        }
        return a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
    }

    [[nodiscard]] std::vector<Key>& keys() { return keys_; }

private:
    // count keys, together at most bytes long, each written by write(index, out),
    // which returns the end of what it wrote.
    template <typename Write> void build(std::size_t count, std::size_t bytes, Write write) {
        // The padding lets a key's last words be read whole. Not zero-filled: only the
        // pages the keys take are touched.
        const std::size_t capacity = bytes + 2 * sizeof(std::uint64_t);
        bytes_ =
            std::make_unique_for_overwrite<char[]>(capacity); // NOLINT(modernize-avoid-c-arrays)
        keys_.reserve(count);
        char* out = bytes_.get();
        for (std::size_t index = 0; index < count; ++index) {
            const auto offset = static_cast<std::size_t>(out - bytes_.get());
            out = write(index, out);
            const std::size_t size = static_cast<std::size_t>(out - bytes_.get()) - offset;
            // The padding after the last key reads as zeros, like any key's end.
            std::memset(out, 0, 2 * sizeof(std::uint64_t));
            const std::size_t rest =
                size > sizeof(std::uint64_t) ? size - sizeof(std::uint64_t) : 0;
            keys_.push_back({wordOf(offset, size), wordOf(offset + sizeof(std::uint64_t), rest),
                             offset, static_cast<std::uint32_t>(size),
                             static_cast<std::uint32_t>(index)});
        }
    }

    static char* addAscii(NameList::View name, char* out) {
        for (const auto unit : name) {
            const auto byte = static_cast<char>(unit);
            *out++ = byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + ('a' - 'A')) : byte;
        }
        return out;
    }

    static char* add(QStringView text, char* out) {
        const qsizetype size = text.size();
        const char16_t* units = text.utf16();
        for (qsizetype i = 0; i < size; ++i) {
            char16_t unit = units[i];
            if (unit < 0x80) {
                if (unit >= u'A' && unit <= u'Z') {
                    unit = static_cast<char16_t>(unit + (u'a' - u'A'));
                }
            } else if (QChar::isHighSurrogate(unit) && i + 1 < size &&
                       QChar::isLowSurrogate(units[i + 1])) {
                out = append(unit, out);
                unit = QChar::lowSurrogate(
                    QChar::toCaseFolded(QChar::surrogateToUcs4(unit, units[i + 1])));
                ++i;
            } else {
                unit = QChar::toCaseFolded(unit);
            }
            out = append(unit, out);
        }
        return out;
    }

    // Each unit as UTF-8 would write a code point of its value: the bytes order as
    // the units do, no unit's bytes begin another's, and an ASCII name's key is as
    // long as the name.
    static char* append(char16_t unit, char* out) {
        if (unit < 0x80) {
            *out++ = static_cast<char>(unit);
        } else if (unit < 0x800) {
            *out++ = static_cast<char>(0xC0 | (unit >> 6));
            *out++ = static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            *out++ = static_cast<char>(0xE0 | (unit >> 12));
            *out++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (unit & 0x3F));
        }
        return out;
    }

    // The size bytes at offset, at most eight, as a number: the first byte highest, so
    // that numbers order as the bytes do; fewer than eight read as zeros after their
    // end, below any byte a unit begins with.
    [[nodiscard]] std::uint64_t wordOf(std::size_t offset, std::size_t size) const {
        const std::uint64_t word = wordAt(offset);
        return size >= sizeof(std::uint64_t)
                   ? word
                   : (size == 0 ? 0
                                : word >> ((sizeof(std::uint64_t) - size) * 8)
                                              << ((sizeof(std::uint64_t) - size) * 8));
    }

    // Eight bytes of the buffer, the first the highest; the padding at the end keeps
    // the read inside it.
    [[nodiscard]] std::uint64_t wordAt(std::size_t offset) const {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes_.get() + offset, sizeof(word));
        if constexpr (std::endian::native == std::endian::little) {
#ifdef _MSC_VER
            word = _byteswap_uint64(word);
#else
            word = __builtin_bswap64(word);
#endif
        }
        return word;
    }

    // An array, not a vector: a vector would zero-fill it first.
    std::unique_ptr<char[]> bytes_; // NOLINT(modernize-avoid-c-arrays)
    std::vector<Key> keys_;
};

} // namespace

std::vector<std::size_t> caseInsensitiveOrder(const std::vector<QStringView>& names) {
    SortKeys sortKeys(names);
    std::vector<SortKeys::Key>& keys = sortKeys.keys();
    const auto isBefore = [&sortKeys, &names](const SortKeys::Key& a, const SortKeys::Key& b) {
        const int byKey = sortKeys.compare(a, b);
        return byKey != 0 ? byKey < 0 : names[a.index] < names[b.index];
    };
    // A listing that comes in order already (as some file systems give it) costs one
    // pass, not a sort.
    if (!std::is_sorted(keys.begin(), keys.end(), isBefore)) {
        std::sort(keys.begin(), keys.end(), isBefore);
    }
    std::vector<std::size_t> order;
    order.reserve(keys.size());
    for (const SortKeys::Key& key : keys) {
        order.push_back(key.index);
    }
    return order;
}

std::vector<std::size_t> caseInsensitiveAsciiOrder(const NameList& names,
                                                   std::vector<std::size_t> picked) {
    SortKeys sortKeys(names, picked);
    std::vector<SortKeys::Key>& keys = sortKeys.keys();
    const auto isBefore = [&sortKeys, &names, &picked](const SortKeys::Key& a,
                                                       const SortKeys::Key& b) {
        const int byKey = sortKeys.compare(a, b);
        return byKey != 0 ? byKey < 0 : names[picked[a.index]] < names[picked[b.index]];
    };
    if (!std::is_sorted(keys.begin(), keys.end(), isBefore)) {
        std::sort(keys.begin(), keys.end(), isBefore);
    }
    std::vector<std::size_t> order;
    order.reserve(keys.size());
    for (const SortKeys::Key& key : keys) {
        order.push_back(picked[key.index]);
    }
    return order;
}

} // namespace vellicor
