/*
 * Shows the help text in a read-only box and loads it only when needed. Both public constructors
 * hand over to the private one, which builds the box and the close button but reads no file.
 * prepareToShow then loads the text unless helpFileRead_ is set, either by a successful load or by
 * showHelpText.
 */
#include "help_window.h"

#include "files/working_directory.h"
#include "form/controls.h"
#include "form/window_texts.h"
#include "qt/native_path.h"
#include "qt/qt_name_rules.h"
#include "qt/text_box.h"
#include "vellicor_config.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

#include <utility>

namespace vellicor {

HelpWindow::HelpWindow(QWidget& mainWindow, const WorkingDirectory& workingDirectory,
                       QString installedDirectory)
    : HelpWindow(mainWindow, nullptr, &workingDirectory, std::move(installedDirectory)) {}

HelpWindow::HelpWindow(QWidget& mainWindow, const QString& workingDirectory,
                       QString installedDirectory)
    : HelpWindow(
          mainWindow,
          std::make_unique<WorkingDirectory>(fromNativeBytes(QFile::encodeName(workingDirectory))),
          nullptr, std::move(installedDirectory)) {}

// The public constructors each give one of the two directories and leave the other null.
// ownDirectory_ is declared before workingDirectory_, so it is already filled when the pointer is
// taken from it; in the opposite order the pointer would miss it.
HelpWindow::HelpWindow(QWidget& mainWindow, std::unique_ptr<WorkingDirectory> ownDirectory,
                       const WorkingDirectory* workingDirectory, QString installedDirectory)
    : SecondaryWindow(mainWindow)
    , ownDirectory_(std::move(ownDirectory))
    , workingDirectory_(ownDirectory_ ? ownDirectory_.get() : workingDirectory)
    , installedDirectory_(std::move(installedDirectory))
    , txtHelp(new QPlainTextEdit(this))
    , cmdClose(new QPushButton(toQString(texts::helpCloseCaption), this)) {
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(toQString(texts::helpWindowTitle));
    setClientTwips(controls::helpWindowSize.width, controls::helpWindowSize.height);

    txtHelp->setObjectName(QStringLiteral("txtHelp"));
    txtHelp->setGeometry(placeOf(controls::helpWindowControls, "txtHelp"));
    txtHelp->setAccessibleName(toQString(texts::helpName));
    txtHelp->setAccessibleDescription(toQString(texts::helpDescription));
    makeReadOnlyWrappingBox(*txtHelp);

    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(placeOf(controls::helpWindowControls, "cmdClose"));
    cmdClose->setToolTip(toQString(texts::helpCloseTip));
    cmdClose->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, &HelpWindow::cmdClose_Click);
}

// Defaulted here because the header only declares WorkingDirectory, and unique_ptr needs the
// complete type to delete it.
HelpWindow::~HelpWindow() = default;

QString HelpWindow::helpText() const {
    return txtHelp->toPlainText();
}

void HelpWindow::prepareToShow() {
    if (!helpFileRead_)
        Form_Load();
}

void HelpWindow::Form_Load() {
    // Qualified, since the member helpText() hides the namespace's function of that name.
    const HelpText help = vellicor::helpText(
        *workingDirectory_, fromNativeBytes(QFile::encodeName(installedDirectory_)), QtNameRules());
    txtHelp->setPlainText(toQString(help.text));
    helpFileRead_ = help.isRead;
}

// The flag is set even for an empty text, so a later prepareToShow does not replace it.
void HelpWindow::showHelpText(const QString& text) {
    txtHelp->setPlainText(text);
    helpFileRead_ = true;
}

// The application object must exist first. cleanPath resolves ".." in the text alone:
// "/opt/bin/../share" becomes "/opt/share".
QString installedDataDirectory() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                           QStringLiteral(VELLICOR_DATA_DIR_FROM_BIN));
}

} // namespace vellicor
