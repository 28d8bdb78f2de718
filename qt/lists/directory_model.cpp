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
    for (std::size_t id = 0; id < ancestors_.size(); ++id) {
        const QModelIndex ancestor = entryIndex(id);
        Q_EMIT dataChanged(ancestor, ancestor, roles);
    }
    if (childCount() != 0) {
        Q_EMIT dataChanged(entryIndex(ancestors_.size()), entryIndex(entryCount() - 1), roles);
    }
}

void DirectoryModel::show(const std::vector<DirectoryRow>& rows, std::size_t currentRow,
                          const std::vector<std::filesystem::path::string_type>& paths) {
    // The few ancestors are copied; the subdirectories, up to many thousands, stay the
    // form's, and only the rows the view asks for are converted.
    std::vector<Entry> ancestors;
    for (std::size_t row = 0; row < rows.size() && row <= currentRow; ++row) {
        ancestors.push_back(
            {QString::fromStdString(rows[row].text),
             row < paths.size() ? std::filesystem::path(paths[row]) : std::filesystem::path()});
    }
    beginResetModel();
    ancestors_ = std::move(ancestors);
    formRows_ = &rows;
    formPaths_ = &paths;
    endResetModel();
}

QModelIndex DirectoryModel::shownIndex() const {
    return ancestors_.empty() ? QModelIndex() : entryIndex(ancestors_.size() - 1);
}

QModelIndex DirectoryModel::entryIndex(std::size_t id) const {
    if (id >= entryCount()) {
        return {};
    }
    const std::size_t ancestors = ancestors_.size();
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
    const std::size_t ancestors = ancestors_.size();
    return entryIndex(id + 1 < ancestors ? id + 1 : ancestors + static_cast<std::size_t>(row));
}

QModelIndex DirectoryModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == 0) {
        return {};
    }
    const std::size_t id = child.internalId();
    return entryIndex(id < ancestors_.size() ? id - 1 : ancestors_.size() - 1);
}

int DirectoryModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        return ancestors_.empty() ? 0 : 1;
    }
    if (parent.column() != 0) {
        return 0;
    }
    const std::size_t id = parent.internalId();
    if (id + 1 < ancestors_.size()) {
        return 1;
    }
    return id + 1 == ancestors_.size() ? static_cast<int>(childCount()) : 0;
}

int DirectoryModel::columnCount(const QModelIndex& /*parent*/) const {
    return 1;
}

Qt::ItemFlags DirectoryModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return index.internalId() < ancestors_.size() ? flags : flags | Qt::ItemNeverHasChildren;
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
    const bool isAncestor = id < ancestors_.size();
    if (!isAncestor) {
        // The form's rows are in the model's order: ancestors first, then the children.
        switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString((*formRows_)[id].text);
        case Qt::DecorationRole:
            return closedIcon_;
        case pathRole:
            return id < formPaths_->size() ? toNativeBytes(std::filesystem::path((*formPaths_)[id]))
                                           : QByteArray();
        default:
            return {};
        }
    }
    const Entry& entry = ancestors_[id];
    switch (role) {
    case Qt::DisplayRole:
        return entry.text;
    case Qt::DecorationRole:
        return openIcon_;
    case pathRole:
        return toNativeBytes(entry.path);
    default:
        return {};
    }
}

} // namespace vellicor
