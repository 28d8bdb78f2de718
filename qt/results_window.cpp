#include "results_window.h"

#include "qt/text_box.h"
#include "search/texts.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace vellicor {

ResultsWindow::ResultsWindow(QWidget& mainWindow)
    : SecondaryWindow(mainWindow)
    , frameResults(new QGroupBox(QStringLiteral("Found these gauges:"), this))
    , txtResults(new QPlainTextEdit(frameResults))
    , cmdClose(new QPushButton(QStringLiteral("Close"), this)) {
    setObjectName(QStringLiteral("frmResults"));
    setWindowTitle(QStringLiteral("Search Results"));
    setClientTwips(4590, 3690);

    const QString resultsTip =
        QStringLiteral("Here you see which gauges were found in the searched file.");
    frameResults->setObjectName(QStringLiteral("frameResults"));
    frameResults->setGeometry(twipsRect(240, 0, 4095, 3015));
    frameResults->setToolTip(resultsTip);

    txtResults->setObjectName(QStringLiteral("txtResults"));
    txtResults->setGeometry(twipsRect(120, 240, 3855, 2655));
    txtResults->setToolTip(resultsTip);
    txtResults->setAccessibleName(QStringLiteral("Gauges found"));
    makeReadOnlyWrappingBox(*txtResults);

    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(twipsRect(1440, 3120, 1455, 495));
    cmdClose->setToolTip(QStringLiteral("Click here to close this dialog box."));
    cmdClose->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, &ResultsWindow::cmdClose_Click);
}

void ResultsWindow::setResultsText(std::string_view resultBytes) {
    showText(textBoxText(resultBytes));
}

void ResultsWindow::showText(const QString& text) {
    showInWrappingBox(*txtResults, text);
}

QString ResultsWindow::resultsText() const {
    return txtResults->toPlainText();
}

void ResultsWindow::cmdClose_Click() {
    enableMainWindowAndHide();
    Q_EMIT statusRequested(QString::fromUtf8(texts::statusReady.data(),
                                             static_cast<qsizetype>(texts::statusReady.size())));
    bringMainWindowToFront();
}

} // namespace vellicor
