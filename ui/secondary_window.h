#pragma once

#include <QDialog>

namespace vellicor {

// A secondary window (results, help, about): while it is visible the main window
// is disabled, and its Close button is the only way back.
class SecondaryWindow : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SecondaryWindow)

public:
    // The main window is deliberately not the Qt parent: a child of a disabled
    // window would be disabled with it.
    explicit SecondaryWindow(QWidget& mainWindow);

    // Disables the main window, then shows this window in front of it.
    void showOverMainWindow();

public Q_SLOTS:
    // Enables the main window, hides this window and brings the main window to the front.
    virtual void cmdClose_Click();

protected:
    [[nodiscard]] QWidget& mainWindow() const { return mainWindow_; }

private:
    QWidget& mainWindow_;
};

} // namespace vellicor
