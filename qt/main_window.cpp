#include "main_window.h"

#include "files/error_reason.h"
#include "platform/drives.h"
#include "platform/native_path.h"
#include "platform/shown_text.h"
#include "qt/about_window.h"
#include "qt/help_window.h"
#include "qt/lists/directory_list.h"
#include "qt/lists/drive_list.h"
#include "qt/lists/file_list.h"
#include "qt/main_window_texts.h"
#include "qt/native_window.h"
#include "qt/results_window.h"
#include "qt/status_line.h"
#include "qt/twips.h"
#include "search/texts.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace vellicor {

namespace {

QRect twipsRect(int left, int top, int width, int height) {
    return twipsToPixelRect(left, top, width, height);
}

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

template <typename Widget>
Widget* place(Widget* widget, const QString& objectName, const QRect& geometry,
              const QString& toolTip = {}) {
    widget->setObjectName(objectName);
    widget->setGeometry(geometry);
    widget->setToolTip(toolTip);
    return widget;
}

} // namespace

MainMenu::MainMenu(const std::filesystem::path& workingDirectory, std::vector<DriveEntry> drives,
                   MessageBoxes& messageBoxes)
    : MainMenu(WorkingDirectory(workingDirectory), std::move(drives), messageBoxes) {}

MainMenu::MainMenu(WorkingDirectory workingDirectory, std::vector<DriveEntry> drives,
                   MessageBoxes& messageBoxes)
    : workingDirectory_(workingDirectory.displayPath())
    , messageBoxes_(messageBoxes)
    , searchFiles_(std::move(workingDirectory))
    , search_(searchFiles_) {
    setObjectName(QStringLiteral("MainMenu"));
    setWindowTitle(windowTexts::mainWindowTitle);
    // A fixed single border: a title bar and a close box, nothing to minimize,
    // maximize or resize.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The places below are measured for the 8-point font the window was drawn with;
    // a larger application font scales the font and the places alike.
    QFont designFont = font();
    designFont.setPointSizeF(8 * fontScale());
    setFont(designFont);

    createControls(std::move(drives));
    createMenus();
    const QRect client = twipsRect(0, 0, 7215, 4455);
    setFixedSize(client.width(), client.height() + menuBar()->sizeHint().height());
    startOnWorkingDirectory();
    Form_Load();

    if (const QScreen* shownOn = screen()) {
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        shownOn->availableGeometry()));
    }
    Directory->setFocus();
}

MainMenu::~MainMenu() = default;

void MainMenu::createControls(std::vector<DriveEntry> drives) {
    auto* client = new QWidget(this);
    setCentralWidget(client);

    LabelDir = place(new QLabel(windowTexts::directoriesCaption, client),
                     QStringLiteral("LabelDir"), twipsRect(3360, 0, 3255, 255));
    txtDirName = place(new QLineEdit(client), QStringLiteral("txtDirName"),
                       twipsRect(3360, 360, 3135, 285), windowTexts::dirNameTip);
    txtDirName->setReadOnly(true);
    txtDirName->setEnabled(false);
    txtDirName->setFocusPolicy(Qt::NoFocus);
    Directory = place(new DirectoryList(client), QStringLiteral("Directory"),
                      twipsRect(3360, 720, 3135, 1665), windowTexts::directoryTip);
    Drive = place(new DriveList(std::move(drives), client), QStringLiteral("Drive"),
                  twipsRect(3360, 2520, 3135, 315), windowTexts::driveTip);
    lblFiles = place(new QLabel(windowTexts::filesCaption, client), QStringLiteral("lblFiles"),
                     twipsRect(120, 360, 3135, 255));
    File = place(new FileList(client), QStringLiteral("File"), twipsRect(120, 720, 3135, 1650),
                 windowTexts::fileTip);
    cboFileTypes = place(new QComboBox(client), QStringLiteral("cboFileTypes"),
                         twipsRect(120, 2520, 3135, 315), windowTexts::fileTypesTip);
    cmdSearch =
        place(new QPushButton(windowTexts::searchCaption, client), QStringLiteral("cmdSearch"),
              twipsRect(120, 3000, 2295, 495), windowTexts::searchTip);
    cmdExit = place(new QPushButton(windowTexts::exitCaption, client), QStringLiteral("cmdExit"),
                    twipsRect(120, 3480, 2295, 495), windowTexts::exitTip);
    lblStatus =
        place(new StatusLine(fromUtf8(texts::statusReady), client), QStringLiteral("lblStatus"),
              twipsRect(0, 4200, 7215, 255), windowTexts::statusTip);
    lblStatus->setFrameStyle(QFrame::Box | QFrame::Plain);
    // It may tell a system's reason, which must never be taken for markup.
    lblStatus->setTextFormat(Qt::PlainText);

    // What a screen reader calls each control. The tooltips serve as descriptions,
    // except for the lists, which do not offer them.
    LabelDir->setBuddy(Directory);
    lblFiles->setBuddy(File);
    txtDirName->setAccessibleName(windowTexts::dirNameName);
    Directory->setAccessibleName(windowTexts::directoryName);
    Directory->setAccessibleDescription(windowTexts::directoryTip);
    Drive->setAccessibleName(windowTexts::driveName);
    Drive->view()->setAccessibleName(windowTexts::driveName);
    File->setAccessibleName(windowTexts::fileName);
    File->setAccessibleDescription(windowTexts::fileTip);
    cboFileTypes->setAccessibleName(windowTexts::fileTypesName);
    cboFileTypes->view()->setAccessibleName(windowTexts::fileTypesName);

    setTabOrder(Directory, File);
    setTabOrder(File, Drive);
    setTabOrder(Drive, cboFileTypes);
    setTabOrder(cboFileTypes, cmdSearch);
    setTabOrder(cmdSearch, cmdExit);

    connect(Directory, &DirectoryList::pathChanged, this, &MainMenu::Directory_Change);
    connect(Directory, &DirectoryList::openRequested, this, &MainMenu::Directory_DblClick);
    connect(Drive, &DriveList::driveChanged, this, &MainMenu::Drive_Change);
    connect(File, &FileList::entryDoubleClicked, this, &MainMenu::File_DblClick);
    // The user's choice, by mouse, keys or wheel, also of the filter already chosen;
    // the program's own choice at start-up runs the handler itself.
    connect(cboFileTypes, &QComboBox::activated, this, &MainMenu::cboFileTypes_Click);
    connect(cmdSearch, &QPushButton::clicked, this, &MainMenu::cmdSearch_Click);
    connect(cmdExit, &QPushButton::clicked, this, &MainMenu::cmdExit_Click);
}

