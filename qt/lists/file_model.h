#pragma once

#include "files/name_list.h"

#include <QAbstractListModel>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vellicor {

// The file list's entries: those of a directory's regular files whose names match
// a pattern (see WildcardPattern), by name without regard to case (see
// caseInsensitiveOrder). An empty pattern shows nothing.
//   setFiles({"b.cfg", "A.CFG", "c.txt"}), setPattern(u"*.CFG"): rows "A.CFG", "b.cfg"
// The names stay in the listing's one buffer and a row is an index into it, so an
// entry costs little more than its name, and a new listing is one reset.
class FileModel final : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileModel)

public:
    explicit FileModel(QObject* parent);

    // The files of one listing, in any order; shows those that match the pattern.
    void setFiles(NameList files);
    void setPattern(const QString& pattern);
    // Shows the rows the form gives, as they are (the form has matched and ordered
    // them), with the name each stands for. The rows stay the caller's and must not
    // change until the next change here; only those the view asks for are converted.
    void showRows(const std::vector<std::string>& rows,
                  std::function<std::filesystem::path(std::size_t)> names);

    // The row's name in the system's own encoding; empty past the end.
    [[nodiscard]] std::filesystem::path name(int row) const;

    [[nodiscard]] int rowCount(const QModelIndex& parent) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

private:
    void showMatching();
    [[nodiscard]] std::size_t shownRowCount() const;

    QString pattern_;
    NameList files_;
    // The shown files, by row: indexes into files_.
    std::vector<std::size_t> rows_;
    // The form's rows, when it gave them, and the names they stand for.
    const std::vector<std::string>* shownRows_ = nullptr;
    std::function<std::filesystem::path(std::size_t)> shownNames_;
};

} // namespace vellicor
