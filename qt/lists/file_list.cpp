#include "file_list.h"

#include "qt/lists/file_model.h"
#include "qt/lists/focus_marks.h"

#include <QCoreApplication>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace vellicor {

namespace {

// The keys that move to an entry: a list box selects the entry they land on, also
// the one that is current already. A letter selects through the keyboard search.
bool landsOnEntry(const QKeyEvent& event) {
    if ((event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) {
        return false;
    }
    switch (event.key()) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Space:
        return true;
    default:
        return false;
    }
}

} // namespace

FileList::FileList(QWidget* parent)
    : QListView(parent)
    , model_(new FileModel(this)) {
    setModel(model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // One row height for all: the view then lays out no entry one by one.
    setUniformItemSizes(true);
    useInactiveSelection(*this);
}

void FileList::showRows(const FileRows& rows,
                        std::function<std::filesystem::path(std::size_t)> names) {
    model_->showRows(rows, std::move(names));
    // Laid out now rather than at the view's next timer: the list is then painted in
    // the same frame as the directory list and the path box, not in a frame of its own.
    executeDelayedItemsLayout();
    // What the new rows posted for the list and its bars (a bar that comes or goes,
    // the updates and the layout that follow) is carried out now rather than after
    // the frame that was asked for before: a bar shown then would be painted again,
    // in a frame of its own. A bar that comes can change the other's range, hence
    // the rounds.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents(this, 0);
        for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
            // Null would deliver every object's events.
            if (QWidget* container = bar->parentWidget()) {
                QCoreApplication::sendPostedEvents(container, 0);
            }
            QCoreApplication::sendPostedEvents(bar, 0);
        }
    }
}

int FileList::selectedRow() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

std::filesystem::path FileList::selectedName() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? std::filesystem::path() : model_->name(selected.first().row());
}

void FileList::mouseDoubleClickEvent(QMouseEvent* event) {
    QListView::mouseDoubleClickEvent(event);
    const QModelIndex entry = indexAt(event->position().toPoint());
    if (entry.isValid() && selectionModel()->isSelected(entry)) {
        Q_EMIT entryDoubleClicked();
    }
}

void FileList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // With nothing selected too: the search tells the user to select a file.
        Q_EMIT entryDoubleClicked();
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
    // The view moves the outline only; from the entry that is current already, as
    // when the list has just taken the focus, Home and Up would do nothing at all.
    if (const QModelIndex current = currentIndex();
        landsOnEntry(*event) && current.isValid() && !selectionModel()->isSelected(current)) {
        selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
    }
}

bool FileList::viewportEvent(QEvent* event) {
    // The row under the pointer, as the view itself tracks it for its paint.
    switch (event->type()) {
    case QEvent::HoverMove:
    case QEvent::HoverEnter:
        hover_ = indexAt(static_cast<QHoverEvent*>(event)->position().toPoint());
        break;
    case QEvent::HoverLeave:
        hover_ = QModelIndex();
        break;
    default:
        break;
    }
    return QListView::viewportEvent(event);
}

bool FileList::event(QEvent* event) {
    const bool handled = QListView::event(event);
    if (event->type() == QEvent::Paint) {
        paintFocusFrame(*this);
    }
    return handled;
}

int FileList::rows() const {
    return model_->rowCount({});
}

int FileList::rowAt(int y) const {
    if (y < 0 || rowSize_.height() <= 0) {
        return -1;
    }
    const int row = y / rowSize_.height();
    return row < rows() ? row : -1;
}

int FileList::rowsPerPage() const {
    return rowSize_.height() > 0 ? viewport()->height() / rowSize_.height() : 0;
}

// QListView with uniform item sizes takes the last row's size for all; the contents
// are as wide as that row, and each row as wide as the contents or the viewport.
void FileList::doItemsLayout() {
    rowSize_ = {};
    if (const int count = rows(); count > 0) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QModelIndex last = model_->index(count - 1, 0);
        rowSize_ = itemDelegateForIndex(last)->sizeHint(option, last);
    }
    // Skips QListView's layout, which visits every row; this one's scroll bars and
    // paint.
    QAbstractItemView::doItemsLayout(); // NOLINT(bugprone-parent-virtual-call)
}

void FileList::updateGeometries() {
    const int count = rows();
    if (geometry().isEmpty() || count <= 0 || rowSize_.height() <= 0) {
        horizontalScrollBar()->setRange(0, 0);
        verticalScrollBar()->setRange(0, 0);
    } else {
        horizontalScrollBar()->setSingleStep(rowSize_.width());
        horizontalScrollBar()->setPageStep(viewport()->width());
        horizontalScrollBar()->setRange(0, horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                                               ? 0
                                               : rowSize_.width() - viewport()->width());
        // Scrolled a row at a time, as a QListView scrolls: the bar counts rows.
        const bool allFit = static_cast<qint64>(count) * rowSize_.height() <= viewport()->height();
        const int perPage = allFit ? count + 1 : rowsPerPage();
        verticalScrollBar()->setSingleStep(1);
        verticalScrollBar()->setPageStep(perPage);
        verticalScrollBar()->setRange(0, std::max(0, count - perPage));
    }
    QAbstractItemView::updateGeometries(); // NOLINT(bugprone-parent-virtual-call)
}

int FileList::horizontalOffset() const {
    const QScrollBar& bar = *horizontalScrollBar();
    return isRightToLeft() ? bar.maximum() - bar.value() : bar.value();
}

int FileList::verticalOffset() const {
    return verticalScrollBar()->value() * rowSize_.height();
}

