#include "file_list.h"

#include "platform/file_model.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace vellicor {

FileList::FileList(QWidget* parent)
    : QListView(parent)
    , model_(new FileModel(this)) {
    setModel(model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // One row height for all: the view then lays out no entry one by one.
    setUniformItemSizes(true);
}

void FileList::setDirectory(const std::filesystem::path& directory, const NameList& files) {
    directory_ = directory;
    model_->setFiles(files);
}

void FileList::setPattern(const QString& pattern) {
    model_->setPattern(pattern);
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
        if (selectionModel()->hasSelection()) {
            Q_EMIT entryDoubleClicked();
        }
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

} // namespace vellicor
