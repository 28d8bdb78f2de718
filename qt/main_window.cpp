/*
 * Builds the main window from the tables of controls and menus and links its widgets with the
 * form. Signals from the widgets and menus run handlers of form_, and the form's output comes back
 * through the methods that show, choose, open and close. Construction has a fixed order: the
 * menus, whose height goes into the scale, then the controls placed at that scale, then the form.
 * The results, help and about windows are made when first needed and kept for later openings.
 */
#include "main_window.h"

#include "form/controls.h"
#include "qt/about_window.h"
#include "qt/help_window.h"
#include "qt/lists/directory_list.h"
#include "qt/lists/drive_list.h"
#include "qt/lists/drop_down_list.h"
#include "qt/lists/file_list.h"
#include "qt/native_path.h"
#include "qt/native_window.h"
#include "qt/results_window.h"
#include "qt/status_line.h"
#include "qt/twips.h"
#include "qt/window_place.h"
#include "search/shown_name.h"
#include "search/texts.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include <algorithm>

namespace vellicor {

namespace {

// The name must be in the table, as the result is dereferenced unchecked.
const controls::Control& control(std::string_view name) {
    return *controls::find(controls::mainWindowControls, name);
}

QString caption(std::string_view name) {
    return toQString(control(name).caption);
}

// Names the control and places it as the table says, at the window's scale, with its
// tooltip.
template <typename Widget> Widget* place(Widget* widget, std::string_view name, double scale) {
    const controls::Control& placed = control(name);
    // The tab order in createControls finds the widgets by this object name, so it has to be the
    // table's name.
    widget->setObjectName(toQString(name));
    widget->setGeometry(
        twipsToPixelRect(placed.left, placed.top, placed.width, placed.height, scale));
    widget->setToolTip(toQString(placed.toolTip));
    return widget;
}

} // namespace

// For a caller with only a path: it makes the WorkingDirectory and leaves the rest to the
// constructor below.
MainMenu::MainMenu(const std::filesystem::path& workingDirectory, std::vector<DriveEntry> drives,
                   MessageBoxes& messageBoxes)
    : MainMenu(WorkingDirectory(workingDirectory), std::move(drives), messageBoxes) {}

MainMenu::MainMenu(WorkingDirectory workingDirectory, std::vector<DriveEntry> drives,
                   MessageBoxes& messageBoxes)
    : messageBoxes_(messageBoxes) {
    setObjectName(QStringLiteral("MainMenu"));
    setWindowTitle(toQString(texts::mainWindowTitle));
    // A fixed single border: a title bar and a close box, nothing to minimize,
    // maximize or resize.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The places below are measured for the 8-point font the window was drawn with;
    // a larger application font scales the font and the places alike, and so does a
    // screen too small for the window, the other way.
    QFont designFont = font();
    // This first size serves to measure the menu bar. With a font scale of 1.25 it is 8 * 1.25 =
    // 10 points.
    designFont.setPointSizeF(8 * fontScale());
    setFont(designFont);
    createMenus();
    // Needs the menus made and the font set, because the bar's height is one of its inputs. The
    // font is then set again from the result: a scale of 1 gives 8 points, whatever the first size
    // was.
    scale_ = windowScale(*this, {controls::mainWindowSize.width, controls::mainWindowSize.height},
                         menuBar()->sizeHint().height());
    designFont.setPointSizeF(8 * scale_);
    setFont(designFont);

    // Comes after scale_ is final, since every place is computed from it. The slots connected in
    // here read form_ only when they run, so they can be connected before the form exists.
    createControls();
    const QRect client =
        twipsRect(0, 0, controls::mainWindowSize.width, controls::mainWindowSize.height);
    // The menu bar lies within the main window's own area, so its height is added to that of the
    // controls; without it the lowest ones would be cut off.
    setFixedSize(client.width(), client.height() + menuBar()->sizeHint().height());
    // The form takes over the working directory and the drives; helpWindow later asks the form for
    // the directory.
    form_ =
        std::make_unique<MainForm>(*this, rules_, std::move(workingDirectory), std::move(drives),
                                   fromNativeBytes(QFile::encodeName(installedDataDirectory())));
    // Runs only after form_ has been assigned, because the window's methods and the function given
    // to the file list reach the form through that member.
    form_->Form_Load();

    // Needs the fixed size set above, which decides where the centred window begins.
    placeWithinScreen(*this, availableCentre(*this));
    Directory->setFocus();
}

// Defined here because the unique_ptr members need complete types to delete, and this file
// includes the headers of the secondary windows.
MainMenu::~MainMenu() = default;

QRect MainMenu::twipsRect(int left, int top, int width, int height) const {
    return twipsToPixelRect(left, top, width, height, scale_);
}

void MainMenu::createControls() {
    // The parent and owner of all the controls. Their places count from its corner, which lies
    // below the menu bar.
    auto* client = new QWidget(this);
    setCentralWidget(client);

    LabelDir = place(new QLabel(client), "LabelDir", scale_);
    txtDirName = place(new QLineEdit(client), "txtDirName", scale_);
    txtDirName->setReadOnly(true);
    // The box only displays what showPath sets: it can be neither edited nor given the focus.
    txtDirName->setEnabled(false);
    txtDirName->setFocusPolicy(Qt::NoFocus);
    Directory = place(new DirectoryList(client), "Directory", scale_);
    Drive = place(new DriveList(client), "Drive", scale_);
    lblFiles = place(new QLabel(client), "lblFiles", scale_);
    File = place(new FileList(client), "File", scale_);
    cboFileTypes = place(new DropDownList(client), "cboFileTypes", scale_);
    cmdSearch = place(new QPushButton(client), "cmdSearch", scale_);
    cmdExit = place(new QPushButton(client), "cmdExit", scale_);
    lblStatus = place(new StatusLine(QString(), client), "lblStatus", scale_);
    lblStatus->setFrameStyle(QFrame::Box | QFrame::Plain);
    // It may tell a system's reason, which must never be taken for markup.
    lblStatus->setTextFormat(Qt::PlainText);
    LabelDir->setText(caption("LabelDir"));
    lblFiles->setText(caption("lblFiles"));
    cmdSearch->setText(caption("cmdSearch"));
    cmdExit->setText(caption("cmdExit"));
    lblStatus->setText(caption("lblStatus"));

    // What a screen reader calls each control. The tooltips serve as descriptions,
    // except for the lists, which do not offer them.
    LabelDir->setBuddy(Directory);
    lblFiles->setBuddy(File);
    txtDirName->setAccessibleName(toQString(texts::dirNameName));
    Directory->setAccessibleName(toQString(texts::directoryName));
    Directory->setAccessibleDescription(toQString(texts::directoryTip));
    Drive->setAccessibleName(toQString(texts::driveName));
    // The popup's view is an accessible object of its own, the child of the drop-down, so it needs
    // the name too.
    Drive->view()->setAccessibleName(toQString(texts::driveName));
    File->setAccessibleName(toQString(texts::fileName));
    File->setAccessibleDescription(toQString(texts::fileTip));
    cboFileTypes->setAccessibleName(toQString(texts::fileTypesName));
    cboFileTypes->view()->setAccessibleName(toQString(texts::fileTypesName));

    // The Tab key's order, from the table.
    std::vector<const controls::Control*> order;
    // A negative tab order keeps a control out of the chain.
    for (const controls::Control& control : controls::mainWindowControls) {
        if (control.tabOrder >= 0) {
            order.push_back(&control);
        }
    }
    // The loop below links neighbours, so the controls have to be in order first. Controls
    // numbered 2, 0 and 1 become 0, 1, 2 and give two links, 0 to 1 and 1 to 2.
    std::sort(order.begin(), order.end(),
              [](const auto* a, const auto* b) { return a->tabOrder < b->tabOrder; });
    // Starts at 1 because each step links an entry to the one before it; with no entry or just
    // one, nothing is linked.
    for (std::size_t next = 1; next < order.size(); ++next) {
        setTabOrder(client->findChild<QWidget*>(toQString(order[next - 1]->name)),
                    client->findChild<QWidget*>(toQString(order[next]->name)));
    }

    connect(Directory, &DirectoryList::openRequested, this,
            [this](int row) { form_->Directory_DblClick(row); });
    // The user's choice, by mouse, keys or wheel, also of the drive or filter already
    // chosen; the form's own choices run its handlers itself.
    connect(Drive, &QComboBox::activated, this, [this](int index) { form_->Drive_Change(index); });
    // Enter in the file list sends this signal too, even with nothing selected, so the handler
    // cannot count on a selected row.
    connect(File, &FileList::entryDoubleClicked, this, [this] { form_->File_DblClick(); });
    connect(cboFileTypes, &QComboBox::activated, this,
            [this](int index) { form_->cboFileTypes_Click(index); });
    connect(cmdSearch, &QPushButton::clicked, this, [this] { form_->cmdSearch_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { form_->cmdExit_Click(); });
}

// Reads the table as a flat sequence: a menu entry opens a menu, and the items and separators
// after it go into that menu until the next menu entry. Runs before form_ is set, which the slots
// connected at the end allow for by reading it only when triggered.
void MainMenu::createMenus() {
    QMenu* menu = nullptr;
    for (const controls::MenuEntry& entry : controls::mainWindowMenus) {
        const QString name = toQString(entry.name);
        QAction* action = nullptr;
        if (entry.kind != controls::MenuKind::menu && menu == nullptr) {
            continue; // an item before any menu: the table begins with a menu
        }
        switch (entry.kind) {
        case controls::MenuKind::menu:
            menu = menuBar()->addMenu(toQString(entry.caption));
            menu->setObjectName(name);
            // Goes on with the next table entry; the naming at the end of the loop is for actions,
            // and here action is null.
            continue;
        case controls::MenuKind::separator:
            action = menu->addSeparator();
            break;
        case controls::MenuKind::item:
            action = menu->addAction(toQString(entry.caption));
            if (entry.shortcut != 0) {
                // The shortcut is a capital letter, or 0 for none, and its distance from A picks
                // the key: D is 3 after A, so Key_A + 3 is Key_D and the shortcut is Ctrl+D.
                action->setShortcut(QKeySequence(
                    Qt::CTRL | static_cast<Qt::Key>(Qt::Key_A + (entry.shortcut - 'A'))));
            }
            break;
        }
        action->setObjectName(name);
    }
    // The members are looked up by the object names given in the loop, so a name changed in the
    // table must be changed here as well.
    mnuProgram = findChild<QMenu*>(QStringLiteral("mnuProgram"));
    mnuSearch = findChild<QAction*>(QStringLiteral("mnuSearch"));
    mnuSep1 = findChild<QAction*>(QStringLiteral("mnuSep1"));
    mnuExit = findChild<QAction*>(QStringLiteral("mnuExit"));
    Help = findChild<QMenu*>(QStringLiteral("Help"));
    mnuHelp = findChild<QAction*>(QStringLiteral("mnuHelp"));
    Sep2 = findChild<QAction*>(QStringLiteral("Sep2"));
    mnuAbout = findChild<QAction*>(QStringLiteral("mnuAbout"));

    connect(mnuSearch, &QAction::triggered, this, [this] { form_->mnuSearch_Click(); });
    connect(mnuExit, &QAction::triggered, this, [this] { form_->mnuExit_Click(); });
    connect(mnuHelp, &QAction::triggered, this, [this] { form_->mnuHelp_Click(); });
    connect(mnuAbout, &QAction::triggered, this, [this] { form_->mnuAbout_Click(); });
}

void MainMenu::showEvent(QShowEvent* event) {
    // Before the window is mapped: the window manager reads the hints then.
    requestTitleBar(*this, TitleBar::CloseBoxAndMenu);
    QMainWindow::showEvent(event);
}

void MainMenu::closeEvent(QCloseEvent* event) {
    // While a secondary window is open (the main window is disabled then), its Close
    // is the only way on.
    if (!isEnabled() || !form_->Form_Unload()) {
        event->ignore();
        return;
    }
    event->accept();
}

void MainMenu::showStatus(std::string_view text) {
    lblStatus->showStatus(toQString(text));
}

Answer MainMenu::showMessageBox(const BoxRequest& box) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (box.icon) {
    case BoxIcon::information:
        icon = QMessageBox::Information;
        break;
    case BoxIcon::exclamation:
        icon = QMessageBox::Warning;
        break;
    case BoxIcon::question:
        icon = QMessageBox::Question;
        break;
    case BoxIcon::critical:
        icon = QMessageBox::Critical;
        break;
    }
    const bool isQuestion = box.buttons == BoxButtons::yesNo;
    // A box without a question has OK as its default, whatever defaultAnswer says. A question
    // defaults to No only when the request says so, and otherwise to Yes.
    const QMessageBox::StandardButton defaultButton =
        !isQuestion ? QMessageBox::Ok
                    : (box.defaultAnswer == Answer::No ? QMessageBox::No : QMessageBox::Yes);
    const QMessageBox::StandardButton answer = messageBoxes_.show(
        this, {icon, toQString(box.title), toQString(box.text),
               isQuestion ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, defaultButton});
    // Whatever is not No counts as Yes, so a box that has only an OK button answers Yes.
    return answer == QMessageBox::No ? Answer::No : Answer::Yes;
}

void MainMenu::showPath(std::string_view path) {
    txtDirName->setText(toQString(withVisibleControls(path)));
}

void MainMenu::showDirectoryRows(const DirectoryRows& rows) {
    Directory->showRows(rows);
}

void MainMenu::showFileRows(const FileRows& rows) {
    // The list gets a function instead of a set of names and asks the form for a name when it
    // needs one. A row number must therefore mean the same to the form and the list until the next
    // call here.
    File->showRows(rows, [this](std::size_t row) { return form_->fileRowName(row); });
}

int MainMenu::selectedFileRow() const {
    // Gives -1 when no row is selected.
    return File->selectedRow();
}

void MainMenu::showDrives(const std::vector<std::string>& labels) {
    Drive->showDrives(labels);
}

void MainMenu::chooseDrive(int index) {
    // Qt sends activated only for the user's own choices, so this does not come back as
    // Drive_Change; the same goes for chooseFilter and its handler.
    Drive->setCurrentIndex(index);
}

void MainMenu::showFilters(std::span<const std::string_view> texts) {
    // Appends without clearing, unlike showDrives, so the indexes chooseFilter takes count from
    // the first filter added.
    for (const std::string_view text : texts) {
        cboFileTypes->addItem(toQString(text));
    }
}

void MainMenu::chooseFilter(int index) {
    cboFileTypes->setCurrentIndex(index);
}

void MainMenu::showResultsText(std::string_view text) {
    // Makes the window if need be, without showing it: the text can be set before openWindow is
    // called.
    resultsWindow().showText(toQString(text));
}

void MainMenu::showHelpText(std::string_view text) {
    helpWindow().showHelpText(toQString(text));
}

void MainMenu::openWindow(SecondaryForm window) {
    switch (window) {
    case SecondaryForm::results:
        resultsWindow().showOverMainWindow();
        break;
    case SecondaryForm::help:
        helpWindow().showOverMainWindow();
        break;
    case SecondaryForm::about:
        // The signal is connected only when the window is made. Connecting at every opening would
        // run the form's close handler once more each time.
        if (!frmAbout) {
            frmAbout = std::make_unique<AboutWindow>(*this);
            connect(frmAbout.get(), &SecondaryWindow::closed, this,
                    [this] { form_->cmdClose_Click(SecondaryForm::about); });
        }
        frmAbout->showOverMainWindow();
        break;
    }
}

// Closes by way of shown, which makes no window: for one never opened it gives null and nothing
// happens.
void MainMenu::closeWindow(SecondaryForm window) {
    // Its own Close has hidden it already; this is for a close the form asks for.
    if (SecondaryWindow* open = shown(window); open != nullptr && open->isVisible()) {
        open->done(0);
    }
}

// Returns the window if it has been made, visible or not, and null otherwise; a caller that needs
// a visible one has to check.
SecondaryWindow* MainMenu::shown(SecondaryForm window) const {
    switch (window) {
    case SecondaryForm::results:
        return frmResults.get();
    case SecondaryForm::help:
        return frmHelp.get();
    case SecondaryForm::about:
        return frmAbout.get();
    }
    return nullptr;
}

// Hiding sends no close event, so the form is not asked to unload here. The program ends through
// the signal, which main connects to the application's quit.
void MainMenu::end() {
    hide();
    Q_EMIT endRequested();
}

ResultsWindow& MainMenu::resultsWindow() {
    if (!frmResults) {
        frmResults = std::make_unique<ResultsWindow>(*this);
        connect(frmResults.get(), &SecondaryWindow::closed, this,
                [this] { form_->cmdClose_Click(SecondaryForm::results); });
    }
    return *frmResults;
}

// Must not be called before form_ is set, because a new help window takes the working directory
// from the form.
HelpWindow& MainMenu::helpWindow() {
    if (!frmHelp) {
        frmHelp = std::make_unique<HelpWindow>(*this, form_->workingDirectory(),
                                               installedDataDirectory());
        connect(frmHelp.get(), &SecondaryWindow::closed, this,
                [this] { form_->cmdClose_Click(SecondaryForm::help); });
    }
    return *frmHelp;
}

} // namespace vellicor
