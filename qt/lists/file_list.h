#pragma once

#include "files/name_list.h"
#include "form/list_rows.h"

#include <QListView>
#include <QPersistentModelIndex>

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
// it is framed in the selection colour; without it, its selection is grey. Its rows
// are all of one size and lie one under another, so it lays them out by arithmetic
// alone, whatever their number, where a QListView would visit each; it is still a
// QListView, and screen readers see it as Qt's list.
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

    void doItemsLayout() override;
    [[nodiscard]] QRect visualRect(const QModelIndex& index) const override;
    [[nodiscard]] QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

Q_SIGNALS:
    // A double-click on the selected entry, or Enter, also with nothing selected.
    void entryDoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    [[nodiscard]] QModelIndex moveCursor(CursorAction cursorAction,
                                         Qt::KeyboardModifiers modifiers) override;
    [[nodiscard]] int horizontalOffset() const override;
    [[nodiscard]] int verticalOffset() const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    [[nodiscard]] QRegion visualRegionForSelection(const QItemSelection& selection) const override;

private:
    [[nodiscard]] int rows() const;
    // The row at a height in the contents; -1 above or below the rows.
    [[nodiscard]] int rowAt(int y) const;
    // The rows that fit in the viewport whole.
    [[nodiscard]] int rowsPerPage() const;

    FileModel* model_;
    // The size of every row, as the list takes it with uniform item sizes: the last
    // row's.
    QSize rowSize_;
    // The row under the pointer.
    QPersistentModelIndex hover_;
};

} // namespace vellicor
