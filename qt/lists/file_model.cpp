#include "file_model.h"

#include "qt/name_order.h"
#include "qt/native_path.h"
#include "qt/wildcard_match.h"

#include <utility>

namespace vellicor {

FileModel::FileModel(QObject* parent)
    : QAbstractListModel(parent) {}

void FileModel::showRows(const std::vector<std::string>& rows,
                         std::function<std::filesystem::path(std::size_t)> names) {
    beginResetModel();
    files_ = {};
    rows_.clear();
    shownRows_ = &rows;
    shownNames_ = std::move(names);
    endResetModel();
}

std::size_t FileModel::shownRowCount() const {
    return shownRows_ != nullptr ? shownRows_->size() : 0;
}

void FileModel::setFiles(NameList files) {
    shownRows_ = nullptr;
    shownNames_ = {};
    files_ = std::move(files);
    showMatching();
}

void FileModel::setPattern(const QString& pattern) {
    shownRows_ = nullptr;
    shownNames_ = {};
    pattern_ = pattern;
    showMatching();
}

std::filesystem::path FileModel::name(int row) const {
    if (row >= 0 && static_cast<std::size_t>(row) < shownRowCount()) {
        return shownNames_ ? shownNames_(static_cast<std::size_t>(row)) : std::filesystem::path();
    }
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) {
        return {};
    }
    return {files_[rows_[static_cast<std::size_t>(row)]]};
}

int FileModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size() + shownRowCount());
}

QVariant FileModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    const auto row = static_cast<std::size_t>(index.row());
    return row < shownRowCount() ? QString::fromStdString((*shownRows_)[row])
                                 : toDisplayString(files_[rows_[row]]);
}

void FileModel::showMatching() {
    std::vector<std::size_t> rows;
    if (!pattern_.isEmpty() && !files_.empty()) {
        // Decoded once per change, for the match and the order.
        const WildcardPattern prepared(pattern_);
        const DisplayNames decoded(files_);
        std::vector<QStringView> texts;
        std::vector<std::size_t> files;
        for (std::size_t file = 0; file < decoded.size(); ++file) {
            if (prepared.matches(decoded[file])) {
                texts.push_back(decoded[file]);
                files.push_back(file);
            }
        }
        rows.reserve(files.size());
        for (const std::size_t index : caseInsensitiveOrder(texts)) {
            rows.push_back(files[index]);
        }
    }
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

} // namespace vellicor
