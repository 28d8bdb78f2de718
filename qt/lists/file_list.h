#pragma once

#include "files/name_list.h"
#include "form/list_rows.h"

#include <QListView>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vellicor {

class FileModel;

// The file list: the rows the form gives (the files of the directory shown that
// match the filter), one selectable at a time; every change shows the list anew with
// nothing selected. The keys that move (arrows, Home,
// End, the page keys, Space, a letter) select the entry they land on. With the focus
// it is framed in the selection colour; without it, its selection is grey.
class FileList : public QListView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileList)

public:
    explicit FileList(QWidget* parent);

    // Shows the form's rows, nothing selected, with the name each stands for. The rows
    // stay the caller's and must not change until the next change here.
    void showRows(const FileRows& rows, std::function<std::filesystem::path(std::size_t)> names);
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
    // Below this many rows the view's layout keeps its storage whatever the next listing.
    static constexpr int keptRows = 4096;

    FileModel* model_;
};

} // namespace vellicor
