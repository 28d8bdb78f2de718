/*
 * Shows the files that match a pattern and keeps their real names beside the shown texts.
 * setDirectory and setPattern each store their part and rebuild the rows through showMatching, so
 * either may come first. Row n belongs to names_[n], which is how selectedName gets from the
 * selection to a path.
 */
#include "file_list.h"

#include "platform/file_listing.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <utility>

namespace vellicor {

FileList::FileList(QWidget* parent)
    : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

void FileList::setDirectory(const std::filesystem::path& directory,
                            std::vector<std::filesystem::path> files) {
    directory_ = directory;
    files_ = std::move(files);
    showMatching();
}

void FileList::setPattern(const QString& pattern) {
    pattern_ = pattern;
    showMatching();
}

std::filesystem::path FileList::selectedName() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    if (selected.isEmpty()) {
        return {};
    }
    const int shownRow = row(selected.first());
    return shownRow >= 0 && static_cast<std::size_t>(shownRow) < names_.size()
               ? names_[static_cast<std::size_t>(shownRow)]
               : std::filesystem::path();
}

void FileList::showMatching() {
    clear();
    names_.clear();
    // An empty pattern lists nothing, not everything.
    if (pattern_.isEmpty()) {
        return;
    }
    std::vector<ListedFile> listed = matchingFiles(files_, pattern_);
    // One insertion for all entries: item by item, each would be a model change
    // of its own.
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(listed.size()));
    // names_ is filled before the rows are added, so a slot that runs during the insertion already
    // finds the name of its row.
    names_.reserve(listed.size());
    for (ListedFile& file : listed) {
        texts.append(std::move(file.text));
        names_.push_back(std::move(file.name));
    }
    addItems(texts);
}

void FileList::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    const QListWidgetItem* entry = itemAt(event->position().toPoint());
    // A double-click on the empty space below the rows finds no entry and is not reported.
    if (entry != nullptr && entry->isSelected()) {
        Q_EMIT entryDoubleClicked();
    }
}

void FileList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!selectedItems().isEmpty()) {
            Q_EMIT entryDoubleClicked();
        }
        // Accepted even with nothing selected, so that Enter does not travel on to the parent
        // widget.
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace vellicor