void MainMenu::createMenus() {
    mnuProgram = menuBar()->addMenu(windowTexts::programMenu);
    mnuProgram->setObjectName(QStringLiteral("mnuProgram"));
    mnuSearch = mnuProgram->addAction(windowTexts::startSearchingItem);
    mnuSearch->setObjectName(QStringLiteral("mnuSearch"));
    mnuSearch->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuSep1 = mnuProgram->addSeparator();
    mnuSep1->setObjectName(QStringLiteral("mnuSep1"));
    mnuExit = mnuProgram->addAction(windowTexts::exitItem);
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    mnuExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));

    Help = menuBar()->addMenu(windowTexts::helpMenu);
    Help->setObjectName(QStringLiteral("Help"));
    mnuHelp = Help->addAction(windowTexts::helpItem);
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    Sep2 = Help->addSeparator();
    Sep2->setObjectName(QStringLiteral("Sep2"));
    mnuAbout = Help->addAction(windowTexts::aboutItem);
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));

    connect(mnuSearch, &QAction::triggered, this, &MainMenu::mnuSearch_Click);
    connect(mnuExit, &QAction::triggered, this, &MainMenu::mnuExit_Click);
    connect(mnuHelp, &QAction::triggered, this, &MainMenu::mnuHelp_Click);
    connect(mnuAbout, &QAction::triggered, this, &MainMenu::mnuAbout_Click);
}

void MainMenu::startOnWorkingDirectory() {
    const std::error_code error = Directory->setPath(workingDirectory_);
    if (!error) {
        return;
    }
    // A working directory that cannot be listed (removed, or not readable) leaves the
    // lists on its nearest ancestor that can be, at worst on a drive's root, and the
    // status line says why.
    std::filesystem::path ancestor = workingDirectory_;
    bool shown = false;
    while (!shown && ancestor.has_relative_path()) {
        ancestor = ancestor.parent_path();
        shown = !Directory->setPath(ancestor);
    }
    if (!shown) {
        const int drive = Drive->driveIndexOf(workingDirectory_);
        (void)Directory->setPath(Drive->root(drive >= 0 ? drive : 0));
    }
    lblStatus->setText(windowTexts::workingDirectoryErrorPrefix + fromUtf8(errorReason(error)));
}

void MainMenu::Form_Load() {
    for (const windowTexts::FileTypeFilter& filter : windowTexts::fileTypeFilters) {
        cboFileTypes->addItem(filter.text);
    }
    cboFileTypes->setCurrentIndex(0);
    cboFileTypes_Click();
    txtDirName->setText(toDisplayString(Directory->path()));
}

void MainMenu::cboFileTypes_Click() {
    const int index = cboFileTypes->currentIndex();
    if (index < 0 || index >= static_cast<int>(windowTexts::fileTypeFilters.size())) {
        return;
    }
    if (index != shownFilter_) {
        shownFilter_ = index;
        File->setPattern(windowTexts::fileTypeFilters.at(static_cast<std::size_t>(index)).pattern);
        return;
    }
    // The filter already shown, chosen again: the user asks for the directory anew.
    if (const std::error_code error = Directory->setPath(Directory->path())) {
        showDirectoryError(Directory->path(), error);
    }
}

