#include "help_window.h"

#include "files/error_reason.h"
#include "files/native_file.h"
#include "files/working_directory.h"
#include "platform/native_path.h"
#include "platform/shown_text.h"
#include "qt/text_box.h"
#include "vellicor_config.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

#include <string>
#include <string_view>
#include <utility>

namespace vellicor {

namespace {

constexpr QLatin1String helpFileName("Help.ned");

// The box lays a line out as a whole, and a line with nowhere to wrap costs time by
// the square of its length (a MiB of NULs froze it for minutes). A longer line is
// shown in pieces of this length, each a line of its own; help texts never come near.
constexpr qsizetype longestLine = 1024;

QString withLongLinesBroken(const QString& text) {
    // Mostly there is none: the text is kept as it is, without a copy.
    qsizetype lineLength = 0;
    bool hasLongLine = false;
    for (const QChar character : text) {
        lineLength = character == QLatin1Char('\n') ? 0 : lineLength + 1;
        if (lineLength > longestLine) {
            hasLongLine = true;
            break;
        }
    }
    if (!hasLongLine) {
        return text;
    }
    QString result;
    result.reserve(text.size() + text.size() / longestLine);
    lineLength = 0;
    for (const QChar character : text) {
        if (character == QLatin1Char('\n')) {
            lineLength = 0;
        } else if (lineLength >= longestLine && !character.isLowSurrogate()) {
            result += QLatin1Char('\n');
            lineLength = 1;
        } else {
            ++lineLength;
        }
        result += character;
    }
    return result;
}

} // namespace

HelpWindow::HelpWindow(QWidget& mainWindow, const WorkingDirectory& workingDirectory,
                       QString installedDirectory)
    : HelpWindow(mainWindow, nullptr, &workingDirectory, std::move(installedDirectory)) {}

HelpWindow::HelpWindow(QWidget& mainWindow, const QString& workingDirectory,
                       QString installedDirectory)
    : HelpWindow(
          mainWindow,
          std::make_unique<WorkingDirectory>(fromNativeBytes(QFile::encodeName(workingDirectory))),
          nullptr, std::move(installedDirectory)) {}

HelpWindow::HelpWindow(QWidget& mainWindow, std::unique_ptr<WorkingDirectory> ownDirectory,
                       const WorkingDirectory* workingDirectory, QString installedDirectory)
    : SecondaryWindow(mainWindow)
    , ownDirectory_(std::move(ownDirectory))
    , workingDirectory_(ownDirectory_ ? ownDirectory_.get() : workingDirectory)
    , installedDirectory_(std::move(installedDirectory))
    , txtHelp(new QPlainTextEdit(this))
    , cmdClose(new QPushButton(QStringLiteral("&Close"), this)) {
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Help"));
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

HelpWindow::~HelpWindow() = default;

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
    InputFile file;
    std::error_code error =
        file.open(*workingDirectory_, std::filesystem::path(helpFileName.data()));
    std::unique_ptr<WorkingDirectory> installed;
    if (error == std::errc::no_such_file_or_directory && !installedDirectory_.isEmpty()) {
        installed = std::make_unique<WorkingDirectory>(
            fromNativeBytes(QFile::encodeName(installedDirectory_)));
        error = file.open(*installed, std::filesystem::path(helpFileName.data()));
    }
    // One byte past the bound tells a longer file from one of exactly that length.
    std::string content;
    if (!error) {
        error = readStart(file, helpFileLimit + 1, content);
    }
    file.close();
    if (error) {
        // Both places the file was looked for, so the user knows where to put it.
        QString places = isolatedName(toDisplayString(workingDirectory_->displayPath()));
        if (installed) {
            places += QStringLiteral(" or from ") %
                      isolatedName(toDisplayString(installed->displayPath()));
        }
        txtHelp->setPlainText(QStringLiteral("The help file ") % helpFileName %
                              QStringLiteral(" could not be read from ") % places %
                              QStringLiteral(": ") % QString::fromStdString(errorReason(error)));
        return;
    }
    const bool isCut = content.size() > helpFileLimit;
    if (isCut) {
        content.resize(helpFileLimit);
    }
    QString text = withLongLinesBroken(readableTextBoxText(content));
    if (isCut) {
        text += QStringLiteral("\n\n[The help file ") % helpFileName %
                QStringLiteral(" is longer than 1 MiB: only its first 1 MiB is shown.]");
    }
    txtHelp->setPlainText(text);
    helpFileRead_ = true;
}

QString installedDataDirectory() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                           QStringLiteral(VELLICOR_DATA_DIR_FROM_BIN));
}

} // namespace vellicor
