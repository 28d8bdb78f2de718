#pragma once

#include "files/name_list.h"

#include <QListView>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vellicor {

class FileModel;

// The file list: the regular files of one directory whose names match a pattern
// (see FileModel), one selectable at a time. It is handed the directory's files
// by whoever listed the directory, so no change reads the disk a second time; every
// change shows the list anew with nothing selected. The keys that move (arrows, Home,
// End, the page keys, Space, a letter) select the entry they land on. With the focus
// it is framed in the selection colour; without it, its selection is grey.
class FileList : public QListView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileList)

public:
    explicit FileList(QWidget* parent);

    // Shows the given files of directory, as the directory's listing gave them.
    void setDirectory(const std::filesystem::path& directory, const NameList& files);
    [[nodiscard]] const std::filesystem::path& directory() const { return directory_; }
    void setPattern(const QString& pattern);
    // Shows the form's rows of directory, nothing selected.
    // The rows stay the caller's and must not change until the next change here.
    void showRows(const std::filesystem::path& directory, const std::vector<std::string>& rows,
                  std::function<std::filesystem::path(std::size_t)> names);
    // The selected row; -1 when none is.
    [[nodiscard]] int selectedRow() const;

    // The selected entry's name in the system's own encoding; empty when none is.
    [[nodiscard]] std::filesystem::path selectedName() const;

Q_SIGNALS:
    // A double-click on the selected entry, or Enter, also with nothing selected.
    void entryDoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    FileModel* model_;
    std::filesystem::path directory_;
};

} // namespace vellicor
