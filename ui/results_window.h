#pragma once

#include "ui/secondary_window.h"

#include <functional>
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
    // setStatus sets the main window's status line; Close uses it for "Ready...".
    ResultsWindow(QWidget& mainWindow, std::function<void(const QString&)> setStatus);

    // Replaces the shown text; the bytes are decoded from the 8-bit code page, and
    // CR LF (or a CR or LF alone) shows as a line break.
    void setResultsText(std::string_view resultBytes);
    // The shown text, line breaks as "\n".
    [[nodiscard]] QString resultsText() const;

public Q_SLOTS:
    // Enables the main window, hides this window, sets "Ready..." and brings the
    // main window to the front.
    void cmdClose_Click() override;

private:
    std::function<void(const QString&)> setStatus_;
    QGroupBox* frameResults = nullptr;
    QPlainTextEdit* txtResults = nullptr;
    QPushButton* cmdClose = nullptr;
};

} // namespace vellicor
