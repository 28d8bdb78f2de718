/*
 * Answers a screen reader's questions about a control's text: the text and its length are computed
 * from shownText at each call, while selection, geometry and attribute queries get fixed empty
 * answers and requests to select or scroll are ignored.
 */
#include "read_only_text.h"

#include <QPoint>
#include <QRect>

namespace vellicor {

QString ReadOnlyText::text(int startOffset, int endOffset) const {
    // The end is exclusive: of "Name", text(1, 3) is "am". A start beyond the text gives an empty
    // string.
    return shownText().mid(startOffset, endOffset - startOffset);
}

int ReadOnlyText::characterCount() const {
    return static_cast<int>(shownText().size());
}

void ReadOnlyText::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    Q_UNUSED(selectionIndex)
    *startOffset = 0;
    *endOffset = 0;
}

void ReadOnlyText::addSelection(int startOffset, int endOffset) {
    Q_UNUSED(startOffset)
    Q_UNUSED(endOffset)
}

void ReadOnlyText::setSelection(int selectionIndex, int startOffset, int endOffset) {
    Q_UNUSED(selectionIndex)
    Q_UNUSED(startOffset)
    Q_UNUSED(endOffset)
}

QRect ReadOnlyText::characterRect(int offset) const {
    Q_UNUSED(offset)
    return {};
}

// -1 says that no character lies at the point.
int ReadOnlyText::offsetAtPoint(const QPoint& point) const {
    Q_UNUSED(point)
    return -1;
}

void ReadOnlyText::scrollToSubstring(int startIndex, int endIndex) {
    Q_UNUSED(startIndex)
    Q_UNUSED(endIndex)
}

// Start and end both at offset make an empty run, with no attributes to report.
QString ReadOnlyText::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = offset;
    *endOffset = offset;
    return {};
}

} // namespace vellicor
