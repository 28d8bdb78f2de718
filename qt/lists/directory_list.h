#pragma once

#include "form/list_rows.h"
#include "qt/first_paint.h"

#include <QTreeView>

#include <filesystem>
#include <vector>

namespace vellicor {

class DirectoryModel;

// The directory list in its classic look: the path's ancestors from the root down
// with open folders, the current directory highlighted, and its subdirectories
// below it with closed folders. A double-click or Enter on an entry asks to open it;
// a single click or a moving key only selects. With the focus it is framed in the
// selection colour; without it, its selection is grey. However deep the path, the
// shown directory and its subdirectories stay in view: the indentation narrows past
// a depth.
class DirectoryList : public QTreeView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DirectoryList)

public:
    explicit DirectoryList(QWidget* parent);

    // Shows the form's rows, the current row highlighted. They stay the caller's and
    // must not change until the next show.
    void showRows(const DirectoryRows& rows);

    // The directory an entry stands for.
    [[nodiscard]] static std::filesystem::path entryPath(const QModelIndex& entry);

Q_SIGNALS:
    // The user opens the entry of that row (the form's row index).
    void openRequested(int row);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Nothing: the folders' indentation alone shows the tree, and nothing folds.
    void drawBranches(QPainter* painter, const QRect& rect,
                      const QModelIndex& index) const override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The indentation of one level, in pixels, where the tree is shallow enough.
    static constexpr int fullIndentation = 12;

    void fitIndentation();
    // The shown directory's ancestors open, its entry current and in view.
    void showShown();

    DirectoryModel* model_;
};

} // namespace vellicor
