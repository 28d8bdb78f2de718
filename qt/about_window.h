#pragma once

#include "qt/secondary_window.h"

class QGroupBox;
class QPushButton;
class QTextEdit;

namespace vellicor {

class TorchPicture;

// frmAbout: the program's notice and its torch picture, centred on the screen.
class AboutWindow : public SecondaryWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutWindow)

public:
    explicit AboutWindow(QWidget& mainWindow);

    // The notice: the program's name, what it does, its version and its licence.
    [[nodiscard]] static QString noticeText();

private:
    QGroupBox* Frame1 = nullptr;
    QTextEdit* txtAbout = nullptr;
    TorchPicture* picLogo = nullptr;
    QPushButton* cmdClose = nullptr;
};

} // namespace vellicor
