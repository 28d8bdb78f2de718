/*
 * Shows one directory as a tree: its ancestors from the root down, all expanded, with its
 * subdirectories under the last. setPath reads the directory, sorts the names by folded keys,
 * builds one vector of entries and gives it to the model in a single reset; only then can the view
 * expand the ancestors and select the directory shown. A double click, Return or Enter leaves the
 * listing as it is and just emits openRequested with the entry's path. That path comes from the
 * model as native bytes under pathRole, which entryPath turns back into a path.
 */
#include "directory_list.h"

#include "platform/directory_reader.h"
#include "platform/native_path.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace vellicor {

namespace {

// Carries the entry's whole path beside its display text, so a path never has to be rebuilt from a
// decoded name.
constexpr int pathRole = Qt::UserRole;

// The sort keys of all names in one buffer. Each key is what
// QString::compare(..., Qt::CaseInsensitive) compares, folded once instead of at
// every comparison: each code point folded on its own (of a surrogate pair, the high
// half kept and the low half taken from the folded code point), and every unit
// stored high byte first, so that memcmp orders keys as that comparison orders names.
class SortKeys {
public:
    // Holds an offset and not a pointer, since bytes_ may move while later names are added. The
    // index is the name's place in the caller's list and stays right after the keys are sorted.
    struct Key {
        std::size_t offset;
        std::size_t size;
        std::size_t index;
    };

