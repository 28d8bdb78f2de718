#include "name_order.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#ifdef _MSC_VER
#include <stdlib.h>
#endif

namespace vellicor {

namespace {

// The sort keys of all names in one buffer. Each key is what
// QString::compare(..., Qt::CaseInsensitive) compares: each code point folded on its
// own (of a surrogate pair, the high half kept and the low half taken from the folded
// code point), and every unit stored high byte first, so that comparing keys byte by
// byte orders them as that comparison orders names.
class SortKeys {
public:
    struct Key {
        // The key's first eight bytes as a number, zero-padded: most comparisons end
        // there, without touching the buffer.
        std::uint64_t head;
        std::size_t offset;
        std::size_t size;
        std::size_t index;
    };

    explicit SortKeys(const std::vector<QStringView>& names) {
        std::size_t units = 0;
        for (const auto& name : names) {
            units += static_cast<std::size_t>(name.size());
        }
        // Every unit gives one unit of key; the padding lets a head be read whole.
        bytes_.resize(units * 2 + sizeof(std::uint64_t));
        keys_.reserve(names.size());
        char* out = bytes_.data();
        for (std::size_t index = 0; index < names.size(); ++index) {
            const auto offset = static_cast<std::size_t>(out - bytes_.data());
            out = add(names[index], out);
            const std::size_t size = static_cast<std::size_t>(out - bytes_.data()) - offset;
            keys_.push_back({headOf(offset, size), offset, size, index});
        }
    }

    [[nodiscard]] int compare(const Key& a, const Key& b) const {
        if (a.head != b.head) {
            return a.head < b.head ? -1 : 1;
        }
        // Eight bytes at a time, as numbers; the last word only as far as both keys go.
        const std::size_t common = std::min(a.size, b.size);
        for (std::size_t at = sizeof(std::uint64_t); at < common; at += sizeof(std::uint64_t)) {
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

    static char* append(char16_t unit, char* out) {
        out[0] = static_cast<char>(unit >> 8);
        out[1] = static_cast<char>(unit & 0xff);
        return out + 2;
    }

    // High byte first, so that numbers order as memcmp orders the bytes; a key
    // shorter than eight bytes reads as zeros after its end, below any unit a name
    // can hold.
    [[nodiscard]] std::uint64_t headOf(std::size_t offset, std::size_t size) const {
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
        std::memcpy(&word, bytes_.data() + offset, sizeof(word));
        if constexpr (std::endian::native == std::endian::little) {
#ifdef _MSC_VER
            word = _byteswap_uint64(word);
#else
            word = __builtin_bswap64(word);
#endif
        }
        return word;
    }

    std::string bytes_;
    std::vector<Key> keys_;
};

} // namespace

std::vector<std::size_t> caseInsensitiveOrder(const std::vector<QStringView>& names) {
    SortKeys sortKeys(names);
    std::vector<SortKeys::Key>& keys = sortKeys.keys();
    std::sort(keys.begin(), keys.end(),
              [&sortKeys, &names](const SortKeys::Key& a, const SortKeys::Key& b) {
                  const int byKey = sortKeys.compare(a, b);
                  return byKey != 0 ? byKey < 0 : names[a.index] < names[b.index];
              });
    std::vector<std::size_t> order;
    order.reserve(keys.size());
    for (const SortKeys::Key& key : keys) {
        order.push_back(key.index);
    }
    return order;
}

} // namespace vellicor
