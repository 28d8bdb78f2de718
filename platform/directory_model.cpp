/*
 * Presents a directory's ancestors and sorted subdirectories as a tree model, without reading the
 * disk itself. show prepares a flat vector, ancestors first, and swaps it in with one reset. Each
 * index carries its entry's place in that vector, and index, parent and rowCount work out the tree
 * from this number and ancestors_ alone, with no node objects to keep in step.
 */
#include "directory_model.h"

#include "platform/name_order.h"
#include "platform/native_path.h"

#include <QFile>

#include <utility>

namespace vellicor {

namespace {

QString decodedName(const std::filesystem::path& name) {
#ifdef _WIN32
    return toDisplayString(name);
#else
    // As toDisplayString, without copying the name into a QByteArray first.
    return QFile::decodeName(name.c_str());
#endif
}

} // namespace

DirectoryModel::DirectoryModel(QObject* parent)
    : QAbstractItemModel(parent) {}

// Emits no change signal, so icons set after show appear only when a view next asks for them; set
// them first.
void DirectoryModel::setIcons(QVariant open, QVariant closed) {
    openIcon_ = std::move(open);
    closedIcon_ = std::move(closed);
}

// Takes the names by value so that they can be moved into the entries. The directory is split as
// given, without being normalized here.
void DirectoryModel::show(const std::filesystem::path& directory,
                          std::vector<std::filesystem::path> subdirectories) {
    std::vector<QString> texts;
    texts.reserve(subdirectories.size());
    for (const std::filesystem::path& name : subdirectories) {
        texts.push_back(decodedName(name));
    }
    // The order is a list of places in texts, which also fit subdirectories because both were
    // filled in step.
    const std::vector<std::size_t> order = caseInsensitiveOrder(texts);

    std::vector<Entry> entries;
    std::filesystem::path reached = directory.root_path();
    // For "/srv/data" the ancestors are "/", "srv" and "data", with paths that grow from "/" to
    // "/srv/data".
    entries.push_back({toDisplayString(reached), reached});
    for (const std::filesystem::path& part : directory.relative_path()) {
        reached /= part;
        entries.push_back({toDisplayString(part), reached});
    }
    const std::size_t ancestors = entries.size();
    entries.reserve(ancestors + order.size());
    for (const std::size_t index : order) {
        entries.push_back({std::move(texts[index]), std::move(subdirectories[index])});
    }

    // Everything is ready before the reset begins, so views see the old listing or the new one,
    // never a mixture.
    beginResetModel();
    entries_ = std::move(entries);
    ancestors_ = ancestors;
    endResetModel();
}

QModelIndex DirectoryModel::shownIndex() const {
    // Nothing is shown before the first call of show, and ancestors_ - 1 would wrap around.
    return ancestors_ == 0 ? QModelIndex() : entryIndex(ancestors_ - 1);
}

QModelIndex DirectoryModel::entryIndex(std::size_t id) const {
    if (id >= entries_.size()) {
        return {};
    }
    // An ancestor is an only child and so row 0; with two ancestors, entry 5 is row 3.
    const int row = id < ancestors_ ? 0 : static_cast<int>(id - ancestors_);
    return createIndex(row, 0, static_cast<quintptr>(id));
}

QModelIndex DirectoryModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column != 0 || row >= rowCount(parent)) {
        return {};
    }
    if (!parent.isValid()) {
        return entryIndex(0);
    }
    const std::size_t id = parent.internalId();
    // An ancestor before the last leads to the next one. Under the last, the row counts from the
    // first subdirectory: with two ancestors, row 3 is entry 5.
    return entryIndex(id + 1 < ancestors_ ? id + 1 : ancestors_ + static_cast<std::size_t>(row));
}

QModelIndex DirectoryModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == 0) {
        return {};
    }
    const std::size_t id = child.internalId();
    return entryIndex(id < ancestors_ ? id - 1 : ancestors_ - 1);
}

int DirectoryModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        return entries_.empty() ? 0 : 1;
    }
    // By Qt's convention only the first column has children.
    if (parent.column() != 0) {
        return 0;
    }
    const std::size_t id = parent.internalId();
    if (id + 1 < ancestors_) {
        return 1;
    }
    // The last ancestor holds all the subdirectories; any id beyond it is a subdirectory and has
    // no rows.
    return id + 1 == ancestors_ ? static_cast<int>(entries_.size() - ancestors_) : 0;
}

int DirectoryModel::columnCount(const QModelIndex& /*parent*/) const {
    return 1;
}

Qt::ItemFlags DirectoryModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return index.internalId() < ancestors_ ? flags : flags | Qt::ItemNeverHasChildren;
}

QVariant DirectoryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.internalId() >= entries_.size()) {
        return {};
    }
    const std::size_t id = index.internalId();
    const Entry& entry = entries_[id];
    switch (role) {
    case Qt::DisplayRole:
        return entry.text;
    case Qt::DecorationRole:
        return id < ancestors_ ? openIcon_ : closedIcon_;
    case pathRole:
        // A subdirectory stores its name alone, so the last ancestor's path goes in front of it.
        return toNativeBytes(id < ancestors_ ? entry.path
                                             : entries_[ancestors_ - 1].path / entry.path);
    default:
        return {};
    }
}

} // namespace vellicor
