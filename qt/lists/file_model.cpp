/*
 * Serves the form's rows to a Qt view without copying them: the model holds a pointer to the rows,
 * their count and a function for the names. A text is converted only when data is asked for it.
 */
#include "file_model.h"

#include <utility>

namespace vellicor {

FileModel::FileModel(QObject* parent)
    : QAbstractListModel(parent) {}

void FileModel::showRows(const FileRows& rows,
                         std::function<std::filesystem::path(std::size_t)> names) {
    // The reset brackets the change of all three members, so that views drop their old indexes and
    // selection and never see new rows with an old count.
    beginResetModel();
    shownRows_ = &rows;
    shownRowCount_ = rows.size();
    shownNames_ = std::move(names);
    endResetModel();
}

std::filesystem::path FileModel::name(int row) const {
    if (row >= 0 && static_cast<std::size_t>(row) < shownRowCount() && shownNames_) {
        return shownNames_(static_cast<std::size_t>(row));
    }
    return {};
}

QModelIndex FileModel::index(int row, int column, const QModelIndex& parent) const {
    return row >= 0 && column == 0 && !parent.isValid() &&
                   static_cast<std::size_t>(row) < shownRowCount()
               ? createIndex(row, column)
               : QModelIndex();
}

int FileModel::rowCount(const QModelIndex& parent) const {
    // A row has no children, hence 0 under a valid parent.
    return parent.isValid() ? 0 : static_cast<int>(shownRowCount());
}

QVariant FileModel::data(const QModelIndex& index, int role) const {
    // The index check also keeps shownRows_ from being followed while it is null, since there is
    // no valid index without rows.
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    const auto row = static_cast<std::size_t>(index.row());
    const std::string_view text = shownRows_->text(row);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace vellicor
