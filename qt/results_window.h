#pragma once

#include "qt/secondary_window.h"

#include <string_view>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;

namespace vellicor {

// frmResults: shows the result text of the last search until the next search
// replaces it.
class ResultsWindow : public SecondaryWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ResultsWindow)

public:
    explicit ResultsWindow(QWidget& mainWindow);

    // Replaces the shown text; the bytes are decoded from the 8-bit code page, and
    // CR LF (or a CR or LF alone) shows as a line break.
    void setResultsText(std::string_view resultBytes);
    // Replaces the shown text with text as it stands, line breaks as "\n".
    void showText(const QString& text);

Q_SIGNALS:
    // The main window's status line should read status ("Ready..." at Close).
    void statusRequested(const QString& status);

private Q_SLOTS:
    // Enables the main window, hides this window, asks for "Ready..." and brings the
    // main window to the front.
    void cmdClose_Click() override;

private:
    QGroupBox* frameResults = nullptr;
    QPlainTextEdit* txtResults = nullptr;
    QPushButton* cmdClose = nullptr;
};

} // namespace vellicor
