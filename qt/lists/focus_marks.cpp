#include "focus_marks.h"

#include <QAbstractItemView>
#include <QPainter>

namespace vellicor {

void useInactiveSelection(QAbstractItemView& list) {
    QPalette palette = list.palette();
    if (palette.color(QPalette::Inactive, QPalette::Highlight) !=
        palette.color(QPalette::Active, QPalette::Highlight)) {
        return;
    }
    // A fifth of the text colour over the background: grey on a light palette and on
    // a dark one alike, and the text keeps its own colour on it.
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    const auto mix = [](int background, int ink) {
        return (4 * background + ink) / 5;
    };
    const QColor grey(mix(base.red(), text.red()), mix(base.green(), text.green()),
                      mix(base.blue(), text.blue()));
    palette.setColor(QPalette::Inactive, QPalette::Highlight, grey);
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, text);
    list.setPalette(palette);
}

void paintFocusFrame(QAbstractItemView& list) {
    if (!list.hasFocus()) {
        return;
    }
    QPainter painter(&list);
    const int width = list.frameWidth();
    QPen pen(list.palette().color(QPalette::Active, QPalette::Highlight), width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // The pen straddles the path: half its width in from the edge stays inside.
    const double inset = width / 2.0;
    painter.drawRect(QRectF(list.rect()).adjusted(inset, inset, -inset, -inset));
}

} // namespace vellicor
