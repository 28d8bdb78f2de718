#include "directory_model.h"

#include "qt/native_path.h"
#include "qt/qt_name_rules.h"
#include "search/texts.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace vellicor {

DirectoryModel::DirectoryModel(QObject* parent)
    : QAbstractItemModel(parent) {}

void DirectoryModel::setIcons(QVariant open, QVariant closed) {
    openIcon_ = std::move(open);
    closedIcon_ = std::move(closed);
    // Every entry's decoration: each ancestor alone at its level, then the
    // subdirectories under the last.
    const QList<int> roles{Qt::DecorationRole};
    for (std::size_t id = 0; id < ancestors_; ++id) {
        const QModelIndex ancestor = entryIndex(id);
        Q_EMIT dataChanged(ancestor, ancestor, roles);
    }
    if (childCount() != 0) {
        Q_EMIT dataChanged(entryIndex(ancestors_), entryIndex(entryCount() - 1), roles);
    }
}

void DirectoryModel::show(const DirectoryRows& rows) {
    beginResetModel();
    rows_ = &rows;
    entries_ = rows.size();
    ancestors_ = entries_ == 0 ? 0 : rows.currentRow() + 1;
    endResetModel();
}

QModelIndex DirectoryModel::shownIndex() const {
    return ancestors_ == 0 ? QModelIndex() : entryIndex(ancestors_ - 1);
}

QModelIndex DirectoryModel::entryIndex(std::size_t id) const {
    if (id >= entryCount()) {
        return {};
    }
    const std::size_t ancestors = ancestors_;
    return id < ancestors ? createIndex(0, 0, static_cast<quintptr>(id))
                          : childIndex(id - ancestors);
}

inline QModelIndex DirectoryModel::childIndex(std::size_t row) const {
    const std::size_t id = ancestors_ + row;
    if constexpr (std::endian::native == std::endian::little) {
        // The tree view lays out every row at each listing, asking for each row's
        // index and then reading its row, column and id as one 16-byte unit: written
        // field by field, they would make that read wait until the stores reach the
        // cache, up to a quarter of the view's time a row. So they go as one unit too,
        // where Qt 6 keeps them: the row, the column (0) and the id.
        static_assert(sizeof(QModelIndex) == 16 + sizeof(void*) &&
                      std::is_trivially_copyable_v<QModelIndex>);
        using Head = std::uint64_t __attribute__((vector_size(16)));
        QModelIndex child = createIndex(0, 0, quintptr{0});
        const Head head{static_cast<std::uint32_t>(row), id};
        std::memcpy(static_cast<void*>(&child), &head, sizeof head);
        return child;
    } else {
        return createIndex(static_cast<int>(row), 0, static_cast<quintptr>(id));
    }
}

QModelIndex DirectoryModel::index(int row, int column, const QModelIndex& parent) const {
    // Asked once a row at each layout: no more than the few comparisons that place it.
    if (row < 0 || column != 0) {
        return {};
    }
    const std::size_t ancestors = ancestors_;
    const auto at = static_cast<std::size_t>(row);
    if (!parent.isValid()) {
        return at == 0 && ancestors != 0 ? createIndex(0, 0, quintptr{0}) : QModelIndex();
    }
    const std::size_t next = parent.internalId() + 1;
    if (next == ancestors) {
        return at < childCount() ? childIndex(at) : QModelIndex();
    }
    return at == 0 && next < ancestors ? createIndex(0, 0, static_cast<quintptr>(next))
                                       : QModelIndex();
}

QModelIndex DirectoryModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == 0) {
        return {};
    }
    const std::size_t id = child.internalId();
    return createIndex(0, 0, static_cast<quintptr>(id < ancestors_ ? id - 1 : ancestors_ - 1));
}

int DirectoryModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        return ancestors_ == 0 ? 0 : 1;
    }
    if (parent.column() != 0) {
        return 0;
    }
    const std::size_t id = parent.internalId();
    if (id + 1 < ancestors_) {
        return 1;
    }
    return id + 1 == ancestors_ ? static_cast<int>(childCount()) : 0;
}

bool DirectoryModel::hasChildren(const QModelIndex& parent) const {
    return rowCount(parent) != 0;
}

int DirectoryModel::columnCount(const QModelIndex& /*parent*/) const {
    return 1;
}

Qt::ItemFlags DirectoryModel::flags(const QModelIndex& index) const {
    // Asked twice a row at each layout; a subdirectory, the common case, first.
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.internalId() >= ancestors_ && index.isValid()) {
        return flags | Qt::ItemNeverHasChildren;
    }
    return index.isValid() ? flags : Qt::NoItemFlags;
}

QVariant DirectoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        return toQString(texts::directoryName);
    }
    return QAbstractItemModel::headerData(section, orientation, role);
}

QVariant DirectoryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.internalId() >= entryCount()) {
        return {};
    }
    const std::size_t id = index.internalId();
    const bool isAncestor = id < ancestors_;
    switch (role) {
    case Qt::DisplayRole: {
        const std::string_view text = rows_->text(id);
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    case Qt::DecorationRole:
        return isAncestor ? openIcon_ : closedIcon_;
    case pathRole:
        return toNativeBytes(std::filesystem::path(rows_->path(id)));
    default:
        return {};
    }
}

} // namespace vellicor
