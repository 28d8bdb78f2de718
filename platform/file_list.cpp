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

namespace {

constexpr int nameRole = Qt::UserRole;

} // namespace

FileList::FileList(QWidget* parent)
    : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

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
    return selected.isEmpty() ? std::filesystem::path()
                              : fromNativeBytes(selected.first()->data(nameRole).toByteArray());
}

void FileList::refresh() {
    clear();
    if (directory_.empty() || pattern_.isEmpty()) {
        return;
    }
    // A directory that vanished since the directory list read it just shows no files.
    DirectoryContents contents;
    (void)readDirectory(directory_, contents);

    std::vector<std::pair<QString, std::filesystem::path>> shown;
    for (std::filesystem::path& name : contents.files) {
        QString text = toDisplayString(name);
        if (matchesWildcard(pattern_, text)) {
            shown.emplace_back(std::move(text), std::move(name));
        }
    }
    std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
        const int byCase = a.first.compare(b.first, Qt::CaseInsensitive);
        return byCase != 0 ? byCase < 0 : a.first < b.first;
    });
    for (const auto& [text, name] : shown) {
        auto* entry = new QListWidgetItem(text, this);
        entry->setData(nameRole, toNativeBytes(name));
    }
}

void FileList::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    const QListWidgetItem* entry = itemAt(event->position().toPoint());
    if (entry != nullptr && entry->isSelected()) {
        Q_EMIT entryDoubleClicked();
    }
}

void FileList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!selectedItems().isEmpty()) {
            Q_EMIT entryDoubleClicked();
        }
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace vellicor
