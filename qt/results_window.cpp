/*
 * Builds the window that shows a search's results in a read-only box, and refills that box on
 * request. Raw bytes are decoded in setResultsText and passed on to showText, which also takes
 * text that is already decoded, so both routes fill the box in one place. Closing runs the base
 * class's two halves of Close and sends the status request between them.
 */
#include "results_window.h"

#include "form/controls.h"
#include "qt/qt_name_rules.h"
#include "qt/text_box.h"
#include "search/texts.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace vellicor {

ResultsWindow::ResultsWindow(QWidget& mainWindow)
    : SecondaryWindow(mainWindow)
    , frameResults(new QGroupBox(toQString(texts::resultsFrameCaption), this))
    , txtResults(new QPlainTextEdit(frameResults))
    , cmdClose(new QPushButton(toQString(texts::resultsCloseCaption), this)) {
    setObjectName(QStringLiteral("frmResults"));
    setWindowTitle(toQString(texts::resultsWindowTitle));
    // Sets the scale that placeOf reads, so it comes before the first setGeometry; controls placed
    // earlier would be laid out at the default scale of 1.
    setClientTwips(controls::resultsWindowSize.width, controls::resultsWindowSize.height);

    const QString resultsTip = toQString(texts::resultsTip);
    frameResults->setObjectName(QStringLiteral("frameResults"));
    // A name missing from the table gives an empty rectangle, not an error.
    frameResults->setGeometry(placeOf(controls::resultsWindowControls, "frameResults"));
    frameResults->setToolTip(resultsTip);

    txtResults->setObjectName(QStringLiteral("txtResults"));
    // Relative to frameResults, the box's parent, not to the window.
    txtResults->setGeometry(placeOf(controls::resultsWindowControls, "txtResults"));
    txtResults->setToolTip(resultsTip);
    txtResults->setAccessibleName(toQString(texts::resultsName));
    makeReadOnlyWrappingBox(*txtResults);

    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(placeOf(controls::resultsWindowControls, "cmdClose"));
    cmdClose->setToolTip(toQString(texts::resultsCloseTip));
    cmdClose->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, &ResultsWindow::cmdClose_Click);
}

void ResultsWindow::setResultsText(std::string_view resultBytes) {
    showText(textBoxText(resultBytes));
}

void ResultsWindow::showText(const QString& text) {
    showInWrappingBox(*txtResults, text);
}

void ResultsWindow::cmdClose_Click() {
    enableMainWindowAndHide();
    Q_EMIT statusRequested(QString::fromUtf8(texts::statusReady.data(),
                                             static_cast<qsizetype>(texts::statusReady.size())));
    // Last because it emits closed(): the status request has gone out by then.
    bringMainWindowToFront();
}

} // namespace vellicor