    // Appends the folded form of text to the shared buffer and records where it lies: "aB" becomes
    // the bytes 00 61 00 62, a key of size 4.
    void add(const QString& text, std::size_t index) {
        const std::size_t offset = bytes_.size();
        const qsizetype size = text.size();
        const char16_t* units = QStringView(text).utf16();
        for (qsizetype i = 0; i < size; ++i) {
            char16_t unit = units[i];
            // ASCII is folded by arithmetic, which spares the Unicode lookup for the commonest
            // letters.
            if (unit < 0x80) {
                if (unit >= u'A' && unit <= u'Z') {
                    unit = static_cast<char16_t>(unit + (u'a' - u'A'));
                }
            } else if (QChar::isHighSurrogate(unit) && i + 1 < size &&
                       QChar::isLowSurrogate(units[i + 1])) {
                // The high half is stored here and the low half by the append at the end of the
                // loop body; the extra step of i skips the unit already used. A surrogate without
                // its partner takes the last branch, as a unit of its own.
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

    // Only the common length is compared bytewise; when that is equal the shorter key comes first.
    // "ab" (4 bytes) thus precedes "abc" (6 bytes).
    [[nodiscard]] int compare(const Key& a, const Key& b) const {
        const int order = std::memcmp(bytes_.data() + a.offset, bytes_.data() + b.offset,
                                      std::min(a.size, b.size));
        return order != 0 ? order : (a.size < b.size ? -1 : (a.size > b.size ? 1 : 0));
    }

    void reserve(std::size_t count) {
        keys_.reserve(count);
        // Room for 16 UTF-16 units a name; longer names just make the buffer grow.
        bytes_.reserve(count * 32);
    }
    [[nodiscard]] std::vector<Key>& keys() { return keys_; }

private:
    // With the low byte first, U+0100 (00 01) would sort before U+00FF (FF 00).
    void append(char16_t unit) {
        bytes_.push_back(static_cast<char>(unit >> 8));
        bytes_.push_back(static_cast<char>(unit & 0xff));
    }

    std::string bytes_;
    std::vector<Key> keys_;
};

QString decodedName(const std::filesystem::path& name) {
#ifdef _WIN32
    return toDisplayString(name);
#else
    // As toDisplayString, without copying the name into a QByteArray first.
    return QFile::decodeName(name.c_str());
#endif
}

} // namespace

// The entries in one vector, ancestors from the root down and then the
// subdirectories, so that a new listing is one reset and nothing per entry. An
// entry's internal id is its place in the vector; each ancestor is the only child
// of the one before it, and the subdirectories are the children of the last.
class DirectoryModel final : public QAbstractItemModel {
public:
    struct Entry {
        QString text;
        // An ancestor's whole path; a subdirectory's name alone.
        std::filesystem::path path;
    };

    explicit DirectoryModel(QObject* parent)
        : QAbstractItemModel(parent) {}

    // Takes the ancestors as the first entries of the vector, at least one of them, since data and
    // parent use the entry at ancestors - 1. Indexes obtained before the call are invalid after
    // it.
    void reset(std::vector<Entry> entries, std::size_t ancestors, QIcon openIcon,
               QIcon closedIcon) {
        beginResetModel();
        entries_ = std::move(entries);
        ancestors_ = ancestors;
        openIcon_ = std::move(openIcon);
        closedIcon_ = std::move(closedIcon);
        endResetModel();
    }

    // Before the first reset ancestors_ is 0, so the subtraction wraps to the largest size_t and
    // the range check in entryIndex gives an invalid index.
    [[nodiscard]] QModelIndex shownIndex() const { return entryIndex(ancestors_ - 1); }
    [[nodiscard]] QModelIndex entryIndex(std::size_t id) const {
        if (id >= entries_.size()) {
            return {};
        }
        // With the three ancestors "/", "home" and "ann", id 2 is row 0 under "home" and id 4 is
        // row 1 under "ann".
        const int row = id < ancestors_ ? 0 : static_cast<int>(id - ancestors_);
        return createIndex(row, 0, static_cast<quintptr>(id));
    }

    [[nodiscard]] QModelIndex index(int row, int column, const QModelIndex& parent) const override {
        if (row < 0 || column != 0 || row >= rowCount(parent)) {
            return {};
        }
        if (!parent.isValid()) {
            return entryIndex(0);
        }
        // A subdirectory as parent never gets here, because its rowCount is 0. With three
        // ancestors, parent 1 leads to entry 2, and parent 2 with row 1 leads to entry 3 + 1 = 4.
        const std::size_t id = parent.internalId();
        return entryIndex(id + 1 < ancestors_ ? id + 1
                                              : ancestors_ + static_cast<std::size_t>(row));
    }

    // The inverse of index: with three ancestors, entries 3 and up have parent 2, entry 2 has
    // parent 1, and entry 0 is at the top level.
    [[nodiscard]] QModelIndex parent(const QModelIndex& child) const override {
        if (!child.isValid() || child.internalId() == 0) {
            return {};
        }
        const std::size_t id = child.internalId();
        return entryIndex(id < ancestors_ ? id - 1 : ancestors_ - 1);
    }

    [[nodiscard]] int rowCount(const QModelIndex& parent) const override {
        if (!parent.isValid()) {
            return entries_.empty() ? 0 : 1;
        }
        if (parent.column() != 0) {
            return 0;
        }
        const std::size_t id = parent.internalId();
        if (id + 1 < ancestors_) {
            return 1;
        }
        return id + 1 == ancestors_ ? static_cast<int>(entries_.size() - ancestors_) : 0;
    }

    [[nodiscard]] int columnCount(const QModelIndex& /*parent*/) const override { return 1; }

    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) {
            return Qt::NoItemFlags;
        }
        const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Tells the view that a subdirectory has nothing to expand, whatever it holds on disk; its
        // own subdirectories are not read.
        return index.internalId() < ancestors_ ? flags : flags | Qt::ItemNeverHasChildren;
    }

    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.internalId() >= entries_.size()) {
            return {};
        }
        const std::size_t id = index.internalId();
        const Entry& entry = entries_[id];
        switch (role) {
        case Qt::DisplayRole:
            return entry.text;
        case Qt::DecorationRole:
            return id < ancestors_ ? openIcon_ : closedIcon_;
        case pathRole:
            // A subdirectory's path is joined to the shown directory's only when asked for, so a
            // long listing builds no whole paths up front.
            return toNativeBytes(id < ancestors_ ? entry.path
                                                 : entries_[ancestors_ - 1].path / entry.path);
        default:
            return {};
        }
    }

private:
    std::vector<Entry> entries_;
    // The boundary in entries_: smaller ids are ancestors, the others subdirectories.
    std::size_t ancestors_ = 0;
    QIcon openIcon_;
    QIcon closedIcon_;
};

DirectoryList::DirectoryList(QWidget* parent)
    : QTreeView(parent)
    , model_(new DirectoryModel(this)) {
    setModel(model_);
    setHeaderHidden(true);
    // The user can't collapse anything: a closed ancestor would hide the shown directory and all
    // its subdirectories.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setIndentation(12);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets the view take one row's height for all instead of measuring each, which matters in long
    // listings.
    setUniformRowHeights(true);
}

