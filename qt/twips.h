#pragma once

#include <QApplication>
#include <QFont>
#include <QRect>
#include <QSize>

#include <algorithm>

namespace vellicor {

// The windows are laid out in twips (15 to the pixel at 96 dots per inch) for the
// desktop's usual 9-point font. A larger application font scales every place and
// size with it, as a dialog's own units do, so no text outgrows its control; at
// the usual font the places are exactly the twips. Qt scales pixels on screens of
// other densities.
[[nodiscard]] inline double fontScale() {
    constexpr double usualPointSize = 9.0;
    const double pointSize = QApplication::font().pointSizeF();
    return pointSize > usualPointSize ? pointSize / usualPointSize : 1.0;
}

[[nodiscard]] inline int twipsToPixels(int twips, double scale) {
    constexpr int twipsPerPixel = 15;
    return static_cast<int>(twips * scale) / twipsPerPixel;
}

// twipsToPixelRect(240, 0, 4095, 3015, 1.0) == QRect(16, 0, 273, 201)
[[nodiscard]] inline QRect twipsToPixelRect(int left, int top, int width, int height,
                                            double scale) {
    return {twipsToPixels(left, scale), twipsToPixels(top, scale), twipsToPixels(width, scale),
            twipsToPixels(height, scale)};
}

// The scale of a window whose client area is clientTwips: largest, the scale it
// would have, or where the window would then not fit into available, the largest
// scale at which it does. around is what the window adds to its client area in
// pixels, whatever the scale: the frame and, at the largest scale, the menu bar.
// fittingScale(1.0, {7215, 4455}, {8, 60}, {427, 341}) == (427 - 8) * 15 / 7215.0
[[nodiscard]] inline double fittingScale(double largest, QSize clientTwips, QSize around,
                                         QSize available) {
    constexpr double twipsPerPixel = 15;
    // Below this the text is too small to read: a window that small still shows its
    // title bar, and the rest can be moved into view.
    constexpr double smallest = 0.5;
    const double width =
        (available.width() - around.width()) * twipsPerPixel / std::max(clientTwips.width(), 1);
    const double height =
        (available.height() - around.height()) * twipsPerPixel / std::max(clientTwips.height(), 1);
    return std::max(std::min({largest, width, height}), smallest);
}

} // namespace vellicor
