/*
 * Fits windows to the screen: windowScale chooses how large a window is laid out, and
 * placeWithinScreen keeps it inside the available area. Both count the frame through
 * expectedFrame, which estimates it from the style while the native window reports none. Without a
 * valid screen area the scale is the font's and the position is not limited.
 */
#include "window_place.h"

#include "qt/twips.h"

#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace vellicor {

namespace {

QRect availableArea(const QWidget& window) {
    const QScreen* screen = window.screen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

} // namespace

QMargins expectedFrame(const QWidget& window) {
    if (const QWindow* native = window.windowHandle();
        native != nullptr && !native->frameMargins().isNull()) {
        return native->frameMargins();
    }
    const QStyle& style = *window.style();
    const int border = style.pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
    const int titleBar = style.pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    // The title bar adds to the top only: a border of 4 and a title bar of 24 give 4, 28, 4, 4.
    return {border, titleBar + border, border, border};
}

double windowScale(const QWidget& window, QSize clientTwips, int aboveClient) {
    const QRect available = availableArea(window);
    if (!available.isValid()) {
        return fontScale();
    }
    const QMargins frame = expectedFrame(window);
    const QSize around(frame.left() + frame.right(), frame.top() + frame.bottom() + aboveClient);
    return fittingScale(fontScale(), clientTwips, around, available.size());
}

void placeWithinScreen(QWidget& window, QPoint centre) {
    QRect client(QPoint(), window.size());
    client.moveCenter(centre);
    const QMargins margins = expectedFrame(window);
    QRect frame = client.marginsAdded(margins);
    if (const QRect available = availableArea(window); available.isValid()) {
        // Right and bottom come first so that left and top win when the frame is larger than the
        // area: 900 pixels wide on an area from 0 to 799, it moves to -100 and then back to 0,
        // keeping the title bar's start in view.
        frame.moveRight(std::min(frame.right(), available.right()));
        frame.moveBottom(std::min(frame.bottom(), available.bottom()));
        frame.moveLeft(std::max(frame.left(), available.left()));
        frame.moveTop(std::max(frame.top(), available.top()));
    }
    // Placed by its client area: the frame it gets lies inside the one expected.
    window.setGeometry(frame.marginsRemoved(margins));
}

QPoint availableCentre(const QWidget& window) {
    return availableArea(window).center();
}

} // namespace vellicor
