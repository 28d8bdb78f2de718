#include "directory_list.h"

#include "platform/directory_reader.h"
#include "platform/native_path.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

#include <algorithm>

namespace vellicor {

namespace {

constexpr int pathRole = Qt::UserRole;

QTreeWidgetItem* addEntry(QTreeWidget& list, QTreeWidgetItem* parent,
                          const std::filesystem::path& path, const QString& text,
                          const QIcon& icon) {
    auto* entry = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&list);
    entry->setText(0, text);
    entry->setIcon(0, icon);
    entry->setData(0, pathRole, toNativeBytes(path));
    return entry;
}

} // namespace

DirectoryList::DirectoryList(QWidget* parent)
    : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setIndentation(12);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
}

std::error_code DirectoryList::setPath(const std::filesystem::path& path) {
    const std::filesystem::path target = normalizedPath(path);
    DirectoryContents contents;
    if (const std::error_code error = readDirectory(target, contents)) {
        return error;
    }
    std::sort(contents.directories.begin(), contents.directories.end(),
              [](const std::filesystem::path& a, const std::filesystem::path& b) {
                  return toDisplayString(a).compare(toDisplayString(b), Qt::CaseInsensitive) < 0;
              });

    clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon, nullptr, this);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon, nullptr, this);

    std::filesystem::path reached = target.root_path();
    QTreeWidgetItem* current =
        addEntry(*this, nullptr, reached, toDisplayString(reached), openIcon);
    for (const std::filesystem::path& part : target.relative_path()) {
        reached /= part;
        current = addEntry(*this, current, reached, toDisplayString(part), openIcon);
    }
    for (const std::filesystem::path& name : contents.directories) {
        addEntry(*this, current, target / name, toDisplayString(name), closedIcon);
    }
    expandAll();
    setCurrentItem(current);
    scrollToItem(current, QAbstractItemView::PositionAtCenter);

    path_ = target;
    Q_EMIT pathChanged();
    return {};
}

std::filesystem::path DirectoryList::entryPath(const QTreeWidgetItem& entry) {
    return fromNativeBytes(entry.data(0, pathRole).toByteArray());
}

void DirectoryList::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    if (const QTreeWidgetItem* entry = itemAt(event->position().toPoint())) {
        Q_EMIT openRequested(entryPath(*entry));
    }
}

void DirectoryList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (const QTreeWidgetItem* entry = currentItem()) {
            Q_EMIT openRequested(entryPath(*entry));
        }
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void DirectoryList::drawBranches(QPainter* /*painter*/, const QRect& /*rect*/,
                                 const QModelIndex& /*index*/) const {}

} // namespace vellicor
