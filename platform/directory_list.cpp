#include "directory_list.h"

#include "platform/directory_reader.h"
#include "platform/native_path.h"

#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace vellicor {

namespace {

constexpr int pathRole = Qt::UserRole;

QTreeWidgetItem* addEntry(QTreeWidget& list, QTreeWidgetItem* parent,
                          const std::filesystem::path& path, const QString& text,
                          const QIcon& icon) {
    auto* entry = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&list);
    entry->setText(0, text);
    entry->setIcon(0, icon);
    entry->setData(0, pathRole, toNativeBytes(path));
    return entry;
}

// A subdirectory's entry answers from its own name rather than storing text, icon
// and path as item data: thousands of them are built and deleted at every change of
// directory, and the path is asked for only when the entry is opened.
class SubdirectoryEntry final : public QTreeWidgetItem {
public:
    SubdirectoryEntry(QString text, std::filesystem::path name, QIcon icon)
        : text_(std::move(text))
        , name_(std::move(name))
        , icon_(std::move(icon)) {}

    [[nodiscard]] QVariant data(int column, int role) const override {
        if (column == 0) {
            switch (role) {
            case Qt::DisplayRole:
                return text_;
            case Qt::DecorationRole:
                return icon_;
            case pathRole: {
                const QTreeWidgetItem* shown = parent();
                const std::filesystem::path directory =
                    shown != nullptr ? fromNativeBytes(shown->data(0, pathRole).toByteArray())
                                     : std::filesystem::path();
                return toNativeBytes(directory / name_);
            }
            default:
                break;
            }
        }
        return QTreeWidgetItem::data(column, role);
    }

private:
    QString text_;
    std::filesystem::path name_;
    QIcon icon_;
};

// The sort keys of all names in one buffer. Each key is what
// QString::compare(..., Qt::CaseInsensitive) compares, folded once instead of at
// every comparison: each code point folded on its own (of a surrogate pair, the high
// half kept and the low half taken from the folded code point), and every unit
// stored high byte first, so that memcmp orders keys as that comparison orders names.
class SortKeys {
public:
    struct Key {
        std::uint32_t offset;
        std::uint32_t size;
        std::uint32_t index;
    };

    void add(const QString& text, std::uint32_t index) {
        const auto offset = static_cast<std::uint32_t>(bytes_.size());
        const qsizetype size = text.size();
        const char16_t* units = QStringView(text).utf16();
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
        keys_.push_back({offset, static_cast<std::uint32_t>(bytes_.size()) - offset, index});
    }

    [[nodiscard]] int compare(const Key& a, const Key& b) const {
        const int order = std::memcmp(bytes_.data() + a.offset, bytes_.data() + b.offset,
                                      std::min(a.size, b.size));
        return order != 0 ? order : (a.size < b.size ? -1 : (a.size > b.size ? 1 : 0));
    }

    void reserve(std::size_t count) {
        keys_.reserve(count);
        bytes_.reserve(count * 32);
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

} // namespace

DirectoryList::DirectoryList(QWidget* parent)
    : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setIndentation(12);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
}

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
        texts.push_back(QFile::decodeName(name.c_str()));
        sortKeys.add(texts.back(), static_cast<std::uint32_t>(texts.size() - 1));
    }
    std::vector<SortKeys::Key>& order = sortKeys.keys();
    std::sort(order.begin(), order.end(),
              [&sortKeys, &texts](const SortKeys::Key& a, const SortKeys::Key& b) {
                  const int byKey = sortKeys.compare(a, b);
                  return byKey != 0 ? byKey < 0 : texts[a.index] < texts[b.index];
              });

    clear();
    if (openIcon_.isNull()) {
        openIcon_ = style()->standardIcon(QStyle::SP_DirOpenIcon, nullptr, this);
        closedIcon_ = style()->standardIcon(QStyle::SP_DirClosedIcon, nullptr, this);
    }

    std::filesystem::path reached = target.root_path();
    QTreeWidgetItem* current =
        addEntry(*this, nullptr, reached, toDisplayString(reached), openIcon_);
    for (const std::filesystem::path& part : target.relative_path()) {
        reached /= part;
        current = addEntry(*this, current, reached, toDisplayString(part), openIcon_);
    }
    // Added in one go: one by one, each would be a model change of its own.
    QList<QTreeWidgetItem*> children;
    children.reserve(static_cast<qsizetype>(count));
    for (const SortKeys::Key& key : order) {
        children.append(new SubdirectoryEntry(
            std::move(texts[key.index]), std::move(contents.directories[key.index]), closedIcon_));
    }
    current->addChildren(children);
    // Only the ancestors have children to show; expandAll would visit every entry.
    for (QTreeWidgetItem* ancestor = current; ancestor != nullptr; ancestor = ancestor->parent()) {
        ancestor->setExpanded(true);
    }
    setCurrentItem(current);
    scrollToItem(current, QAbstractItemView::PositionAtCenter);

    path_ = target;
    Q_EMIT pathChanged();
    return {};
}

std::filesystem::path DirectoryList::entryPath(const QTreeWidgetItem& entry) {
    return fromNativeBytes(entry.data(0, pathRole).toByteArray());
}

void DirectoryList::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    if (const QTreeWidgetItem* entry = itemAt(event->position().toPoint())) {
        Q_EMIT openRequested(entryPath(*entry));
    }
}

void DirectoryList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (const QTreeWidgetItem* entry = currentItem()) {
            Q_EMIT openRequested(entryPath(*entry));
        }
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void DirectoryList::drawBranches(QPainter* /*painter*/, const QRect& /*rect*/,
                                 const QModelIndex& /*index*/) const {}

} // namespace vellicor
