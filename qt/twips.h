#pragma once

#include <QApplication>
#include <QFont>
#include <QRect>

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

// twipsToPixelRect(240, 0, 4095, 3015) == QRect(16, 0, 273, 201) at the usual font.
[[nodiscard]] inline QRect twipsToPixelRect(int left, int top, int width, int height) {
    const double scale = fontScale();
    return {twipsToPixels(left, scale), twipsToPixels(top, scale), twipsToPixels(width, scale),
            twipsToPixels(height, scale)};
}

} // namespace vellicor
