/*
 * Loads a help text into a read-only box when the window is about to be shown. prepareToShow calls
 * Form_Load as long as helpFileRead_ is false, and only a complete read sets it. Failures are
 * written into the same box, so helpText returns either the help or the reason it is missing.
 */
#include "help_window.h"

#include "ui/text_box.h"
#include "vellicor_config.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>

#include <string_view>
#include <utility>

namespace vellicor {

namespace {

constexpr QLatin1String helpFileName("Help.ned");

} // namespace

HelpWindow::HelpWindow(QWidget& mainWindow, QString workingDirectory, QString installedDirectory)
    : SecondaryWindow(mainWindow)
    , workingDirectory_(std::move(workingDirectory))
    , installedDirectory_(std::move(installedDirectory))
    , txtHelp(new QPlainTextEdit(this))
    , cmdClose(new QPushButton(QStringLiteral("&Close"), this)) {
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Help"));
    // The size is fixed because the children are placed by hand, with no layout to move them. In
    // twips, the box ends at 120 + 3135 = 3255 and the button covers 3480 to 3855, within the
    // height of 4035.
    setFixedSize(twipsRect(0, 0, 5775, 4035).size());

    txtHelp->setObjectName(QStringLiteral("txtHelp"));
    txtHelp->setGeometry(twipsRect(0, 120, 5775, 3135));
    txtHelp->setAccessibleName(QStringLiteral("Help text"));
    txtHelp->setAccessibleDescription(QStringLiteral("The content of the help file Help.ned"));
    makeReadOnlyWrappingBox(*txtHelp);

    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(twipsRect(1920, 3480, 1575, 375));
    cmdClose->setToolTip(QStringLiteral("Click here to close the help window."));
    cmdClose->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, &HelpWindow::cmdClose_Click);
}

QString HelpWindow::helpText() const {
    return txtHelp->toPlainText();
}

void HelpWindow::prepareToShow() {
    if (!helpFileRead_)
        Form_Load();
}

void HelpWindow::Form_Load() {
    // The working directory's own file wins, even when it cannot be read; the
    // installed copy only stands in for a file that is not there at all.
    QString directory = workingDirectory_;
    // When neither directory has the file, directory stays the working one, and the message for
    // the failed open names that place.
    if (!QFileInfo::exists(QDir(directory).filePath(QString(helpFileName))) &&
        !installedDirectory_.isEmpty() &&
        QFileInfo::exists(QDir(installedDirectory_).filePath(QString(helpFileName)))) {
        directory = installedDirectory_;
    }
    // Made absolute for the message, so that a working directory given as "." still tells the user
    // where to look.
    const auto showUnreadable = [this, &directory](const QString& reason) {
        txtHelp->setPlainText(QStringLiteral("The help file ") % helpFileName %
                              QStringLiteral(" could not be read from ") %
                              QDir::toNativeSeparators(QDir(directory).absolutePath()) %
                              QStringLiteral(": ") % reason);
    };
    QFile file(QDir(directory).filePath(QString(helpFileName)));
    // Opening a FIFO waits for a writer and would hang the program; only a regular file
    // is opened. A directory is left to QFile, which says what it is.
    const QFileInfo info(file.fileName());
    if (info.exists() && !info.isFile() && !info.isDir()) {
        showUnreadable(QStringLiteral("Not a regular file"));
        return;
    }
    QByteArray content;
    if (file.open(QIODevice::ReadOnly))
        content = file.readAll();
    // Checked once for both steps: a failed open and a read that broke off end here, and
    // helpFileRead_ stays false. An empty file is no error; it shows an empty box and counts as
    // read.
    if (file.error() != QFileDevice::NoError) {
        showUnreadable(file.errorString());
        return;
    }
    txtHelp->setPlainText(
        textBoxText(std::string_view(content.constData(), static_cast<size_t>(content.size()))));
    helpFileRead_ = true;
}

QString installedDataDirectory() {
    // Needs the application object, which knows the executable's path. cleanPath folds ".." as
    // text: "/opt/v/bin" with "../share" would give "/opt/v/share".
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                           QStringLiteral(VELLICOR_DATA_DIR_FROM_BIN));
}

} // namespace vellicor
