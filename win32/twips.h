#pragma once

#include <windows.h>

namespace vellicor::win32 {

// The layouts are given in twips: 1,440 to the inch, 15 to the pixel at 96 dots per
// inch. A window converts them with its own DPI, and, like a dialog's own units,
// with its message font: a font larger than the usual 9 points scales every place
// and size with it, so no text outgrows its control.
class Twips {
public:
    Twips() = default;
    Twips(UINT dpi, double fontScale);

    // The scale of a window on a monitor of that DPI, with the user's message font.
    [[nodiscard]] static Twips forDpi(UINT dpi);

    //   Twips(96, 1.0).toPixels(4095) == 273;   Twips(144, 1.0).toPixels(4095) == 409
    [[nodiscard]] int toPixels(int twips) const;
    [[nodiscard]] RECT rect(int left, int top, int width, int height) const;
    [[nodiscard]] UINT dpi() const { return dpi_; }
    [[nodiscard]] double fontScale() const { return fontScale_; }

private:
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    double fontScale_ = 1.0;
};

// The user's message font at that DPI; the caller deletes it.
[[nodiscard]] HFONT createMessageFont(UINT dpi);
// The same font in bold, for a frame's caption.
[[nodiscard]] HFONT createBoldMessageFont(UINT dpi);

} // namespace vellicor::win32
