#include "file_list.h"

#include "qt/lists/file_model.h"
#include "qt/lists/focus_marks.h"

#include <QKeyEvent>
#include <QMouseEvent>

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
    const int last = model_->rowCount({});
    model_->showRows(rows, std::move(names));
    // The view's layout keeps two numbers per row of the largest listing it has laid
    // out, and a reset clears them without freeing them; only a layout made anew
    // (a change of view mode) frees them. Done, as the form's rows do, when a listing
    // far smaller than the last replaces it.
    if (const int now = model_->rowCount({}); last > keptRows && now < last / 4) {
        setViewMode(IconMode);
        setViewMode(ListMode);
    }
    // Laid out now rather than at the view's next timer: the list is then painted in
    // the same frame as the directory list and the path box, not in a frame of its own.
    executeDelayedItemsLayout();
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

bool FileList::event(QEvent* event) {
    const bool handled = QListView::event(event);
    if (event->type() == QEvent::Paint) {
        paintFocusFrame(*this);
    }
    return handled;
}

} // namespace vellicor
