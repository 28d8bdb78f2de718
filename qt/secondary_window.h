#pragma once

#include "form/controls.h"

#include <QDialog>
#include <QPointer>

#include <span>
#include <string_view>

class QRect;

namespace vellicor {

// A secondary window (results, help, about): while it is visible the main window
// is disabled, and Close is the way back. Escape, the window manager's close request
// and another client destroying the native window do exactly what Close does, so
// nothing can take the window away and leave the main window disabled. Close gives
// the keyboard focus back to the main window's control that had it at the opening.
class SecondaryWindow : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SecondaryWindow)

public:
    enum class Placement { CentredOnMainWindow, CentredOnScreen };

    // The main window is deliberately not the Qt parent: a child of a disabled
    // window would be disabled with it.
    explicit SecondaryWindow(QWidget& mainWindow,
                             Placement placement = Placement::CentredOnMainWindow);

    // Disables the main window, then shows this window in front of it.
    void showOverMainWindow();

    // Escape (reject), accept and a close request all end here.
    void done(int result) override;

    // What the window's places and font are scaled by (see windowScale).
    [[nodiscard]] double scale() const { return scale_; }

Q_SIGNALS:
    // Close has run: the main window is enabled and in front again.
    void closed();

protected:
    // Gives the window its client area, in twips, and with it its scale: the font's,
    // or less on a screen too small for the window. Call it before placing controls.
    void setClientTwips(int width, int height);

    // Converts a place given in twips (15 to the pixel at 96 dots per inch) to pixels
    // at the window's scale.
    // twipsRect(240, 0, 4095, 3015) == QRect(16, 0, 273, 201) at the usual font
    [[nodiscard]] QRect twipsRect(int left, int top, int width, int height) const;
    // The place of the control of that name in its window's table, in pixels.
    [[nodiscard]] QRect placeOf(std::span<const controls::Control> table,
                                std::string_view name) const;

    // Runs at every opening, before the main window is disabled.
    virtual void prepareToShow() {}

    void showEvent(QShowEvent* event) override;

    // The two halves of Close, for a window that does more in between; the second
    // emits closed().
    void enableMainWindowAndHide();
    void bringMainWindowToFront();

protected Q_SLOTS:
    // Enables the main window, hides this window and brings the main window to the front.
    virtual void cmdClose_Click();

private Q_SLOTS:
    void nativeWindowDestroyed();

private:
    void placeOnScreen();

    QWidget& mainWindow_;
    Placement placement_;
    double scale_ = 1.0;
    QPointer<QWidget> focusAtOpening_;
};

} // namespace vellicor
