#pragma once

#include "files/name_list.h"
#include "form/list_rows.h"

#include <QAbstractItemModel>
#include <QString>
#include <QVariant>

#include <cstddef>

namespace vellicor {

// The directory list's entries, from the form's rows (see directoryRows): the shown
// directory's ancestors from the root down, each the only child of the one before it,
// then the directory's subdirectories as the children of the last.
//   rows "/", "home", "ann" (current), "A", "b": "/" > "home" > "ann" > {"A", "b"}
// A new listing is one reset; an entry's internal id is its place among all
// entries, ancestors first.
class DirectoryModel final : public QAbstractItemModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DirectoryModel)

public:
    // The entry's directory, as native bytes (see toNativeBytes).
    static constexpr int pathRole = Qt::UserRole;

    explicit DirectoryModel(QObject* parent);

    // The decorations of ancestors and of subdirectories: an open and a closed folder.
    // Entries already shown are told of the change.
    void setIcons(QVariant open, QVariant closed);
    // Shows the rows the form gives: up to the current row the ancestors, the last of
    // them the shown directory, then its subdirectories. They stay the caller's and
    // must not change until the next show; only the rows the view asks for are
    // converted.
    void show(const DirectoryRows& rows);

    // The entry of the shown directory, the last of its ancestors.
    [[nodiscard]] QModelIndex shownIndex() const;
    [[nodiscard]] std::size_t ancestorCount() const { return ancestors_; }
    // The entry with that internal id; invalid past the end.
    [[nodiscard]] QModelIndex entryIndex(std::size_t id) const;

    [[nodiscard]] QModelIndex index(int row, int column, const QModelIndex& parent) const override;
    [[nodiscard]] QModelIndex parent(const QModelIndex& child) const override;
    [[nodiscard]] int rowCount(const QModelIndex& parent) const override;
    [[nodiscard]] bool hasChildren(const QModelIndex& parent) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    // The one column's title, "Directories": the list shows no header, but a screen
    // reader is told of it.
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;

private:
    [[nodiscard]] std::size_t childCount() const { return entries_ - ancestors_; }
    [[nodiscard]] std::size_t entryCount() const { return entries_; }
    // The entry of the subdirectory in that row; the row must be one.
    [[nodiscard]] QModelIndex childIndex(std::size_t row) const;

    // The form's rows, which it keeps unchanged until it shows others, and how many of
    // them there were and how many of those ancestors when shown: the form fills them
    // anew before it shows them again.
    const DirectoryRows* rows_ = nullptr;
    std::size_t entries_ = 0;
    std::size_t ancestors_ = 0;
    QVariant openIcon_;
    QVariant closedIcon_;
};

} // namespace vellicor
