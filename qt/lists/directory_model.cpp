#include "directory_model.h"

#include "qt/native_path.h"
#include "qt/qt_name_rules.h"
#include "search/texts.h"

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
    const int row = id < ancestors ? 0 : static_cast<int>(id - ancestors);
    return createIndex(row, 0, static_cast<quintptr>(id));
}

QModelIndex DirectoryModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column != 0 || row >= rowCount(parent)) {
        return {};
    }
    if (!parent.isValid()) {
        return entryIndex(0);
    }
    const std::size_t id = parent.internalId();
    const std::size_t ancestors = ancestors_;
    return entryIndex(id + 1 < ancestors ? id + 1 : ancestors + static_cast<std::size_t>(row));
}

QModelIndex DirectoryModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == 0) {
        return {};
    }
    const std::size_t id = child.internalId();
    return entryIndex(id < ancestors_ ? id - 1 : ancestors_ - 1);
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

int DirectoryModel::columnCount(const QModelIndex& /*parent*/) const {
    return 1;
}

Qt::ItemFlags DirectoryModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return index.internalId() < ancestors_ ? flags : flags | Qt::ItemNeverHasChildren;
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
