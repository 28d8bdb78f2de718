#include "about_window.h"

namespace vellicor {

// Minimal stand-in; the full window follows.
AboutWindow::AboutWindow(QWidget& mainWindow)
    : SecondaryWindow(mainWindow)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Quillfen"));
}

} // namespace vellicor
