#include "directory_list.h"

#include "platform/directory_reader.h"
#include "platform/native_path.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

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
    // Each name decoded once, not at every comparison.
    std::vector<std::pair<QString, std::filesystem::path>> subdirectories;
    subdirectories.reserve(contents.directories.size());
    for (std::filesystem::path& name : contents.directories) {
        QString text = toDisplayString(name);
        subdirectories.emplace_back(std::move(text), std::move(name));
    }
    std::sort(subdirectories.begin(), subdirectories.end(), [](const auto& a, const auto& b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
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
    // Added in one go: one by one, each would be a model change of its own.
    std::vector<std::unique_ptr<QTreeWidgetItem>> entries;
    entries.reserve(subdirectories.size());
    for (const auto& [text, name] : subdirectories) {
        auto& entry = entries.emplace_back(std::make_unique<QTreeWidgetItem>(QStringList(text)));
        entry->setIcon(0, closedIcon);
        entry->setData(0, pathRole, toNativeBytes(target / name));
    }
    QList<QTreeWidgetItem*> children;
    children.reserve(static_cast<qsizetype>(entries.size()));
    for (auto& entry : entries) {
        children.append(entry.release());
    }
    current->addChildren(children);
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
