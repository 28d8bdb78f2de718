#pragma once

#include "ui/secondary_window.h"

class QPlainTextEdit;
class QPushButton;

namespace vellicor {

// frmHelp: shows the help file Help.ned of the working directory, or, when the working
// directory holds none, the copy installed with the program. The file is read at the
// first opening; until a read succeeds, the box explains why it failed and every
// further opening tries again. Once read, it is not read again in this run.
class HelpWindow : public SecondaryWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HelpWindow)

public:
    HelpWindow(QWidget& mainWindow, QString workingDirectory, QString installedDirectory = {});

    // The text the box shows, line breaks as "\n".
    [[nodiscard]] QString helpText() const;

protected:
    void prepareToShow() override;

private:
    // The window's load step: reads Help.ned whole into the box.
    void Form_Load();

    QString workingDirectory_;
    QString installedDirectory_;
    bool helpFileRead_ = false;
    QPlainTextEdit* txtHelp = nullptr;
    QPushButton* cmdClose = nullptr;
};

// The directory the installed program keeps its help file in, found from the
// executable's own place so that a moved or unpacked install still finds it.
[[nodiscard]] QString installedDataDirectory();

} // namespace vellicor
