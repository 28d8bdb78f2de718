#pragma once

#include "form/list_rows.h"

#include <QAbstractListModel>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <filesystem>
#include <functional>

namespace vellicor {

// The file list's entries: the rows the form gives (it has matched and ordered
// them, see fileRows), each standing for a file whose name the form gives back.
class FileModel final : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileModel)

public:
    explicit FileModel(QObject* parent);

    // Shows the rows the form gives, as they are, with the name each stands for. The rows stay the
    // caller's and must not change until the next change here; only those the view asks for are
    // converted.
    void showRows(const FileRows& rows, std::function<std::filesystem::path(std::size_t)> names);

    // The row's name in the system's own encoding; empty past the end.
    [[nodiscard]] std::filesystem::path name(int row) const;

    // As the list model's own, without its calls back for the counts: the view's
    // layout asks for every row's index.
    [[nodiscard]] QModelIndex index(int row, int column = 0,
                                    const QModelIndex& parent = {}) const override;
    [[nodiscard]] int rowCount(const QModelIndex& parent) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

private:
    [[nodiscard]] std::size_t shownRowCount() const { return shownRowCount_; }

    // The form's rows, when it gave them, and the names they stand for. Their count
    // as shown: the form fills them anew before it shows them again.
    const FileRows* shownRows_ = nullptr;
    std::size_t shownRowCount_ = 0;
    std::function<std::filesystem::path(std::size_t)> shownNames_;
};

} // namespace vellicor
