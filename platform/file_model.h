#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vellicor {

// The file list's entries: those of a directory's regular files whose names match
// a pattern (see WildcardPattern), by name without regard to case (see
// caseInsensitiveOrder). An empty pattern shows nothing.
//   setFiles({"b.cfg", "A.CFG", "c.txt"}), setPattern(u"*.CFG"): rows "A.CFG", "b.cfg"
// All names live in one buffer of native bytes and a row is an index into it, so an
// entry costs little more than its name, and a new listing is one reset.
class FileModel final : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileModel)

public:
    explicit FileModel(QObject* parent);

    // The files of one listing, in any order; shows those that match the pattern.
    void setFiles(const std::vector<std::filesystem::path>& files);
    void setPattern(const QString& pattern);
    [[nodiscard]] const QString& pattern() const { return pattern_; }

    // The row's name in the system's own encoding; empty past the end.
    [[nodiscard]] std::filesystem::path name(int row) const;

    [[nodiscard]] int rowCount(const QModelIndex& parent) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

private:
    [[nodiscard]] std::string_view nativeBytes(std::size_t file) const;
    [[nodiscard]] QString text(std::size_t file) const;
    void showMatching();

    QString pattern_;
    // Every listed name's native bytes one after another; a name ends where the
    // next begins.
    std::string names_;
    std::vector<std::size_t> ends_;
    // The shown files, by row: indexes into ends_.
    std::vector<std::size_t> rows_;
};

} // namespace vellicor
