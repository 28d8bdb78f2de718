#pragma once

#include "form/window_texts.h"
#include "qt/secondary_window.h"

#include <cstddef>
#include <memory>

class QPlainTextEdit;
class QPushButton;

namespace vellicor {

class WorkingDirectory;

// frmHelp: shows the help file Help.ned of the working directory, or, when the working
// directory holds none, the copy installed with the program. The file is read at the
// first opening; until a read succeeds, the box names the places it looked in and why
// the read failed, and every further opening tries again. Once read, it is not read
// again in this run.
// Only a regular file is read, without ever waiting, and only its first MiB: a longer
// file is shown cut, with a line that says so. Bytes that are not text (NUL, other
// controls, the bytes the code page leaves undefined) show as U+FFFD.
class HelpWindow : public SecondaryWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HelpWindow)

public:
    // The most of Help.ned that is shown.
    static constexpr std::size_t helpFileLimit = vellicor::helpFileLimit;

    // workingDirectory must outlive the window.
    HelpWindow(QWidget& mainWindow, const WorkingDirectory& workingDirectory,
               QString installedDirectory = {});
    // The directory at that path, held from now on.
    HelpWindow(QWidget& mainWindow, const QString& workingDirectory,
               QString installedDirectory = {});
    ~HelpWindow() override;

    // The text the box shows, line breaks as "\n".
    [[nodiscard]] QString helpText() const;
    // Shows text read for the window by its owner; the window then reads nothing.
    void showHelpText(const QString& text);

protected:
    void prepareToShow() override;

private:
    HelpWindow(QWidget& mainWindow, std::unique_ptr<WorkingDirectory> ownDirectory,
               const WorkingDirectory* workingDirectory, QString installedDirectory);

    // The window's load step: reads Help.ned whole into the box.
    void Form_Load();

    std::unique_ptr<WorkingDirectory> ownDirectory_;
    const WorkingDirectory* workingDirectory_ = nullptr;
    QString installedDirectory_;
    bool helpFileRead_ = false;
    QPlainTextEdit* txtHelp = nullptr;
    QPushButton* cmdClose = nullptr;
};

// The directory the installed program keeps its help file in, found from the
// executable's own place so that a moved or unpacked install still finds it.
[[nodiscard]] QString installedDataDirectory();

} // namespace vellicor
