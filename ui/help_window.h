#pragma once

#include "ui/secondary_window.h"

class QPlainTextEdit;
class QPushButton;

namespace vellicor {

// frmHelp: shows the help file Help.ned of the working directory, read once per run.
class HelpWindow : public SecondaryWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HelpWindow)

public:
    HelpWindow(QWidget& mainWindow, const QString& workingDirectory);
};

} // namespace vellicor