// When the directory can't be read, returns the error before anything is changed: the old listing
// and path_ stay, and pathChanged is not emitted.
std::error_code DirectoryList::setPath(const std::filesystem::path& path) {
    const std::filesystem::path target = normalizedPath(path);
    DirectoryContents contents;
    if (const std::error_code error = readDirectory(target, contents)) {
        return error;
    }
    // Each name decoded and folded once, not at every comparison.
    const std::size_t count = contents.directories.size();
    std::vector<QString> texts;
    texts.reserve(count);
    SortKeys sortKeys;
    sortKeys.reserve(count);
    for (const std::filesystem::path& name : contents.directories) {
        texts.push_back(decodedName(name));
        sortKeys.add(texts.back(), texts.size() - 1);
    }
    std::vector<SortKeys::Key>& order = sortKeys.keys();
    // Sorts the small keys alone; texts and contents.directories stay in place, so each key's
    // index still finds its name. Names equal but for case, such as "A" and "a", are ordered by
    // their exact text, which keeps their order the same on every reading.
    std::sort(order.begin(), order.end(),
              [&sortKeys, &texts](const SortKeys::Key& a, const SortKeys::Key& b) {
                  const int byKey = sortKeys.compare(a, b);
                  return byKey != 0 ? byKey < 0 : texts[a.index] < texts[b.index];
              });

    std::vector<DirectoryModel::Entry> entries;
    // For "/home/ann" this gives "/" with path "/", "home" with "/home" and "ann" with
    // "/home/ann". The root is added even when nothing follows it, so there is at least one
    // ancestor.
    std::filesystem::path reached = target.root_path();
    entries.push_back({toDisplayString(reached), reached});
    for (const std::filesystem::path& part : target.relative_path()) {
        reached /= part;
        entries.push_back({toDisplayString(part), reached});
    }
    const std::size_t ancestors = entries.size();
    entries.reserve(ancestors + count);
    // The names are moved out only now that sorting, which reads texts, is over. Each index occurs
    // once, so no name is taken twice.
    for (const SortKeys::Key& key : order) {
        entries.push_back(
            {std::move(texts[key.index]), std::move(contents.directories[key.index])});
    }
    // The style is asked once, on the first listing that succeeds, and the icons are reused after
    // that.
    if (openIcon_.isNull()) {
        openIcon_ = style()->standardIcon(QStyle::SP_DirOpenIcon, nullptr, this);
        closedIcon_ = style()->standardIcon(QStyle::SP_DirClosedIcon, nullptr, this);
    }
    model_->reset(std::move(entries), ancestors, openIcon_, closedIcon_);
    // Only the ancestors have children to show.
    for (std::size_t id = 0; id < ancestors; ++id) {
        expand(model_->entryIndex(id));
    }
    const QModelIndex shown = model_->shownIndex();
    setCurrentIndex(shown);
    scrollTo(shown, QAbstractItemView::PositionAtCenter);

    // Set before the signal, so that a slot reading the path finds the new directory, with the
    // model already filled.
    path_ = target;
    Q_EMIT pathChanged();
    return {};
}

QModelIndex DirectoryList::shownEntry() const {
    return model_->shownIndex();
}

std::filesystem::path DirectoryList::entryPath(const QModelIndex& entry) {
    return fromNativeBytes(entry.data(pathRole).toByteArray());
}

// A double click beside the entries finds no index and emits nothing. The path is copied out
// first, so it outlives entry if a slot calls setPath and resets the model.
void DirectoryList::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    if (const QModelIndex entry = indexAt(event->position().toPoint()); entry.isValid()) {
        Q_EMIT openRequested(entryPath(entry));
    }
}

void DirectoryList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (const QModelIndex entry = currentIndex(); entry.isValid()) {
            Q_EMIT openRequested(entryPath(entry));
        }
        // Accepted even without a current entry, so that the key doesn't go on to the parent
        // widget, where it could press a dialog's default button.
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

// Left empty so that no branch lines or arrows are painted; the indentation alone shows the depth.
void DirectoryList::drawBranches(QPainter* /*painter*/, const QRect& /*rect*/,
                                 const QModelIndex& /*index*/) const {}

} // namespace vellicor
