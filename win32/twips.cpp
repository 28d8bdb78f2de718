/*
 * Converts lengths in twips to pixels for a DPI and the size of the system's message font, and
 * creates that font, plain or bold.
 */
#include "win32/twips.h"

#include <algorithm>
#include <cmath>

namespace vellicor::win32 {

namespace {

constexpr int twipsPerInch = 1440;
constexpr double usualPointSize = 9.0;

LOGFONTW messageFont(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi) ==
        FALSE) {
        // Before Windows 10, or a system without it: the same at the system's DPI.
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    }
    return metrics.lfMessageFont;
}

} // namespace

Twips::Twips(UINT dpi, double fontScale)
    : dpi_(dpi)
    , fontScale_(fontScale) {}

Twips Twips::forDpi(UINT dpi) {
    const LOGFONTW font = messageFont(dpi);
    const double pointSize = std::abs(font.lfHeight) * 72.0 / dpi;
    // A height of 12 pixels at 96 DPI is 9 points, scale 1; 16 pixels are 12 points, scale 1.33.
    // Smaller fonts never shrink the layout.
    return {dpi, std::max(1.0, pointSize / usualPointSize)};
}

int Twips::toPixels(int twips) const {
    return static_cast<int>(std::floor(twips * fontScale_ * dpi_ / twipsPerInch));
}

RECT Twips::rect(int left, int top, int width, int height) const {
    const int x = toPixels(left);
    const int y = toPixels(top);
    // Position and size are rounded down separately, so equal widths stay equal anywhere. At 96
    // DPI and scale 1, left 100 and width 100 end at 6 + 6 = 12, not 13.
    return {x, y, x + toPixels(width), y + toPixels(height)};
}

HFONT createMessageFont(UINT dpi) {
    const LOGFONTW font = messageFont(dpi);
    return CreateFontIndirectW(&font);
}

HFONT createBoldMessageFont(UINT dpi) {
    LOGFONTW font = messageFont(dpi);
    font.lfWeight = FW_BOLD;
    return CreateFontIndirectW(&font);
}

} // namespace vellicor::win32
