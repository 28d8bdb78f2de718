#include "file_model.h"

#include "qt/name_order.h"
#include "qt/native_path.h"
#include "qt/wildcard_match.h"

#include <utility>

namespace vellicor {

FileModel::FileModel(QObject* parent)
    : QAbstractListModel(parent) {}

void FileModel::showRows(const std::vector<std::string>& rows,
                         std::vector<std::filesystem::path> names) {
    std::vector<QString> shown;
    shown.reserve(rows.size());
    for (const std::string& row : rows) {
        shown.push_back(QString::fromStdString(row));
    }
    beginResetModel();
    files_ = {};
    rows_.clear();
    shownRows_ = std::move(shown);
    shownNames_ = std::move(names);
    endResetModel();
}

void FileModel::setFiles(NameList files) {
    shownRows_.clear();
    shownNames_.clear();
    files_ = std::move(files);
    showMatching();
}

void FileModel::setPattern(const QString& pattern) {
    shownRows_.clear();
    shownNames_.clear();
    pattern_ = pattern;
    showMatching();
}

std::filesystem::path FileModel::name(int row) const {
    if (row >= 0 && static_cast<std::size_t>(row) < shownNames_.size()) {
        return shownNames_[static_cast<std::size_t>(row)];
    }
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) {
        return {};
    }
    return {files_[rows_[static_cast<std::size_t>(row)]]};
}

int FileModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size() + shownRows_.size());
}

QVariant FileModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    const auto row = static_cast<std::size_t>(index.row());
    return row < shownRows_.size() ? shownRows_[row] : toDisplayString(files_[rows_[row]]);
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
