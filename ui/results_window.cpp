/*
 * Shows a search's output in a read-only box and gives control back to the main window on closing.
 * Closing only hides the window, so resultsText still returns the last text afterwards.
 */
#include "results_window.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellicor {

// Minimal stand-in; the full window follows.
ResultsWindow::ResultsWindow(QWidget& mainWindow, std::function<void(const QString&)> setStatus)
    : SecondaryWindow(mainWindow)
    , setStatus_(std::move(setStatus))
    , txtResults(new QPlainTextEdit(this))
    , cmdClose(new QPushButton(QStringLiteral("Close"), this))
{
    setObjectName(QStringLiteral("frmResults"));
    setWindowTitle(QStringLiteral("Search Results"));
    txtResults->setObjectName(QStringLiteral("txtResults"));
    txtResults->setReadOnly(true);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtResults);
    layout->addWidget(cmdClose);
    connect(cmdClose, &QPushButton::clicked, this, &ResultsWindow::cmdClose_Click);
}

void ResultsWindow::setResultsText(std::string_view resultBytes)
{
    // Each byte becomes the character of the same value, 0xE9 giving U+00E9, so no input fails to
    // decode.
    txtResults->setPlainText(
        QString::fromLatin1(resultBytes.data(), static_cast<qsizetype>(resultBytes.size())));
}

QString ResultsWindow::resultsText() const
{
    return txtResults->toPlainText();
}

void ResultsWindow::cmdClose_Click()
{
    // Enabled before this window hides: a disabled window cannot take the activation, which could
    // then pass to another program.
    mainWindow().setEnabled(true);
    hide();
    setStatus_(QStringLiteral("Ready..."));
    mainWindow().raise();
    mainWindow().activateWindow();
}

} // namespace vellicor