// Painted anew rather than moved: a few rows, and nothing of the last place can stay.
void FileList::scrollContentsBy(int /*dx*/, int /*dy*/) {
    viewport()->update();
}

QRect FileList::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != model_ || index.parent() != rootIndex() ||
        index.column() != 0 || index.row() >= rows()) {
        return {};
    }
    const int width = std::max(rowSize_.width(), viewport()->width());
    return {-horizontalOffset(), index.row() * rowSize_.height() - verticalOffset(), width,
            rowSize_.height()};
}

QModelIndex FileList::indexAt(const QPoint& point) const {
    const int row = rowAt(point.y() + verticalOffset());
    if (row < 0) {
        return {};
    }
    const QModelIndex index = model_->index(row, 0);
    return visualRect(index).contains(point) ? index : QModelIndex();
}

void FileList::scrollTo(const QModelIndex& index, ScrollHint hint) {
    const QRect rect = visualRect(index);
    if (!rect.isValid()) {
        return;
    }
    const QRect area = viewport()->rect();
    if (hint == EnsureVisible) {
        if (area.contains(rect)) {
            viewport()->update(rect);
            return;
        }
        if (rect.top() < area.top()) {
            hint = PositionAtTop;
        } else if (rect.bottom() > area.bottom()) {
            hint = PositionAtBottom;
        } else {
            return;
        }
    }
    // As many rows as fit, at least the one.
    const int row = index.row();
    const int shown = std::max(1, std::min(rowsPerPage(), row + 1));
    switch (hint) {
    case PositionAtTop:
        verticalScrollBar()->setValue(row);
        break;
    case PositionAtBottom:
        verticalScrollBar()->setValue(row - shown + 1);
        break;
    case PositionAtCenter:
        verticalScrollBar()->setValue(row - shown / 2);
        break;
    case EnsureVisible:
        break;
    }
}

// A QListView's moves in one column: a row up or down, the first or the last, and
// a page, which moves by one row less than fit (QListView's own count).
QModelIndex FileList::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    Q_UNUSED(modifiers)
    const int count = rows();
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        return count > 0 ? model_->index(0, 0) : QModelIndex();
    }
    if (rowSize_.height() <= 0) {
        return model_->index(0, 0);
    }
    const int row = current.row();
    const bool rowFillsPage = rowSize_.height() >= viewport()->height();
    int to = row;
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        to = row - 1;
        break;
    case MoveDown:
    case MoveNext:
        to = row + 1;
        break;
    case MovePageUp:
        to = rowFillsPage ? row - 1 : std::max(0, row - rowsPerPage() + 1);
        break;
    case MovePageDown:
        to = rowFillsPage ? row + 1 : std::min(count - 1, row + rowsPerPage() - 1);
        break;
    case MoveHome:
        to = 0;
        break;
    case MoveEnd:
        to = count - 1;
        break;
    case MoveLeft:
    case MoveRight:
        break;
    }
    return to >= 0 && to < count ? model_->index(to, 0) : current;
}

void FileList::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    if (selectionModel() == nullptr) {
        return;
    }
    const QRect contents = rect.translated(horizontalOffset(), verticalOffset());
    QItemSelection selection;
    if (contents.right() >= 0) {
        // From the row under its top to the row under its bottom, both there: in a
        // list of one selection a press or a drag gives a point.
        const int first = rowAt(contents.top());
        const int last = rowAt(contents.bottom());
        if (first >= 0 && last >= 0) {
            selection.select(model_->index(std::min(first, last), 0),
                             model_->index(std::max(first, last), 0));
        }
    }
    selectionModel()->select(selection, command);
}

QRegion FileList::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    const QRect area = viewport()->rect();
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.parent() != rootIndex()) {
            continue;
        }
        const QRect rect(visualRect(model_->index(range.top(), 0)).topLeft(),
                         visualRect(model_->index(range.bottom(), 0)).bottomRight());
        if (area.intersects(rect)) {
            region += rect;
        }
    }
    return region;
}

// QListView's paint of the rows in the damaged area, found by arithmetic.
void FileList::paintEvent(QPaintEvent* event) {
    if (rowSize_.height() <= 0) {
        return;
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QPainter painter(viewport());
    const QRect damaged = event->rect().translated(horizontalOffset(), verticalOffset());
    const int first = std::max(0, damaged.top() / rowSize_.height());
    const int last = std::min(rows() - 1, damaged.bottom() / rowSize_.height());
    const QModelIndex current = currentIndex();
    const QModelIndex hover = hover_;
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QStyle::State state = option.state;
    const bool enabled = (state & QStyle::State_Enabled) != 0;
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model_->index(row, 0);
        option.rect = visualRect(index);
        option.state = state;
        if (selectionModel() != nullptr && selectionModel()->isSelected(index)) {
            option.state |= QStyle::State_Selected;
        }
        if (enabled) {
            const bool rowEnabled = (model_->flags(index) & Qt::ItemIsEnabled) != 0;
            if (!rowEnabled) {
                option.state &= ~QStyle::State_Enabled;
            }
            option.palette.setCurrentColorGroup(rowEnabled ? QPalette::Normal : QPalette::Disabled);
        }
        if (focus && current == index) {
            option.state |= QStyle::State_HasFocus;
            if (this->state() == EditingState) {
                option.state |= QStyle::State_Editing;
            }
        }
        option.state.setFlag(QStyle::State_MouseOver, index == hover);
        option.features.setFlag(QStyleOptionViewItem::Alternate,
                                alternatingRowColors() && row % 2 == 1);
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

} // namespace vellicor
