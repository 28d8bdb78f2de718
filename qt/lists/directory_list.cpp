#include "directory_list.h"

#include "qt/lists/directory_delegate.h"
#include "qt/lists/directory_model.h"
#include "qt/lists/focus_marks.h"
#include "qt/native_path.h"

#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>
#include <utility>

namespace vellicor {

DirectoryList::DirectoryList(QWidget* parent)
    : QTreeView(parent)
    , model_(new DirectoryModel(this)) {
    setModel(model_);
    setItemDelegate(new DirectoryDelegate(this));
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setIndentation(fullIndentation);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    useInactiveSelection(*this);
    // Looking the folders up in the icon theme reads the theme's whole index: a good
    // part of the start-up. Until they come, right after the first paint, a blank of
    // their size keeps every name where it will stay; a list never painted needs none.
    const int side = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    QPixmap blank(side, side);
    blank.fill(Qt::transparent);
    const QIcon placeholder(blank);
    model_->setIcons(placeholder, placeholder);
    afterFirstPaint(*viewport(), [this] {
        model_->setIcons(style()->standardIcon(QStyle::SP_DirOpenIcon, nullptr, this),
                         style()->standardIcon(QStyle::SP_DirClosedIcon, nullptr, this));
    });
}

void DirectoryList::showRows(const DirectoryRows& rows) {
    {
        // From the top, where the new rows' layout leaves the scroll bar as it is; a
        // place beyond their end would move it, which also moves the old pixels and
        // asks the X server where the pointer is. The reset repaints the list anyway.
        const QSignalBlocker quiet(verticalScrollBar());
        verticalScrollBar()->setValue(0);
    }
    model_->show(rows);
    showShown();
}

void DirectoryList::showShown() {
    // Only the ancestors have children to show.
    for (std::size_t id = 0; id < model_->ancestorCount(); ++id) {
        expand(model_->entryIndex(id));
    }
    fitIndentation();
    const QModelIndex shown = model_->shownIndex();
    // Told of a move, the view would copy the old rows' pixels along and ask the X
    // server where the pointer is (a round trip), for a hover that a fresh listing does
    // not have; the reset repaints the list anyway. Made current, an entry out of view
    // is scrolled to at once, and then to the middle.
    const QSignalBlocker quiet(verticalScrollBar());
    setCurrentIndex(shown);
    scrollTo(shown, QAbstractItemView::PositionAtCenter);
}

void DirectoryList::fitIndentation() {
    // Deep down, the steps shrink so that the ancestors never take more than half the
    // width: the shown directory and its subdirectories stay in view at any depth.
    const auto steps = static_cast<int>(model_->ancestorCount());
    const int room = viewport()->width() / 2;
    setIndentation(steps > 0 ? std::clamp(room / steps, 0, fullIndentation) : fullIndentation);
}

void DirectoryList::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    fitIndentation();
}

std::filesystem::path DirectoryList::entryPath(const QModelIndex& entry) {
    return fromNativeBytes(entry.data(DirectoryModel::pathRole).toByteArray());
}

void DirectoryList::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    if (const QModelIndex entry = indexAt(event->position().toPoint()); entry.isValid()) {
        Q_EMIT openRequested(static_cast<int>(entry.internalId()));
    }
}

void DirectoryList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (const QModelIndex entry = currentIndex(); entry.isValid()) {
            Q_EMIT openRequested(static_cast<int>(entry.internalId()));
        }
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

bool DirectoryList::event(QEvent* event) {
    const bool handled = QTreeView::event(event);
    if (event->type() == QEvent::Paint) {
        paintFocusFrame(*this);
    }
    return handled;
}

void DirectoryList::drawBranches(QPainter* /*painter*/, const QRect& /*rect*/,
                                 const QModelIndex& /*index*/) const {}

} // namespace vellicor
