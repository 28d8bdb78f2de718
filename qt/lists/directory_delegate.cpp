/*
 * Answers size requests for list entries from a cache of one. sizeHint prefers a size given by the
 * model; otherwise it fills in the entry's style option and compares it with the last one
 * measured. Only a mismatch makes the style measure again, and the result replaces the kept one.
 */
#include "directory_delegate.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

namespace vellicor {

namespace {

// Whether the style measures both entries alike: everything its item measuring
// reads (the font's metrics also tell the screen's resolution, which the style's
// margins follow).
bool measuresAlike(const QStyleOptionViewItem& a, const QStyleOptionViewItem& b) {
    // The text counts whole, not by length: "home" after "root" is measured anew.
    return a.widget == b.widget && a.state == b.state && a.rect == b.rect && a.text == b.text &&
           a.direction == b.direction && a.displayAlignment == b.displayAlignment &&
           a.decorationAlignment == b.decorationAlignment &&
           a.decorationPosition == b.decorationPosition && a.decorationSize == b.decorationSize &&
           a.features == b.features && a.icon.isNull() == b.icon.isNull() &&
           a.icon.cacheKey() == b.icon.cacheKey() && a.font == b.font &&
           a.font.resolveMask() == b.font.resolveMask() && a.fontMetrics == b.fontMetrics &&
           a.textElideMode == b.textElideMode && a.viewItemPosition == b.viewItemPosition &&
           a.checkState == b.checkState && a.showDecorationSelected == b.showDecorationSelected;
}

} // namespace

QSize DirectoryDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    // Returned before the cache is touched, so the last measured entry stays available.
    if (const QVariant given = index.data(Qt::SizeHintRole); given.isValid()) {
        return given.toSize();
    }
    QStyleOptionViewItem entry = option;
    initStyleOption(&entry, index);
    const QStyle* style = entry.widget != nullptr ? entry.widget->style() : QApplication::style();
    // The option does not hold the style, so it is compared separately: another style object means
    // a new measurement even for an equal entry.
    if (last_ && last_->style == style && measuresAlike(last_->entry, entry)) {
        return last_->size;
    }
    const QSize size =
        style->sizeFromContents(QStyle::CT_ItemViewItem, &entry, QSize(), entry.widget);
    last_ = Measured{entry, style, size};
    return size;
}

} // namespace vellicor
