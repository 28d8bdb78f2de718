/*
 * Hands input back and forth between two windows: showing this one disables the main window, and
 * closing enables it before hiding this one.
 */
#include "secondary_window.h"

namespace vellicor {

SecondaryWindow::SecondaryWindow(QWidget& mainWindow)
    : mainWindow_(mainWindow)
{
}

void SecondaryWindow::showOverMainWindow()
{
    mainWindow_.setEnabled(false);
    show();
    raise();
    activateWindow();
}

void SecondaryWindow::cmdClose_Click()
{
    mainWindow_.setEnabled(true);
    hide();
    mainWindow_.raise();
    mainWindow_.activateWindow();
}

} // namespace vellicor
