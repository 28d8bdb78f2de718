#pragma once

#include "ui/secondary_window.h"

namespace vellicor {

// frmAbout: the program's notice and its torch picture.
class AboutWindow : public SecondaryWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutWindow)

public:
    explicit AboutWindow(QWidget& mainWindow);
};

} // namespace vellicor
