#include "qt_name_rules.h"

#include "qt/name_order.h"
#include "qt/native_path.h"
#include "qt/wildcard_match.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace vellicor {

namespace {

// Whether an ASCII name matches a pattern, through a buffer of its own: each thread
// that matches has a copy.
class AsciiMatch {
public:
    explicit AsciiMatch(WildcardPattern pattern)
        : pattern_(std::move(pattern)) {}

    bool operator()(NameList::View units) {
        if (!pattern_.mayMatchLength(static_cast<qsizetype>(units.size()))) {
            return false;
        }
        name_.resize(static_cast<qsizetype>(units.size()));
        std::transform(units.begin(), units.end(), name_.data(),
                       [](NameList::Char unit) { return QChar(static_cast<char16_t>(unit)); });
        return pattern_.matches(name_);
    }

private:
    WildcardPattern pattern_;
    QString name_;
};

// Listings of up to this many names are ordered whole at the end, through the rules'
// kept buffers (see NameOrder): in less than a millisecond, about what starting a
// thread and copying the names would cost the window.
constexpr std::size_t orderedWholeUpTo = 16384;

// The rules' order of one listing: an ASCII one ordered as it is read, from the first
// run of names read beyond orderedWholeUpTo on; any other (or one that cannot be so)
// by the rules at the end. pattern: none for every name.
class QtListingOrder final : public ListingOrder {
public:
    QtListingOrder(const QtNameRules& rules, std::optional<std::string> pattern)
        : rules_(rules)
        , pattern_(std::move(pattern)) {}

    void read(const NameList& names, std::size_t from) override {
        // The empty pattern matches nothing: nothing to order.
        if (isWhole_ || (pattern_ && pattern_->empty())) {
            return;
        }
        if (!whileRead_) {
            if (names.size() <= orderedWholeUpTo) {
                return;
            }
            // Told of every name read so far at once.
            from = 0;
            try {
                const std::optional<WildcardPattern> prepared =
                    pattern_ ? std::optional<WildcardPattern>(toQString(*pattern_)) : std::nullopt;
                if (!prepared || prepared->matchesEverything()) {
                    whileRead_.emplace();
                } else {
                    whileRead_.emplace(AsciiMatch(*prepared));
                }
            } catch (const std::bad_alloc&) {
                isWhole_ = true;
                return;
            }
        }
        whileRead_->read(names, from);
    }

    void finish(const NameList& names, std::vector<std::uint32_t>& order) override {
        if (whileRead_ && whileRead_->finish(names, order)) {
            return;
        }
        if (pattern_) {
            rules_.matchingInOrder(names, *pattern_, order);
        } else {
            rules_.inOrder(names, order);
        }
    }

private:
    const QtNameRules& rules_;
    std::optional<std::string> pattern_;
    std::optional<AsciiOrderWhileRead> whileRead_;
    // Ordered whole at the end, for want of memory.
    bool isWhole_ = false;
};

} // namespace

std::string QtNameRules::decodedName(NameList::View name) const {
#ifdef _WIN32
    return QString::fromWCharArray(name.data(), static_cast<qsizetype>(name.size())).toStdString();
#else
    return QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size())))
        .toStdString();
#endif
}

std::string QtNameRules::decodedPath(const std::filesystem::path& path) const {
#ifdef _WIN32
    return QDir::toNativeSeparators(QString::fromStdWString(path.native())).toStdString();
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native())).toStdString();
#endif
}

void QtNameRules::inOrder(const NameList& names, std::vector<std::uint32_t>& order) const {
    if (isAsciiText(names.text())) {
        order_.orderAllAscii(names, order);
        return;
    }
    const DisplayNames decoded(names);
    std::vector<QStringView> texts;
    texts.reserve(decoded.size());
    for (std::size_t index = 0; index < decoded.size(); ++index) {
        texts.push_back(decoded[index]);
    }
    order_.order(texts, order);
}

void QtNameRules::matchingInOrder(const NameList& names, std::string_view pattern,
                                  std::vector<std::uint32_t>& order) const {
    order.clear();
    if (pattern.empty() || names.empty()) {
        return;
    }
    const WildcardPattern prepared(toQString(pattern));
    if (isAsciiText(names.text())) {
        if (prepared.matchesEverything()) {
            order_.orderAllAscii(names, order);
            return;
        }
        // Each name that may match is matched through one reused buffer.
        QString name;
        for (std::size_t file = 0; file < names.size(); ++file) {
            const NameList::View units = names[file];
            if (!prepared.mayMatchLength(static_cast<qsizetype>(units.size()))) {
                continue;
            }
            name.resize(static_cast<qsizetype>(units.size()));
            std::transform(units.begin(), units.end(), name.data(),
                           [](NameList::Char unit) { return QChar(static_cast<char16_t>(unit)); });
            if (prepared.matches(name)) {
                order.push_back(static_cast<std::uint32_t>(file));
            }
        }
        order_.orderAscii(names, order);
        return;
    }
    // Decoded once, for the match and the order.
    const DisplayNames decoded(names);
    std::vector<QStringView> texts;
    std::vector<std::uint32_t> files;
    for (std::size_t file = 0; file < decoded.size(); ++file) {
        if (prepared.matches(decoded[file])) {
            texts.push_back(decoded[file]);
            files.push_back(static_cast<std::uint32_t>(file));
        }
    }
    order_.order(texts, order);
    for (std::uint32_t& index : order) {
        index = files[index];
    }
}

std::unique_ptr<ListingOrder> QtNameRules::listingOrder() const {
    return std::make_unique<QtListingOrder>(*this, std::nullopt);
}

std::unique_ptr<ListingOrder> QtNameRules::matchingListingOrder(std::string_view pattern) const {
    return std::make_unique<QtListingOrder>(*this, std::string(pattern));
}

} // namespace vellicor
