#include "name_order.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace vellicor {

namespace {

// The sort keys of all names in one buffer. Each key is what
// QString::compare(..., Qt::CaseInsensitive) compares: each code point folded on its
// own (of a surrogate pair, the high half kept and the low half taken from the folded
// code point), and every unit stored high byte first, so that memcmp orders keys as
// that comparison orders names.
class SortKeys {
public:
    struct Key {
        std::size_t offset;
        std::size_t size;
        std::size_t index;
    };

    explicit SortKeys(std::size_t count) {
        keys_.reserve(count);
        bytes_.reserve(count * 32);
    }

    void add(QStringView text, std::size_t index) {
        const std::size_t offset = bytes_.size();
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
                append(unit);
                unit = QChar::lowSurrogate(
                    QChar::toCaseFolded(QChar::surrogateToUcs4(unit, units[i + 1])));
                ++i;
            } else {
                unit = QChar::toCaseFolded(unit);
            }
            append(unit);
        }
        keys_.push_back({offset, bytes_.size() - offset, index});
    }

    [[nodiscard]] int compare(const Key& a, const Key& b) const {
        const int order = std::memcmp(bytes_.data() + a.offset, bytes_.data() + b.offset,
                                      std::min(a.size, b.size));
        return order != 0 ? order : (a.size < b.size ? -1 : (a.size > b.size ? 1 : 0));
    }

    [[nodiscard]] std::vector<Key>& keys() { return keys_; }

private:
    void append(char16_t unit) {
        bytes_.push_back(static_cast<char>(unit >> 8));
        bytes_.push_back(static_cast<char>(unit & 0xff));
    }

    std::string bytes_;
    std::vector<Key> keys_;
};

template <typename Name> std::vector<std::size_t> orderOf(const std::vector<Name>& names) {
    SortKeys sortKeys(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        sortKeys.add(names[i], i);
    }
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

} // namespace

std::vector<std::size_t> caseInsensitiveOrder(const std::vector<QString>& names) {
    return orderOf(names);
}

std::vector<std::size_t> caseInsensitiveOrder(const std::vector<QStringView>& names) {
    return orderOf(names);
}

} // namespace vellicor
