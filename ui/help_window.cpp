#include "help_window.h"

namespace vellicor {

// Minimal stand-in; the full window follows.
HelpWindow::HelpWindow(QWidget& mainWindow, const QString& workingDirectory)
    : SecondaryWindow(mainWindow)
{
    Q_UNUSED(workingDirectory)
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Help"));
}

} // namespace vellicor