void MainMenu::Directory_Change(const std::filesystem::path& path, const NameList& files) {
    File->setDirectory(path, files);
    txtDirName->setText(toDisplayString(path));
    Drive->followDirectory(path);
}

void MainMenu::Directory_DblClick(const std::filesystem::path& directory) {
    if (const std::error_code error = Directory->setPath(directory)) {
        showDirectoryError(directory, error);
    }
}

void MainMenu::showDirectoryError(const std::filesystem::path& directory,
                                  const std::error_code& error) {
    (void)ask({QMessageBox::Critical, windowTexts::directoryErrorTitle,
               windowTexts::directoryErrorPrefix + isolatedName(toDisplayString(directory)) +
                   windowTexts::directoryErrorSuffix + fromUtf8(errorReason(error)),
               QMessageBox::Ok, QMessageBox::Ok});
}

void MainMenu::Drive_Change() {
    const int drive = Drive->currentIndex();
    if (drive < 0) {
        return;
    }
    // A current directory removed meanwhile falls back to the drive's root.
    if (!Directory->setPath(Drive->currentDirectory(drive)) ||
        !Directory->setPath(Drive->root(drive))) {
        return;
    }
    (void)ask({QMessageBox::Warning, windowTexts::driveErrorTitle, windowTexts::driveErrorText,
               QMessageBox::Ok, QMessageBox::Ok});
    // This runs Drive_Change again when the index changes. The directory list has
    // not moved, so the second time the index is already right: it ends there even
    // when that drive fails too.
    Drive->setDrive(Drive->driveIndexOf(Directory->path()));
}

void MainMenu::File_DblClick() {
    cmdSearch_Click();
}

void MainMenu::cmdSearch_Click() {
    search_.run(*this);
}

void MainMenu::cmdExit_Click() {
    mnuExit_Click();
}

void MainMenu::mnuSearch_Click() {
    cmdSearch_Click();
}

void MainMenu::mnuExit_Click() {
    if (ask({QMessageBox::Question, windowTexts::exitQuestionTitle, windowTexts::exitQuestionText,
             QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes}) == QMessageBox::No) {
        return;
    }
    hide();
    Q_EMIT endRequested();
}

void MainMenu::mnuHelp_Click() {
    if (!frmHelp) {
        frmHelp = std::make_unique<HelpWindow>(*this, searchFiles_.heldDirectory(),
                                               installedDataDirectory());
    }
    frmHelp->showOverMainWindow();
}

void MainMenu::mnuAbout_Click() {
    if (!frmAbout) {
        frmAbout = std::make_unique<AboutWindow>(*this);
    }
    frmAbout->showOverMainWindow();
}

void MainMenu::showEvent(QShowEvent* event) {
    // Before the window is mapped: the window manager reads the hints then.
    requestTitleBar(*this, TitleBar::CloseBoxAndMenu);
    QMainWindow::showEvent(event);
}

void MainMenu::closeEvent(QCloseEvent* event) {
    // While a secondary window is open, its Close is the only way on.
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    event->accept();
    Q_EMIT endRequested();
}

std::filesystem::path MainMenu::selectedFileName() const {
    return File->selectedName();
}

std::filesystem::path MainMenu::fileListDirectory() const {
    return File->directory();
}

void MainMenu::setStatus(std::string_view text) {
    lblStatus->showStatus(fromUtf8(text));
}

void MainMenu::showInformation(std::string_view text, std::string_view title) {
    (void)ask({QMessageBox::Information, fromUtf8(title), fromUtf8(text), QMessageBox::Ok,
               QMessageBox::Ok});
}

Answer MainMenu::askWarning(std::string_view text, std::string_view title) {
    return ask({QMessageBox::Warning, fromUtf8(title), fromUtf8(text),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes}) == QMessageBox::No
               ? Answer::No
               : Answer::Yes;
}

void MainMenu::showWarning(std::string_view text, std::string_view title) {
    (void)ask(
        {QMessageBox::Warning, fromUtf8(title), fromUtf8(text), QMessageBox::Ok, QMessageBox::Ok});
}

void MainMenu::showError(std::string_view text, std::string_view title) {
    (void)ask(
        {QMessageBox::Critical, fromUtf8(title), fromUtf8(text), QMessageBox::Ok, QMessageBox::Ok});
}

void MainMenu::setResultsText(std::string_view resultBytes) {
    resultsWindow().setResultsText(resultBytes);
}

void MainMenu::showResults() {
    resultsWindow().showOverMainWindow();
}

QMessageBox::StandardButton MainMenu::ask(const MessageBoxRequest& request) {
    return messageBoxes_.show(this, request);
}

ResultsWindow& MainMenu::resultsWindow() {
    if (!frmResults) {
        frmResults = std::make_unique<ResultsWindow>(*this);
        connect(frmResults.get(), &ResultsWindow::statusRequested, lblStatus,
                &StatusLine::showStatus);
    }
    return *frmResults;
}

} // namespace vellicor
