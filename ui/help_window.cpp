#include "help_window.h"

#include "ui/text_box.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

#include <string_view>
#include <utility>

namespace vellicor {

namespace {

constexpr QLatin1String helpFileName("Help.ned");

} // namespace

HelpWindow::HelpWindow(QWidget& mainWindow, QString workingDirectory)
    : SecondaryWindow(mainWindow)
    , workingDirectory_(std::move(workingDirectory))
    , txtHelp(new QPlainTextEdit(this))
    , cmdClose(new QPushButton(QStringLiteral("&Close"), this)) {
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Help"));
    setFixedSize(twipsRect(0, 0, 5775, 4035).size());

    txtHelp->setObjectName(QStringLiteral("txtHelp"));
    txtHelp->setGeometry(twipsRect(0, 120, 5775, 3135));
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
    QFile file(QDir(workingDirectory_).filePath(QString(helpFileName)));
    QByteArray content;
    if (file.open(QIODevice::ReadOnly))
        content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        txtHelp->setPlainText(QStringLiteral("The help file ") % helpFileName %
                              QStringLiteral(" could not be read from ") %
                              QDir::toNativeSeparators(QDir(workingDirectory_).absolutePath()) %
                              QStringLiteral(": ") % file.errorString());
        return;
    }
    txtHelp->setPlainText(
        textBoxText(std::string_view(content.constData(), static_cast<size_t>(content.size()))));
    helpFileRead_ = true;
}

} // namespace vellicor
