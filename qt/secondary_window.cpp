#include "secondary_window.h"

#include "qt/native_window.h"
#include "qt/twips.h"
#include "qt/window_place.h"

#include <QRect>
#include <QWindow>

namespace vellicor {

SecondaryWindow::SecondaryWindow(QWidget& mainWindow, Placement placement)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::MSWindowsFixedSizeDialogHint)
    , mainWindow_(mainWindow)
    , placement_(placement) {
    setSizeGripEnabled(false);
    // Queued: hiding and recreating the window cannot run inside the platform's own
    // event handling.
    connect(new NativeWindowWatch(*this), &NativeWindowWatch::destroyedFromOutside, this,
            &SecondaryWindow::nativeWindowDestroyed, Qt::QueuedConnection);
}

void SecondaryWindow::setClientTwips(int width, int height) {
    scale_ = windowScale(*this, {width, height});
    if (scale_ < fontScale() && font().pointSizeF() > 0) {
        QFont smaller = font();
        smaller.setPointSizeF(smaller.pointSizeF() * scale_ / fontScale());
        setFont(smaller);
    }
    setFixedSize(twipsRect(0, 0, width, height).size());
}

QRect SecondaryWindow::twipsRect(int left, int top, int width, int height) const {
    return twipsToPixelRect(left, top, width, height, scale_);
}

QRect SecondaryWindow::placeOf(std::span<const controls::Control> table,
                               std::string_view name) const {
    const controls::Control* control = controls::find(table, name);
    return control == nullptr
               ? QRect()
               : twipsRect(control->left, control->top, control->width, control->height);
}

void SecondaryWindow::showOverMainWindow() {
    prepareToShow();
    // Disabling the main window takes the focus from its control.
    focusAtOpening_ = mainWindow_.window()->focusWidget();
    mainWindow_.setEnabled(false);
    // An owned window stays in front of its owner and has no task bar button of its own.
    if (QWindow* owner = mainWindow_.window()->windowHandle()) {
        winId();
        windowHandle()->setTransientParent(owner);
    }
    placeOnScreen();
    show();
    raise();
    activateWindow();
}

void SecondaryWindow::showEvent(QShowEvent* event) {
    // Before the window is mapped: the window manager reads the hints then.
    requestTitleBar(*this, TitleBar::TitleOnly);
    QDialog::showEvent(event);
}

void SecondaryWindow::done(int result) {
    Q_UNUSED(result)
    if (isVisible())
        cmdClose_Click();
}

void SecondaryWindow::cmdClose_Click() {
    enableMainWindowAndHide();
    bringMainWindowToFront();
}

void SecondaryWindow::enableMainWindowAndHide() {
    mainWindow_.setEnabled(true);
    hide();
}

void SecondaryWindow::bringMainWindowToFront() {
    QWidget& main = *mainWindow_.window();
    main.show();
    main.raise();
    main.activateWindow();
    // Given to the control while its window is still inactive, the focus lands there
    // as the window becomes active.
    if (focusAtOpening_ && focusAtOpening_->window() == &main) {
        focusAtOpening_->setFocus(Qt::OtherFocusReason);
    }
    Q_EMIT closed();
}

void SecondaryWindow::nativeWindowDestroyed() {
    if (isVisible()) {
        cmdClose_Click();
    }
    // The widget still holds the dead native window; the next opening creates a new one.
    destroy();
}

void SecondaryWindow::placeOnScreen() {
    const QWidget& main = *mainWindow_.window();
    // A main window near the edge must not push Close off the screen.
    placeWithinScreen(*this, placement_ == Placement::CentredOnScreen || !main.isVisible()
                                 ? availableCentre(main)
                                 : main.frameGeometry().center());
}

} // namespace vellicor
