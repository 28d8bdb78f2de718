/*
 * Lists the files of one directory that match a wildcard pattern. Setting either the directory or
 * the pattern rebuilds the whole list through refresh, which keeps names_ parallel to the rows so
 * that selectedName returns the name as read from the system, not the decoded text.
 */
#include "file_list.h"

#include "platform/directory_reader.h"
#include "platform/native_path.h"
#include "platform/wildcard_match.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <utility>
#include <vector>

namespace vellicor {

FileList::FileList(QWidget* parent)
    : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

// Reads the directory again even when it is the same one, so it also serves to update the list.
void FileList::setDirectory(const std::filesystem::path& directory) {
    directory_ = directory;
    refresh();
}

void FileList::setPattern(const QString& pattern) {
    pattern_ = pattern;
    refresh();
}

std::filesystem::path FileList::selectedName() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    if (selected.isEmpty()) {
        return {};
    }
    const int shownRow = row(selected.first());
    // Guards against a row without a name, as while the list is being rebuilt; the answer is then
    // empty, as with no selection.
    return shownRow >= 0 && static_cast<std::size_t>(shownRow) < names_.size()
               ? names_[static_cast<std::size_t>(shownRow)]
               : std::filesystem::path();
}

void FileList::refresh() {
    clear();
    names_.clear();
    // Either one missing leaves the list empty, so the order in which the two are first set
    // doesn't matter.
    if (directory_.empty() || pattern_.isEmpty()) {
        return;
    }
    // A directory that vanished since the directory list read it just shows no files.
    DirectoryContents contents;
    (void)readDirectory(directory_, contents);

    const WildcardPattern pattern(pattern_);
    std::vector<std::pair<QString, std::filesystem::path>> shown;
    for (std::filesystem::path& name : contents.files) {
        QString text = toDisplayString(name);
        if (pattern.matches(text)) {
            shown.emplace_back(std::move(text), std::move(name));
        }
    }
    // Text and name are sorted as pairs so they stay together. Names that differ only in case fall
    // back to their exact text, for a fixed order.
    std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
        const int byCase = a.first.compare(b.first, Qt::CaseInsensitive);
        return byCase != 0 ? byCase < 0 : a.first < b.first;
    });
    // One insertion for all entries: item by item, each would be a model change
    // of its own.
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(shown.size()));
    names_.reserve(shown.size());
    for (auto& [text, name] : shown) {
        texts.append(std::move(text));
        names_.push_back(std::move(name));
    }
    // Comes after names_ is filled, so a slot that runs on the insertion already finds the name of
    // each row.
    addItems(texts);
}

void FileList::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    const QListWidgetItem* entry = itemAt(event->position().toPoint());
    // The entry under the pointer must also be selected, since whoever handles the signal learns
    // the file from selectedName.
    if (entry != nullptr && entry->isSelected()) {
        Q_EMIT entryDoubleClicked();
    }
}

void FileList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!selectedItems().isEmpty()) {
            Q_EMIT entryDoubleClicked();
        }
        // Swallowed even with nothing selected, so that the key doesn't reach a dialog's default
        // button.
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace vellicor
