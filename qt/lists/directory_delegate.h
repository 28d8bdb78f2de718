#pragma once

#include <QSize>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>

#include <optional>

namespace vellicor {

// The directory list's entries as the style paints them, with the size of the last
// entry measured kept for the next entry alike in everything the style measures
// by: the view lays out its rows, all of one height, by the size of the first row,
// the root, which is the same from one listing to the next, and measuring lays
// out its text anew each time.
class DirectoryDelegate final : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DirectoryDelegate)

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    ~DirectoryDelegate() override = default;

    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const override;

private:
    struct Measured {
        QStyleOptionViewItem entry;
        const QStyle* style = nullptr;
        QSize size;
    };
    mutable std::optional<Measured> last_;
};

} // namespace vellicor
