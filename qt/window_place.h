#pragma once

#include <QMargins>
#include <QPoint>
#include <QSize>

class QWidget;

namespace vellicor {

// The frame the window manager puts around the window: known once the window has
// been shown, and before that the style's own title bar and border stand in for it.
[[nodiscard]] QMargins expectedFrame(const QWidget& window);

// The scale of a top-level window's places and font (see fittingScale): the font's
// scale, or less where the window would not fit its screen's available area.
// aboveClient is what the window has above its client area at the font's scale
// (a menu bar).
[[nodiscard]] double windowScale(const QWidget& window, QSize clientTwips, int aboveClient = 0);

// Moves the window's client area to be centred on centre, but never so that its
// frame goes beyond its screen's available area: where it is larger, its top left
// corner stays in view, with the title bar.
void placeWithinScreen(QWidget& window, QPoint centre);

// The centre of the window's screen's available area.
[[nodiscard]] QPoint availableCentre(const QWidget& window);

} // namespace vellicor
