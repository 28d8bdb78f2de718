#pragma once

#include "ui/secondary_window.h"

#include <functional>
#include <string_view>

class QPlainTextEdit;
class QPushButton;

namespace vellicor {

// frmResults: shows the result text of the last search.
class ResultsWindow : public SecondaryWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ResultsWindow)

public:
    // setStatus sets the main window's status line; Close uses it for "Ready...".
    ResultsWindow(QWidget& mainWindow, std::function<void(const QString&)> setStatus);

    // Replaces the shown text; the bytes are decoded from the 8-bit code page.
    void setResultsText(std::string_view resultBytes);
    [[nodiscard]] QString resultsText() const;

public Q_SLOTS:
    void cmdClose_Click() override;

private:
    std::function<void(const QString&)> setStatus_;
    QPlainTextEdit* txtResults = nullptr;
    QPushButton* cmdClose = nullptr;
};

} // namespace vellicor
