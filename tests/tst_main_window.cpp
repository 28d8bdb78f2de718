// The main window driven through its real widgets: start state, filters, browsing,
// drives, the ways to search and to exit, and what a disabled window ignores.
#include "files/error_reason.h"
#include "platform/drives.h"
#include "qt/lists/directory_list.h"
#include "qt/lists/drive_list.h"
#include "qt/lists/file_list.h"
#include "qt/main_window.h"
#include "qt/message_boxes.h"
#include "qt/native_path.h"
#include "qt/results_window.h"
#include "search/texts.h"
#include "support/fixture_files.h"
#include "support/scripted_message_boxes.h"
#include "support/top_level_windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <array>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <vector>

using vellicor::DirectoryList;
using vellicor::DriveEntry;
using vellicor::DriveList;
using vellicor::FileList;
using vellicor::MainMenu;
using vellicor::MessageBoxRequest;
namespace fs = std::filesystem;
namespace texts = vellicor::texts;
using vellicor::test::sample;
using vellicor::test::topLevel;
using vellicor::test::writeFile;

namespace {

// A string_view need not end in a zero, so its length is passed along.
QString text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Keeps the order of the rows, so comparing with a list of names checks the sorting as well as the
// selection.
QStringList entries(const FileList& list) {
    QStringList names;
    for (int row = 0; row < list.model()->rowCount(); ++row) {
        names << list.model()->index(row, 0).data().toString();
    }
    return names;
}

// The file list's entries shown as name exactly.
QModelIndexList findEntries(const FileList& list, const QString& name) {
    // An exact match minds the case, which matters here: the fixture holds both PANEL.CFG and
    // Panel.cfg, and each must be found alone.
    const QAbstractItemModel& model = *list.model();
    return model.match(model.index(0, 0), Qt::DisplayRole, name, -1, Qt::MatchExactly);
}

// Walks the tree from its first top entry with a stack of its own instead of recursion, and
// compares whole paths, so equal names at different levels are not mixed up. The wanted path is
// normalized first. An invalid index means that the list has no such entry; callers that click on
// the result need a valid one.
QModelIndex directoryEntry(const DirectoryList& list, const fs::path& path) {
    const QAbstractItemModel& model = *list.model();
    std::vector<QModelIndex> pending{model.index(0, 0)};
    while (!pending.empty()) {
        const QModelIndex entry = pending.back();
        pending.pop_back();
        // The very first index is invalid when the list is empty.
        if (!entry.isValid()) {
            continue;
        }
        if (DirectoryList::entryPath(entry) == vellicor::normalizedPath(path)) {
            return entry;
        }
        for (int row = 0; row < model.rowCount(entry); ++row) {
            pending.push_back(model.index(row, 0, entry));
        }
    }
    return {};
}

// The colour a list paints behind an entry, at the row's right end, clear of its text.
QColor entryBackground(QAbstractItemView& list, const QModelIndex& entry) {
    // Grabbing the viewport has it painted anew, so this shows what the list would draw now, not
    // what is left on the screen. shownBackground() is for the latter.
    const QImage painted = list.viewport()->grab().toImage();
    // A row can reach beyond the viewport; cut to the visible part, its right end is a pixel that
    // exists in the image.
    const QRect row = list.visualRect(entry).intersected(list.viewport()->rect());
    return painted.pixelColor(row.right() - 2, row.center().y());
}

// The colour the window shows behind an entry, from its pixels on the screen rather
// than painted anew: what a scroll left there shows too.
QColor shownBackground(QAbstractItemView& list, const QModelIndex& entry) {
    // Repaints still waiting are carried out first, or the pixel read would belong to the state
    // before the last action.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QRect row = list.visualRect(entry).intersected(list.viewport()->rect());
    // The grab counts from the window's corner, while visualRect() counts from the viewport's,
    // hence the mapping.
    const QPoint at =
        list.viewport()->mapTo(list.window(), QPoint(row.right() - 2, row.center().y()));
    return list.screen()
        ->grabWindow(list.window()->winId(), at.x(), at.y(), 1, 1)
        .toImage()
        .pixelColor(0, 0);
}

// Whether two colours look alike: the style may shade a selection slightly.
bool looksLike(const QColor& painted, const QColor& colour) {
    // Applied to red, green and blue apart: 200 against 212 is alike, 200 against 213 is not, and
    // one channel too far off is enough to tell two colours apart.
    constexpr int shading = 12;
    return std::abs(painted.red() - colour.red()) <= shading &&
           std::abs(painted.green() - colour.green()) <= shading &&
           std::abs(painted.blue() - colour.blue()) <= shading;
}

// The colour of a list's frame, halfway down its left edge.
QColor frameColour(QAbstractItemView& list) {
    // The whole list is grabbed, not its viewport, because the frame lies outside the viewport;
    // column 0 is its left edge.
    return list.grab().toImage().pixelColor(0, list.height() / 2);
}

// Expects a rectangle in viewport coordinates, as visualRect() returns it. For an entry that is
// not in view its centre would miss the list.
void doubleClick(QAbstractItemView& view, const QRect& rect) {
    // A real double-click: the press that selects, then the double-click itself.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, rect.center());
}

} // namespace

// init() builds a new directory tree for each data row, open() puts a window on it, and the test
// then works the widgets by mouse and key and reads the outcome back from them, from form() and
// from the disk. The message boxes are scripted: boxes_ gives the answers queued in it and keeps
// what was asked, so a test sets the answers before the action and looks at the questions after
// it. Files that the window should list from the start must exist before open().
class TestMainWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startState();
    void controls_data();
    void controls();
    void menus_data();
    void menus();
    void tabOrder();
    void focusedListPlainToSee_data();
    void focusedListPlainToSee();
    void captionsFit();
    void filters_data();
    void filters();
    void fileNameNotUtf8();
    void openDirectory_data();
    void openDirectory();
    void singleClicksOnlySelect();
    void movingKeysSelect_data();
    void movingKeysSelect();
    void openVanishedDirectory();
    void failingDrive_data();
    void failingDrive();
    void driveKeepsItsDirectory();
    void exitWays_data();
    void exitWays();
    void exitWithRealMessageBox_data();
    void exitWithRealMessageBox();
    void closeBoxEndsAtOnce();
    void searchWays_data();
    void searchWays();
    void searchBoxes_data();
    void searchBoxes();
    void disabledWindowIgnoresInput();
    void secondaryWindows_data();
    void secondaryWindows();
    void focusComesBack_data();
    void focusComesBack();
    void startInRemovedDirectory_data();
    void startInRemovedDirectory();
    void deepTree();
    void rowsSizedAsTheStyleSizesThem_data();
    void rowsSizedAsTheStyleSizesThem();

private:
    // The window on the fixture: drive A holds the working directory, drive B is
    // a second, empty drive, and drive C does not exist.
    MainMenu& open(vellicor::MessageBoxes* boxes = nullptr);
    // Stops the whole program when no child has both this name and this type, so the callers use
    // the result without a check.
    template <typename T> T* child(const char* name) const {
        T* found = window_->findChild<T*>(QLatin1StringView(name));
        if (found == nullptr) {
            qFatal("no child %s", name);
        }
        return found;
    }
    void chooseFilter(int index);
    void chooseDrive(int index);
    void selectFile(const QString& name);

    std::unique_ptr<QTemporaryDir> fixture_;
    fs::path driveA_;
    fs::path driveB_;
    fs::path driveC_;
    fs::path working_;
    // One object serves the rows in turn, so init() empties it. Declared before window_, it is
    // destroyed after the window that was given it.
    vellicor::test::ScriptedMessageBoxes boxes_;
    std::unique_ptr<MainMenu> window_;
};

void TestMainWindow::init() {
    fixture_ = std::make_unique<QTemporaryDir>();
    QVERIFY(fixture_->isValid());
    const fs::path root = vellicor::fromNativeBytes(QFile::encodeName(fixture_->path()));
    driveA_ = root / "a";
    driveB_ = root / "b";
    driveC_ = root / "c";
    working_ = driveA_ / "work";
    // create_directories() also makes drive A's directory on the way. Drive C's is left out on
    // purpose, as that drive must fail.
    fs::create_directories(working_ / "Sub");
    fs::create_directories(working_ / "alpha");
    fs::create_directories(working_ / ".hidden-dir");
    fs::create_directory(driveB_);

    // The next two names differ only in case, so the fixture needs a file system that tells them
    // apart. Both count as panel.cfg for the first filter.
    QVERIFY(writeFile(working_ / "PANEL.CFG", sample("c172.panel.cfg")));
    QVERIFY(writeFile(working_ / "Panel.cfg", sample("goose.panel.cfg")));
    QVERIFY(writeFile(working_ / "aircraft.cfg", "content\n"));
    QVERIFY(writeFile(working_ / "Effects.CFG", "content\n"));
    QVERIFY(writeFile(working_ / "panel.cfg.bak", "content\n"));
    QVERIFY(writeFile(working_ / "notes.txt", "content\n"));
    QVERIFY(writeFile(working_ / "README", "content\n"));
    QVERIFY(writeFile(working_ / ".hidden.cfg", "content\n"));
    // A second directory with a panel file of its own, for the tests that leave the working
    // directory.
    QVERIFY(writeFile(working_ / "Sub" / "panel.cfg", sample("scrapyard.panel.cfg")));
    QVERIFY(writeFile(working_ / "Sub" / "other.cfg", "content\n"));
    // From here on the names end in .cfg but only one is to be listed: the link to a regular file.
    // The directory, the link to nothing and the FIFO must stay out.
    fs::create_directory(working_ / "folder.cfg");
    fs::create_symlink(working_ / "aircraft.cfg", working_ / "link.cfg");
    fs::create_symlink(working_ / "missing", working_ / "broken.cfg");
    // Opening a FIFO for reading waits until someone writes to it, so a list that offered this one
    // could lead to a search that hangs.
    QCOMPARE(mkfifo((working_ / "pipe.cfg").c_str(), 0600), 0);

    boxes_.clear();
}

// The window is closed before the tree beneath it is removed.
void TestMainWindow::cleanup() {
    window_.reset();
    // QTemporaryDir cannot remove names that are not valid UTF-8; the native path can.
    std::error_code ignored;
    // The parent of drive A is the root of the fixture, so this removes the three drives at once.
    // The error_code overload is used so that a failed removal does not throw out of the cleanup.
    fs::remove_all(driveA_.parent_path(), ignored);
    fixture_.reset();
}

// Without an argument the window gets the scripted boxes; exitWithRealMessageBox() passes real
// ones.
MainMenu& TestMainWindow::open(vellicor::MessageBoxes* boxes) {
    std::vector<DriveEntry> drives = {
        {driveA_, "A"},
        {driveB_, "B"},
        {driveC_, "C"},
    };
    window_ =
        std::make_unique<MainMenu>(working_, std::move(drives), boxes != nullptr ? *boxes : boxes_);
    // Keys and focus only work in an active window, so going on without one would make the later
    // checks fail for the wrong reason.
    if (!vellicor::test::showActive(*window_)) {
        qFatal("the main window did not become active");
    }
    return *window_;
}

// Steps with the arrow keys, so the filters in between take effect on the way: from 0 to 2 the
// list is filtered by 1 as well. The index must be that of an entry, since the loops end only when
// it is reached.
void TestMainWindow::chooseFilter(int index) {
    auto* filter = child<QComboBox>("cboFileTypes");
    while (filter->currentIndex() < index) {
        QTest::keyClick(filter, Qt::Key_Down);
    }
    while (filter->currentIndex() > index) {
        QTest::keyClick(filter, Qt::Key_Up);
    }
}

void TestMainWindow::chooseDrive(int index) {
    // Through the drop-down, as a mouse user does: the arrow keys would pass the
    // drives in between.
    auto* drive = child<DriveList>("Drive");
    drive->showPopup();
    QAbstractItemView* popup = drive->view();
    // The popup opens and closes in its own time, so both states are waited for: a click before it
    // is up would miss, and a check before it is gone would still find it in the way.
    QTRY_VERIFY(popup->isVisible());
    const QRect place = popup->visualRect(drive->model()->index(index, 0));
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, place.center());
    QTRY_VERIFY(!popup->isVisible());
}

// Takes the name as the list shows it. The name must be listed once under the current filter, so a
// test that wants another type of file calls chooseFilter() first.
void TestMainWindow::selectFile(const QString& name) {
    auto* list = child<FileList>("File");
    const QModelIndexList found = findEntries(*list, name);
    QCOMPARE(found.size(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(found.first()).center());
    QVERIFY(list->selectionModel()->isSelected(found.first()));
}

void TestMainWindow::startState() {
    MainMenu& window = open();

    QCOMPARE(window.windowTitle(), QStringLiteral("Vellicor"));
    QCOMPARE(window.objectName(), QStringLiteral("MainMenu"));
    // The client area is 7215 by 4455 twips at 15 to a pixel, hence 481 by 297.
    QCOMPARE(window.centralWidget()->size(), QSize(481, 297));
    // Equal limits are what keep the user from resizing the window.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QVERIFY(!(window.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(window.windowFlags() & Qt::WindowCloseButtonHint);
    const QPoint offCentre =
        window.geometry().center() - window.screen()->availableGeometry().center();
    // An odd difference between the sizes of screen and window cannot be split evenly, so a pixel
    // or two off the middle is accepted.
    QVERIFY2(offCentre.manhattanLength() <= 2, "the window is centred on the screen");

    QCOMPARE(QApplication::focusWidget(), child<QWidget>("Directory"));
    QCOMPARE(child<DriveList>("Drive")->currentText(), QStringLiteral("A"));
    // form() is asked as well as the widgets, because the directory shown and the one whose files
    // are listed are kept apart and must agree.
    QCOMPARE(window_->form().directoryPath(), working_);
    QCOMPARE(window_->form().fileListDirectory(), working_);
    QCOMPARE(child<QLineEdit>("txtDirName")->text(), vellicor::toDisplayString(working_));
    QVERIFY(!child<QLineEdit>("txtDirName")->isEnabled());

    auto* filter = child<QComboBox>("cboFileTypes");
    QCOMPARE(filter->count(), 3);
    QCOMPARE(filter->itemText(0), QStringLiteral("Panel files (panel.cfg)"));
    QCOMPARE(filter->itemText(1), QStringLiteral("Configuration files (*.cfg)"));
    QCOMPARE(filter->itemText(2), QStringLiteral("All files (*.*)"));
    QCOMPARE(filter->currentIndex(), 0);

    auto* files = child<FileList>("File");
    // The first filter takes panel.cfg in any mix of cases but not panel.cfg.bak, and nothing is
    // selected until the user does so.
    QCOMPARE(entries(*files),
             (QStringList{QStringLiteral("PANEL.CFG"), QStringLiteral("Panel.cfg")}));
    QVERIFY(!files->selectionModel()->hasSelection());
    QCOMPARE(child<QLabel>("lblStatus")->text(), QStringLiteral("Ready..."));
    QVERIFY(boxes_.asked.empty());
}

// One row for each control directly on the form. Positions are in twips and are multiples of 15,
// so the division in controls() leaves no remainder.
void TestMainWindow::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry"); // in twips
    QTest::addColumn<QString>("toolTip");

    QTest::newRow("LabelDir") << "LabelDir" << QRect(3360, 0, 3255, 255) << QString();
    QTest::newRow("txtDirName") << "txtDirName" << QRect(3360, 360, 3135, 285)
                                << "Type here a directory name.";
    QTest::newRow("Directory")
        << "Directory" << QRect(3360, 720, 3135, 1665)
        << "Select the directory in which resides the panel.cfg you are seasching for.";
    QTest::newRow("Drive") << "Drive" << QRect(3360, 2520, 3135, 315)
                           << "Select the drive in which you'll search for panel.cfg.";
    QTest::newRow("lblFiles") << "lblFiles" << QRect(120, 360, 3135, 255) << QString();
    QTest::newRow("File") << "File" << QRect(120, 720, 3135, 1650)
                          << "Choose the panel.cfg file you want to search.";
    QTest::newRow("cboFileTypes") << "cboFileTypes" << QRect(120, 2520, 3135, 315)
                                  << "Select the type of files displayed.";
    QTest::newRow("cmdSearch") << "cmdSearch" << QRect(120, 3000, 2295, 495)
                               << "Click here to search the file you chosen for gauges.";
    QTest::newRow("cmdExit") << "cmdExit" << QRect(120, 3480, 2295, 495)
                             << "Click here to exit from Vellicor";
    QTest::newRow("lblStatus") << "lblStatus" << QRect(0, 4200, 7215, 255)
                               << "Here you'll see information about the program status.";
}

void TestMainWindow::controls() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, toolTip);
    open();

    // Looked up as a plain QWidget, since the rows cover labels, boxes, lists and buttons alike.
    const QWidget* control = window_->findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->parentWidget(), window_->centralWidget());
    // For the directory list (3360, 720, 3135, 1665) in twips becomes (224, 48, 209, 111) in
    // pixels. This holds at the usual font only; a larger one scales the controls.
    QCOMPARE(control->geometry(), QRect(geometry.x() / 15, geometry.y() / 15, geometry.width() / 15,
                                        geometry.height() / 15));
    QCOMPARE(control->toolTip(), toolTip);
}

// One row for each entry of the two menus, at its position. A separator has neither caption nor
// shortcut, and menus() takes the empty caption as the sign to expect one.
void TestMainWindow::menus_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("menuTitle");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption"); // empty for a separator
    QTest::addColumn<QKeySequence>("shortcut");

    QTest::newRow("mnuSearch") << "mnuProgram"
                               << "&Program" << 0 << "mnuSearch"
                               << "&Start searching!" << QKeySequence(Qt::CTRL | Qt::Key_S);
    QTest::newRow("mnuSep1") << "mnuProgram"
                             << "&Program" << 1 << "mnuSep1" << QString() << QKeySequence();
    QTest::newRow("mnuExit") << "mnuProgram"
                             << "&Program" << 2 << "mnuExit"
                             << "E&xit" << QKeySequence(Qt::CTRL | Qt::Key_X);
    QTest::newRow("mnuHelp") << "Help"
                             << "&Help" << 0 << "mnuHelp"
                             << "&Help" << QKeySequence();
    QTest::newRow("Sep2") << "Help"
                          << "&Help" << 1 << "Sep2" << QString() << QKeySequence();
    QTest::newRow("mnuAbout") << "Help"
                              << "&Help" << 2 << "mnuAbout"
                              << "&About..." << QKeySequence();
}

void TestMainWindow::menus() {
    QFETCH(QString, menu);
    QFETCH(QString, menuTitle);
    QFETCH(int, position);
    QFETCH(QString, item);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    open();

    const QList<QAction*> bar = window_->menuBar()->actions();
    QCOMPARE(bar.size(), 2);
    const QMenu* found = window_->findChild<QMenu*>(menu);
    QVERIFY(found != nullptr);
    // Fixes the order of the menu bar: Program first, Help second.
    QCOMPARE(bar.at(menu == QStringLiteral("mnuProgram") ? 0 : 1), found->menuAction());
    QCOMPARE(found->title(), menuTitle);

    const QList<QAction*> actions = found->actions();
    QCOMPARE(actions.size(), 3);
    const QAction* action = actions.at(position);
    QCOMPARE(action->objectName(), item);
    QCOMPARE(action->isSeparator(), caption.isEmpty());
    if (!caption.isEmpty()) {
        QCOMPARE(action->text(), caption);
    }
    // Compared for separators and items alike, so an item that should have no shortcut fails if it
    // gains one.
    QCOMPARE(action->shortcut(), shortcut);
}

// Starts at the directory list, which has the focus at the start, and goes once around: the sixth
// Tab must come back to it. The path box is missing from the ring because it is disabled.
void TestMainWindow::tabOrder() {
    open();
    const std::array order = {"File", "Drive", "cboFileTypes", "cmdSearch", "cmdExit", "Directory"};
    QCOMPARE(QApplication::focusWidget(), child<QWidget>("Directory"));
    for (const char* name : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(name));
    }
}

void TestMainWindow::focusedListPlainToSee_data() {
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QString>("other");
    QTest::newRow("directory list") << "Directory"
                                    << "File";
    QTest::newRow("file list") << "File"
                               << "Directory";
}

// The list with the focus is framed in the selection colour and shows its selection
// as selected; the other one shows its selection grey.
void TestMainWindow::focusedListPlainToSee() {
    QFETCH(QString, focused);
    QFETCH(QString, other);
    open();
    // Both lists need a selection to compare. The directory list has one from the start, on the
    // directory shown; the file list has none until now.
    selectFile(QStringLiteral("PANEL.CFG"));
    auto* focusedList = child<QAbstractItemView>(qPrintable(focused));
    auto* otherList = child<QAbstractItemView>(qPrintable(other));
    focusedList->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), focusedList);

    const QPalette& palette = focusedList->palette();
    const QColor selected = palette.color(QPalette::Active, QPalette::Highlight);
    const QColor grey = palette.color(QPalette::Inactive, QPalette::Highlight);
    // If the palette gave nearly the same colour for both states, the checks below could not tell
    // them apart, so that is ruled out first.
    QVERIFY(!looksLike(grey, selected));
    const auto selection = [](QAbstractItemView& list) {
        return entryBackground(list, list.selectionModel()->selectedIndexes().first());
    };
    QVERIFY2(looksLike(selection(*focusedList), selected),
             qPrintable(selection(*focusedList).name()));
    QVERIFY2(looksLike(selection(*otherList), grey), qPrintable(selection(*otherList).name()));
    QVERIFY2(looksLike(frameColour(*focusedList), selected),
             qPrintable(frameColour(*focusedList).name()));
    // The frame, too, has to tell the lists apart: the selection colour may surround only the list
    // with the focus.
    QVERIFY2(!looksLike(frameColour(*otherList), selected),
             qPrintable(frameColour(*otherList).name()));
}

void TestMainWindow::captionsFit() {
    open();
    // For a look at the window: VELLICOR_SCREENSHOT_DIR=<dir> ctest -R tst_main_window
    if (const QString dir = qEnvironmentVariable("VELLICOR_SCREENSHOT_DIR"); !dir.isEmpty()) {
        // The second filter puts more files in the picture than the first.
        child<QComboBox>("cboFileTypes")->setCurrentIndex(1);
        QVERIFY(window_->grab().save(dir + QStringLiteral("/main_window.png")));
    }

    // Each text is measured in its label's own font, against the room inside the label's margins.
    for (const char* name : {"LabelDir", "lblFiles", "lblStatus"}) {
        const auto* label = child<QLabel>(name);
        const QFontMetrics metrics = label->fontMetrics();
        QVERIFY2(metrics.horizontalAdvance(label->text()) <= label->contentsRect().width(), name);
        QVERIFY2(metrics.height() <= label->contentsRect().height(), name);
    }
    // Every text the status line ever shows.
    const auto* status = child<QLabel>("lblStatus");
    // The texts are measured without being set, so no search has to be run to bring them up. The
    // label keeps its size whatever it shows.
    for (std::string_view statusText :
         {texts::statusReady, texts::statusCheckingSelection, texts::statusNoFileSelected,
          texts::statusCheckingFileType, texts::statusNotPanelFile, texts::statusSearching,
          texts::statusFinished}) {
        QVERIFY(status->fontMetrics().horizontalAdvance(text(statusText)) <=
                status->contentsRect().width());
    }
    for (const char* name : {"cmdSearch", "cmdExit"}) {
        const auto* button = child<QPushButton>(name);
        // The size hint includes the style's padding, so a caption that touches the button's
        // border fails as well.
        QVERIFY2(button->sizeHint().width() <= button->width(), name);
        QVERIFY2(button->sizeHint().height() <= button->height(), name);
    }
    auto* filter = child<QComboBox>("cboFileTypes");
    for (int index = 0; index < filter->count(); ++index) {
        filter->setCurrentIndex(index);
        QVERIFY(filter->sizeHint().width() <= filter->width());
    }
    for (const char* name : {"cboFileTypes", "Drive"}) {
        const auto* combo = child<QComboBox>(name);
        QStyleOptionComboBox option;
        option.initFrom(combo);
        // The style is asked for the part of the box that holds the text, since the frame and the
        // arrow take room from the full height.
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, combo);
        QVERIFY2(combo->fontMetrics().height() <= field.height(), name);
    }
    const auto* path = child<QLineEdit>("txtDirName");
    const int pathFrame = path->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, path);
    // The frame takes its width twice, above and below the text.
    QVERIFY(path->fontMetrics().height() + 2 * pathFrame <= path->height());
    for (const QString& name : {QStringLiteral("Directory"), QStringLiteral("File")}) {
        const auto* list = window_->findChild<QAbstractItemView*>(name);
        // Each list has to show at least five whole rows.
        QVERIFY(list->sizeHintForRow(0) * 5 <= list->viewport()->height());
    }
}

// "chosen" is a series of filter indexes picked one after the other, "listed" the names expected
// after the last of them. A series shows that a filter works on the directory's files anew and not
// on what the filter before it left.
void TestMainWindow::filters_data() {
    QTest::addColumn<QList<int>>("chosen");
    QTest::addColumn<QStringList>("listed");

    const QStringList panelFiles = {QStringLiteral("PANEL.CFG"), QStringLiteral("Panel.cfg")};
    // Sorted without regard to case, so Effects.CFG comes after aircraft.cfg and not before it.
    // link.cfg is in because it leads to a regular file.
    const QStringList configurationFiles = {
        QStringLiteral("aircraft.cfg"), QStringLiteral("Effects.CFG"), QStringLiteral("link.cfg"),
        QStringLiteral("PANEL.CFG"), QStringLiteral("Panel.cfg")};
    const QStringList allFiles = {QStringLiteral("aircraft.cfg"),  QStringLiteral("Effects.CFG"),
                                  QStringLiteral("link.cfg"),      QStringLiteral("notes.txt"),
                                  QStringLiteral("PANEL.CFG"),     QStringLiteral("Panel.cfg"),
                                  QStringLiteral("panel.cfg.bak"), QStringLiteral("README")};

    QTest::newRow("configuration files") << QList<int>{1} << configurationFiles;
    // README has no dot, yet the pattern "*.*" has to take it, as it stands for any name.
    QTest::newRow("all files, also without a dot") << QList<int>{2} << allFiles;
    QTest::newRow("all files, then panel files again") << QList<int>{2, 0} << panelFiles;
    QTest::newRow("configuration files, then all") << QList<int>{1, 2} << allFiles;
}

void TestMainWindow::filters() {
    QFETCH(QList<int>, chosen);
    QFETCH(QStringList, listed);
    open();
    // Selected so that there is something to lose: each change of filter must drop the selection,
    // even where the file stays listed.
    selectFile(QStringLiteral("Panel.cfg"));

    for (const int index : chosen) {
        chooseFilter(index);
        QVERIFY(!child<FileList>("File")->selectionModel()->hasSelection());
    }
    // Hidden files, the FIFO, the directory and the broken link never show.
    QCOMPARE(entries(*child<FileList>("File")), listed);
}

// The name holds the byte E9, which followed by a dot is not valid UTF-8. Such a file must still
// be listed, selected and searched, which works only if the name is kept as bytes and not rebuilt
// from the text on the screen.
void TestMainWindow::fileNameNotUtf8() {
    const QByteArray name("caf\xe9.cfg");
    QVERIFY(writeFile(working_ / vellicor::fromNativeBytes(name), sample("c172.panel.cfg")));
    open();
    chooseFilter(1);

    const QString shown = QFile::decodeName(name);
    selectFile(shown);
    // The bytes from the disk must come back unchanged, whatever the list shows in place of the
    // odd one.
    QCOMPARE(window_->selectedFileName(), vellicor::fromNativeBytes(name));
    QTest::mouseClick(child<QPushButton>("cmdSearch"), Qt::LeftButton);

    QCOMPARE(boxes_.asked.size(), 1U); // the question about a name other than panel.cfg
    QCOMPARE(boxes_.asked.front().request.title, QStringLiteral("Warning"));
    // The search reached its end, so the file was opened by its real name.
    QCOMPARE(child<QLabel>("lblStatus")->text(), QStringLiteral("Finished searching procedure!"));
    QVERIFY(fs::file_size(working_ / "gauges.txt") > 4);
}

// The working directory's parent holds directories only, so an empty file list is expected there.
void TestMainWindow::openDirectory_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("target"); // relative to the working directory
    QTest::addColumn<QStringList>("listed");

    QTest::newRow("subdirectory by double-click")
        << "double-click"
        << "Sub" << QStringList{QStringLiteral("panel.cfg")};
    QTest::newRow("subdirectory by Enter") << "Enter"
                                           << "Sub" << QStringList{QStringLiteral("panel.cfg")};
    QTest::newRow("parent by double-click") << "double-click"
                                            << ".." << QStringList();
}

void TestMainWindow::openDirectory() {
    QFETCH(QString, way);
    QFETCH(QString, target);
    QFETCH(QStringList, listed);
    open();
    selectFile(QStringLiteral("PANEL.CFG"));

    // The target ".." is resolved to drive A's directory here, because the window reports the
    // directory it is in without such steps.
    const fs::path destination = vellicor::normalizedPath(working_ / target.toStdString());
    auto* directory = child<DirectoryList>("Directory");
    const QModelIndex entry = directoryEntry(*directory, destination);
    QVERIFY(entry.isValid());
    if (way == QStringLiteral("Enter")) {
        // Making the entry current does not open it; the Return key does.
        directory->setCurrentIndex(entry);
        QTest::keyClick(directory, Qt::Key_Return);
    } else {
        doubleClick(*directory, directory->visualRect(entry));
    }

    QCOMPARE(window_->form().directoryPath(), destination);
    QCOMPARE(window_->form().fileListDirectory(), destination);
    QCOMPARE(entries(*child<FileList>("File")), listed);
    QVERIFY(!child<FileList>("File")->selectionModel()->hasSelection());
    QCOMPARE(child<QLineEdit>("txtDirName")->text(), vellicor::toDisplayString(destination));
    // After opening, the list is built anew and its current entry must be the directory just
    // opened, named by its last part alone.
    QCOMPARE(directory->currentIndex().data().toString(),
             vellicor::toDisplayString(destination.filename()));
    // Drive A's directory is the parent, so even the way up stays on the same drive.
    QCOMPARE(child<DriveList>("Drive")->currentIndex(), 0);
    QVERIFY(boxes_.asked.empty());
}

// Opening takes a double-click or Enter. A single click or a moving key changes the current entry
// and must leave the directory, the files and the status line as they are.
void TestMainWindow::singleClicksOnlySelect() {
    open();
    auto* directory = child<DirectoryList>("Directory");
    const QModelIndex sub = directoryEntry(*directory, working_ / "Sub");
    QVERIFY(sub.isValid());
    QTest::mouseClick(directory->viewport(), Qt::LeftButton, {},
                      directory->visualRect(sub).center());
    QCOMPARE(window_->form().directoryPath(), working_);
    // Nor do the keys that move in the directory list open what they land on.
    for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_End, Qt::Key_Home}) {
        QTest::keyClick(directory, key);
        QCOMPARE(window_->form().directoryPath(), working_);
    }
    // Shows that the keys did move the current entry; had they been ignored, the loop above would
    // have passed for nothing.
    QVERIFY(directory->currentIndex() != directoryEntry(*directory, working_));

    selectFile(QStringLiteral("Panel.cfg"));
    QCOMPARE(child<QLabel>("lblStatus")->text(), QStringLiteral("Ready..."));
    // No results window was made, so selecting a file did not start a search.
    QVERIFY(topLevel(QStringLiteral("frmResults")) == nullptr);
}

// With all files listed the order is aircraft.cfg, Effects.CFG and so on to README, and each row
// gives the entry that one key must select from the start.
void TestMainWindow::movingKeysSelect_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected"); // empty: the last entry

    // The list has just taken the focus: its first entry is current, not selected.
    QTest::newRow("Home") << int(Qt::Key_Home) << QString() << "aircraft.cfg";
    QTest::newRow("Up") << int(Qt::Key_Up) << QString() << "aircraft.cfg";
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << QString() << "aircraft.cfg";
    QTest::newRow("Space") << int(Qt::Key_Space) << QStringLiteral(" ") << "aircraft.cfg";
    // Counts from the current entry although that one is not selected yet, so Down goes to the
    // second entry and not to the first.
    QTest::newRow("Down") << int(Qt::Key_Down) << QString() << "Effects.CFG";
    QTest::newRow("End") << int(Qt::Key_End) << QString() << QString();
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << QString() << QString();
    QTest::newRow("a letter") << int(Qt::Key_N) << QStringLiteral("n") << "notes.txt";
    // No other name begins with this letter, so the current entry does not change. It still has to
    // become selected, which a list that reacts only to a change of the current entry would miss.
    QTest::newRow("the first entry's letter")
        << int(Qt::Key_A) << QStringLiteral("a") << "aircraft.cfg";
}

// In the file list the keys that move select the entry they land on, as in a list box.
void TestMainWindow::movingKeysSelect() {
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(QString, selected);
    open();
    chooseFilter(2);
    auto* files = child<FileList>("File");
    QCOMPARE(entries(*files).first(), QStringLiteral("aircraft.cfg"));
    QCOMPARE(entries(*files).at(1), QStringLiteral("Effects.CFG"));
    // Tab leads from the directory list to the file list, the way that makes an entry current
    // without selecting it.
    QTest::keyClick(child<DirectoryList>("Directory"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), files);
    QVERIFY(files->selectedName().empty());

    // Built by hand so that key and text are both exactly those of the row: the moving keys carry
    // no text, while a letter is found by its text.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(files, &press);
    // With all files listed the last entry is README.
    const QString expected = selected.isEmpty() ? entries(*files).last() : selected;
    QCOMPARE(vellicor::toDisplayString(files->selectedName()), expected);
    QCOMPARE(files->currentIndex().data().toString(), expected);
    // Moving in the list searches nothing.
    QVERIFY(boxes_.asked.empty());
    QCOMPARE(child<QLabel>("lblStatus")->text(), QStringLiteral("Ready..."));
}

void TestMainWindow::openVanishedDirectory() {
    open();
    auto* directory = child<DirectoryList>("Directory");
    const QModelIndex sub = directoryEntry(*directory, working_ / "Sub");
    QVERIFY(sub.isValid());
    // Removed behind the window's back: the index found above stays valid, as the list has not
    // been read again.
    fs::remove_all(working_ / "Sub");
    const QStringList filesBefore = entries(*child<FileList>("File"));

    doubleClick(*directory, directory->visualRect(sub));

    QCOMPARE(boxes_.asked.size(), 1U);
    const MessageBoxRequest& box = boxes_.asked.front().request;
    QCOMPARE(box.title, QStringLiteral("Error"));
    // The path stands between the isolating marks U+2068 and U+2069, and the reason follows in the
    // system's words.
    QCOMPARE(box.text, QStringLiteral("The directory \u2068") +
                           vellicor::toDisplayString(working_ / "Sub") +
                           QStringLiteral("\u2069 could not be opened: No such file or directory"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // From here on each part is checked to be as it was. Opening must succeed before anything
    // changes, or the path box, the lists and form() would disagree.
    QCOMPARE(window_->form().directoryPath(), working_);
    QCOMPARE(window_->form().fileListDirectory(), working_);
    QCOMPARE(entries(*child<FileList>("File")), filesBefore);
    QCOMPARE(child<QLineEdit>("txtDirName")->text(), vellicor::toDisplayString(working_));
    // The list shows the directory it stayed on, not the one that vanished.
    QCOMPARE(DirectoryList::entryPath(directory->currentIndex()), working_);
    QVERIFY(directory->selectionModel()->isSelected(directory->currentIndex()));
}

// Drive C always fails and the window then goes back to drive A. If that fails as well there is a
// second box, so the count is 1 or 2.
void TestMainWindow::failingDrive_data() {
    QTest::addColumn<bool>("previousDriveFailsToo");
    QTest::addColumn<int>("driveErrors");

    QTest::newRow("back to the previous drive") << false << 1;
    QTest::newRow("previous drive fails too") << true << 2;
}

void TestMainWindow::failingDrive() {
    QFETCH(bool, previousDriveFailsToo);
    QFETCH(int, driveErrors);
    open();
    const QStringList filesBefore = entries(*child<FileList>("File"));
    if (previousDriveFailsToo) {
        // With drive A's directory gone too, the way back fails just like the way there.
        fs::remove_all(driveA_);
    }

    chooseDrive(2); // drive C does not exist

    QCOMPARE(boxes_.asked.size(), static_cast<std::size_t>(driveErrors));
    for (const vellicor::test::ScriptedMessageBoxes::Asked& shown : boxes_.asked) {
        QCOMPARE(shown.request.text, QStringLiteral("Drive error!"));
        QCOMPARE(shown.request.title, QStringLiteral("Error"));
        QCOMPARE(shown.request.icon, QMessageBox::Warning);
        QCOMPARE(shown.request.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
    QCOMPARE(child<DriveList>("Drive")->currentIndex(), 0);
    // Even with both drives gone the window keeps the directory and the files it showed last,
    // rather than ending up with empty lists.
    QCOMPARE(window_->form().directoryPath(), working_);
    QCOMPARE(window_->form().fileListDirectory(), working_);
    QCOMPARE(entries(*child<FileList>("File")), filesBefore);
    QCOMPARE(child<QLineEdit>("txtDirName")->text(), vellicor::toDisplayString(working_));
}

// Each drive remembers the directory it was left in. Drive B is entered at its root, left in
// "deeper" and must open there again, while drive A comes back to the working directory in
// between.
void TestMainWindow::driveKeepsItsDirectory() {
    fs::create_directory(driveB_ / "deeper");
    open();
    auto* directory = child<DirectoryList>("Directory");

    chooseDrive(1);
    QCOMPARE(window_->form().directoryPath(), driveB_);
    // The entry is looked up after the change of drive, because the list now holds drive B's tree.
    doubleClick(*directory, directory->visualRect(directoryEntry(*directory, driveB_ / "deeper")));
    QCOMPARE(window_->form().directoryPath(), driveB_ / "deeper");

    chooseDrive(0);
    QCOMPARE(window_->form().directoryPath(), working_);
    QCOMPARE(child<QLineEdit>("txtDirName")->text(), vellicor::toDisplayString(working_));
    chooseDrive(1);
    QCOMPARE(window_->form().directoryPath(), driveB_ / "deeper");
    QCOMPARE(window_->form().fileListDirectory(), driveB_ / "deeper");

    // Browsing up out of a drive's root shows the drive that holds the directory.
    chooseDrive(0);
    doubleClick(*directory, directory->visualRect(directoryEntry(*directory, driveA_)));
    QCOMPARE(window_->form().directoryPath(), driveA_);
    // Drive A's own directory still belongs to drive A, so the drive list stays on its first
    // entry.
    QCOMPARE(child<DriveList>("Drive")->currentIndex(), 0);
    QVERIFY(boxes_.asked.empty());
}

// Three ways with two answers each make six rows; they must ask the same question and differ in
// nothing after it.
void TestMainWindow::exitWays_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<QMessageBox::StandardButton>("answer");

    for (const char* way : {"Exit button", "Exit menu item", "Ctrl+X"}) {
        QTest::addRow("%s, Yes", way) << way << QMessageBox::Yes;
        QTest::addRow("%s, No", way) << way << QMessageBox::No;
    }
}

void TestMainWindow::exitWays() {
    QFETCH(QString, way);
    QFETCH(QMessageBox::StandardButton, answer);
    open();
    selectFile(QStringLiteral("Panel.cfg"));
    // Queued before the action, because the box is answered while the click or key is still being
    // handled.
    boxes_.answers = {answer};
    QSignalSpy ended(window_.get(), &MainMenu::endRequested);

    if (way == QStringLiteral("Exit button")) {
        QTest::mouseClick(child<QPushButton>("cmdExit"), Qt::LeftButton);
    } else if (way == QStringLiteral("Exit menu item")) {
        // Alt+P opens the Program menu, X is the item's access key.
        QTest::keyClick(window_.get(), Qt::Key_P, Qt::AltModifier);
        auto* menu = child<QMenu>("mnuProgram");
        // The access key works only once the menu is up, so that is waited for.
        QTRY_VERIFY(menu->isVisible());
        QTest::keyClick(menu, Qt::Key_X);
    } else {
        // Sent to the widget with the focus, as a real key press would be; the shortcut has to
        // work from there.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::ControlModifier);
    }

    QCOMPARE(boxes_.asked.size(), 1U);
    const MessageBoxRequest& box = boxes_.asked.front().request;
    QCOMPARE(box.text, QStringLiteral("Are you sure you want to exit from quillfen?"));
    QCOMPARE(box.title, QStringLiteral("Exit warning"));
    QCOMPARE(box.icon, QMessageBox::Question);
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.defaultButton, QMessageBox::Yes);

    // Yes asks for the end once and hides the window. No does neither, and the checks below make
    // sure that the selection and the status line came through the question untouched.
    const bool ends = answer != QMessageBox::No;
    QCOMPARE(ended.count(), ends ? 1 : 0);
    QCOMPARE(window_->isVisible(), !ends);
    if (!ends) {
        QCOMPARE(child<FileList>("File")->selectionModel()->selectedIndexes().size(), 1);
        QCOMPARE(child<QLabel>("lblStatus")->text(), QStringLiteral("Ready..."));
    }
}

void TestMainWindow::exitWithRealMessageBox_data() {
    QTest::addColumn<bool>("pressEnter"); // else the No button is clicked
    QTest::addColumn<bool>("ends");

    QTest::newRow("Enter takes the default, Yes") << true << true;
    QTest::newRow("No") << false << false;
}

// Runs the exit through the real box to see what scripted boxes cannot: the text, title and icon
// that the widget really got, and that Enter takes the default button.
void TestMainWindow::exitWithRealMessageBox() {
    QFETCH(bool, pressEnter);
    QFETCH(bool, ends);
    vellicor::WidgetMessageBoxes realBoxes;
    open(&realBoxes);
    QSignalSpy ended(window_.get(), &MainMenu::endRequested);

    QString seenText;
    QString seenTitle;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    QTimer answerer;
    answerer.setInterval(10);
    // The click on the exit button does not return while the box is open, so the box is answered
    // from this timer, which runs in the box's event loop. It looks every 10 milliseconds until a
    // visible box is there.
    connect(&answerer, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        // Stopped first, so that a further tick during the answer does not handle the same box
        // twice.
        answerer.stop();
        // Copied out now because the answer closes the box; the comparisons follow after the click
        // has returned.
        seenText = box->text();
        seenTitle = box->windowTitle();
        seenIcon = box->icon();
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::Yes));
        if (pressEnter) {
            QTest::keyClick(box, Qt::Key_Return);
        } else {
            box->button(QMessageBox::No)->click();
        }
    });
    answerer.start();
    QTest::mouseClick(child<QPushButton>("cmdExit"), Qt::LeftButton);

    QCOMPARE(seenText, QStringLiteral("Are you sure you want to exit from quillfen?"));
    QCOMPARE(seenTitle, QStringLiteral("Exit warning"));
    QCOMPARE(seenIcon, QMessageBox::Question);
    QCOMPARE(ended.count(), ends ? 1 : 0);
    QCOMPARE(window_->isVisible(), !ends);
}

// The title bar's button ends the program without the question that the other ways ask, yet with
// the same signal.
void TestMainWindow::closeBoxEndsAtOnce() {
    open();
    QSignalSpy ended(window_.get(), &MainMenu::endRequested);
    QVERIFY(window_->close());
    QCOMPARE(ended.count(), 1);
    QVERIFY(boxes_.asked.empty());
}

// The first five rows search the same file in five ways and must end alike. The last one searches
// in another directory, to show where the record goes.
void TestMainWindow::searchWays_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("directory"); // relative to the working directory
    QTest::addColumn<QString>("file");

    for (const char* way : {"button", "menu item", "Ctrl+S", "double-click", "Enter"}) {
        QTest::newRow(way) << way << "."
                           << "PANEL.CFG";
    }
    QTest::newRow("button, other directory") << "button"
                                             << "Sub"
                                             << "panel.cfg";
}

void TestMainWindow::searchWays() {
    QFETCH(QString, way);
    QFETCH(QString, directory);
    QFETCH(QString, file);
    open();
    // Only "Sub" occurs as another directory, so its path is written out. The file list is read
    // again on opening it, which is why the file is looked up afterwards.
    if (directory != QStringLiteral(".")) {
        auto* list = child<DirectoryList>("Directory");
        doubleClick(*list, list->visualRect(directoryEntry(*list, working_ / "Sub")));
    }
    auto* files = child<FileList>("File");
    const QModelIndexList found = findEntries(*files, file);
    QCOMPARE(found.size(), 1);
    const QRect place = files->visualRect(found.first());

    // A double-click selects by its own first press, so it starts from no selection, unlike the
    // other ways.
    if (way == QStringLiteral("double-click")) {
        doubleClick(*files, place);
    } else {
        selectFile(file);
        if (way == QStringLiteral("button")) {
            QTest::mouseClick(child<QPushButton>("cmdSearch"), Qt::LeftButton);
        } else if (way == QStringLiteral("menu item")) {
            QTest::keyClick(window_.get(), Qt::Key_P, Qt::AltModifier);
            auto* menu = child<QMenu>("mnuProgram");
            QTRY_VERIFY(menu->isVisible());
            QTest::keyClick(menu, Qt::Key_S);
        } else if (way == QStringLiteral("Ctrl+S")) {
            QTest::keyClick(files, Qt::Key_S, Qt::ControlModifier);
        } else {
            QTest::keyClick(files, Qt::Key_Return);
        }
    }

    // PANEL.CFG passes as panel.cfg whatever its case, so no question about the name comes up.
    QVERIFY(boxes_.asked.empty());
    QCOMPARE(child<QLabel>("lblStatus")->text(), QStringLiteral("Finished searching procedure!"));
    // The main window is disabled while the results are shown and comes back when they are closed,
    // together with the "Ready..." status.
    QVERIFY(!window_->isEnabled());
    auto* results = qobject_cast<vellicor::ResultsWindow*>(topLevel(QStringLiteral("frmResults")));
    QVERIFY(results != nullptr);
    QVERIFY(results->isVisible());
    QVERIFY(!vellicor::test::boxText(*results, "txtResults").isEmpty());

    // The record lands in the working directory, whichever directory was shown.
    QVERIFY(fs::exists(working_ / "gauges.txt"));
    // Checked only for the row that searches in "Sub": nothing may be written next to the file
    // that was searched.
    QVERIFY(!fs::exists(working_ / "Sub" / "gauges.txt") || directory == QStringLiteral("."));
    QVERIFY(fs::file_size(working_ / "gauges.txt") > 4);

    QTest::mouseClick(results->findChild<QPushButton*>(QStringLiteral("cmdClose")), Qt::LeftButton);
    QVERIFY(window_->isEnabled());
    QCOMPARE(child<QLabel>("lblStatus")->text(), QStringLiteral("Ready..."));
}

// Each row ends in exactly one box and no search result. The status text expected is the one on
// the line while the box is up, which tells at which step the search stopped.
void TestMainWindow::searchBoxes_data() {
    QTest::addColumn<QString>("way");  // the button, or Enter in the file list
    QTest::addColumn<QString>("file"); // empty: nothing selected
    QTest::addColumn<bool>("removeFirst");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<QMessageBox::StandardButtons>("buttons");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("statusWhileShown");

    // Enter in the file list must complain about a missing selection just as the button does,
    // although the list has a current entry by then.
    for (const char* way : {"button", "Enter"}) {
        QTest::addRow("nothing selected, %s", way)
            << way << QString() << false << QMessageBox::Information
            << QMessageBox::StandardButtons(QMessageBox::Ok) << "Information:"
            << "No file selected!";
    }
    QTest::newRow("not a panel.cfg")
        << "button"
        << "aircraft.cfg" << false << QMessageBox::Warning
        << QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No) << "Warning"
        << "File isn't a panel configuration file (panel.cfg)!";
    // The file passes the checks of selection and name and fails only when it is read, so the
    // status is already at the searching step.
    QTest::newRow("file removed since listed")
        << "button"
        << "PANEL.CFG" << true << QMessageBox::Critical
        << QMessageBox::StandardButtons(QMessageBox::Ok) << "Error"
        << "Searching file...";
}

void TestMainWindow::searchBoxes() {
    QFETCH(QString, way);
    QFETCH(QString, file);
    QFETCH(bool, removeFirst);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(QMessageBox::StandardButtons, buttons);
    QFETCH(QString, title);
    QFETCH(QString, statusWhileShown);
    open();
    // aircraft.cfg is listed under the second filter but not under the first; PANEL.CFG is listed
    // under both.
    chooseFilter(1);
    if (!file.isEmpty()) {
        selectFile(file);
    }
    if (removeFirst) {
        // Removed after the selection, since selectFile() needs the entry on the list and the
        // search must then find nothing on the disk.
        fs::remove(working_ / file.toStdString());
    }
    // No refuses the question about aircraft.cfg, so that no search follows and the box stays the
    // only one.
    boxes_.answers = {QMessageBox::No};

    if (way == QLatin1StringView("Enter")) {
        // The list has the focus, its first entry outlined but not selected.
        QTest::keyClick(child<DirectoryList>("Directory"), Qt::Key_Tab);
        QTest::keyClick(child<FileList>("File"), Qt::Key_Return);
    } else {
        QTest::mouseClick(child<QPushButton>("cmdSearch"), Qt::LeftButton);
    }

    QCOMPARE(boxes_.asked.size(), 1U);
    const vellicor::test::ScriptedMessageBoxes::Asked& shown = boxes_.asked.front();
    QCOMPARE(shown.request.icon, icon);
    QCOMPARE(shown.request.buttons, buttons);
    // A question defaults to Yes, a notice to its only button.
    QCOMPARE(shown.request.defaultButton,
             buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok);
    QCOMPARE(shown.request.title, title);
    QCOMPARE(shown.status, statusWhileShown);
    QCOMPARE(child<QLabel>("lblStatus")->text(), QStringLiteral("Ready..."));
    QVERIFY(window_->isEnabled());
    // A search that was refused or failed leaves no record behind.
    QVERIFY(!fs::exists(working_ / "gauges.txt"));
}

// The open results window is what disables the main one. The ways to exit, to search and to open
// the menu are then tried in turn, and none may have an effect.
void TestMainWindow::disabledWindowIgnoresInput() {
    open();
    selectFile(QStringLiteral("PANEL.CFG"));
    QTest::mouseClick(child<QPushButton>("cmdSearch"), Qt::LeftButton);
    QWidget* results = topLevel(QStringLiteral("frmResults"));
    QVERIFY(results != nullptr && results->isVisible());
    QVERIFY(!window_->isEnabled());
    // Set up after the search, so it counts only what the attempts below cause.
    QSignalSpy ended(window_.get(), &MainMenu::endRequested);
    const QString status = child<QLabel>("lblStatus")->text();

    // close() returns false when the window refuses, which it must do while it is disabled.
    QVERIFY(!window_->close());
    QTest::keyClick(window_.get(), Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(window_.get(), Qt::Key_P, Qt::AltModifier);
    QTest::mouseClick(child<QPushButton>("cmdExit"), Qt::LeftButton);

    QVERIFY(window_->isVisible());
    QVERIFY(!child<QMenu>("mnuProgram")->isVisible());
    QCOMPARE(ended.count(), 0);
    QVERIFY(boxes_.asked.empty());
    // Compared with the text from before the attempts, as a search started by Ctrl+S would have
    // changed it.
    QCOMPARE(child<QLabel>("lblStatus")->text(), status);
    QVERIFY(results->isVisible());
}

void TestMainWindow::secondaryWindows_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");

    QTest::newRow("help") << "mnuHelp"
                          << "frmHelp";
    QTest::newRow("about") << "mnuAbout"
                           << "frmAbout";
}

void TestMainWindow::secondaryWindows() {
    QFETCH(QString, item);
    QFETCH(QString, window);
    open();
    // The window does not exist until it is first asked for.
    QVERIFY(topLevel(window) == nullptr);

    // Opened twice, since the second opening follows a close and could find a window that is gone,
    // hidden or still disabling the main one.
    for (int opening = 0; opening < 2; ++opening) {
        window_->findChild<QAction*>(item)->trigger();
        QWidget* shown = topLevel(window);
        QVERIFY(shown != nullptr);
        QVERIFY(shown->isVisible());
        QVERIFY(!window_->isEnabled());
        QTest::mouseClick(shown->findChild<QPushButton*>(QStringLiteral("cmdClose")),
                          Qt::LeftButton);
        QVERIFY(!shown->isVisible());
        QVERIFY(window_->isEnabled());
    }
}

// "control" has the focus at the start and "opening" is an action's name, a shortcut or a click.
// The rows cover different kinds of control, since the focus must not simply go to a fixed one.
void TestMainWindow::focusComesBack_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("opening");

    QTest::newRow("help from the file list") << "File"
                                             << "mnuHelp";
    QTest::newRow("about from the drive list") << "Drive"
                                               << "mnuAbout";
    QTest::newRow("help from the filter") << "cboFileTypes"
                                          << "mnuHelp";
    QTest::newRow("about from the exit button") << "cmdExit"
                                                << "mnuAbout";
    QTest::newRow("results from the file list, Ctrl+S") << "File"
                                                        << "Ctrl+S";
    QTest::newRow("results from the filter, Ctrl+S") << "cboFileTypes"
                                                     << "Ctrl+S";
    QTest::newRow("results from the search button") << "cmdSearch"
                                                    << "click";
}

// Closing a secondary window gives the keyboard focus back to the control that had it
// when the window opened, not to the first control of the main window.
void TestMainWindow::focusComesBack() {
    QFETCH(QString, control);
    QFETCH(QString, opening);
    open();
    // The rows that open the results need a selected file; for the others the selection does no
    // harm.
    selectFile(QStringLiteral("PANEL.CFG"));
    auto* focused = child<QWidget>(qPrintable(control));

    // Twice: the window is only hidden in between.
    for (int time = 0; time < 2; ++time) {
        focused->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), focused);
        if (opening == QLatin1String("Ctrl+S")) {
            QTest::keyClick(focused, Qt::Key_S, Qt::ControlModifier);
        } else if (opening == QLatin1String("click")) {
            QTest::mouseClick(focused, Qt::LeftButton);
        } else {
            window_->findChild<QAction*>(opening)->trigger();
        }
        QDialog* shown = vellicor::test::visibleSecondaryWindow();
        QVERIFY(shown != nullptr);
        // Waited for, because the Escape key goes to the widget with the focus: sent too early, it
        // would reach the main window.
        QTRY_COMPARE(QApplication::activeWindow(), shown);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!shown->isVisible());
        // The window has to be active again before its focus widget counts, so the two are waited
        // for in this order.
        QTRY_COMPARE(QApplication::activeWindow(), window_.get());
        QTRY_COMPARE(QApplication::focusWidget(), focused);
    }
}

void TestMainWindow::startInRemovedDirectory_data() {
    QTest::addColumn<QString>("removed");
    QTest::newRow("working directory removed") << "gone";
    QTest::newRow("its parent removed too") << "gone/deeper";
}

// Started in a directory that no longer exists, the window lists the nearest one that
// does and says why on the status line, instead of showing empty lists.
void TestMainWindow::startInRemovedDirectory() {
    QFETCH(QString, removed);
    // The directory is never made rather than made and removed; to a window that starts there it
    // is the same. init() sets working_ again for the next row.
    working_ = working_ / removed.toStdString();
    QVERIFY(!fs::exists(working_));
    // For "gone/deeper" neither level exists, so the window has to go up two steps to find this
    // one, not just one.
    const fs::path nearest = driveA_ / "work";
    open();

    QCOMPARE(window_->form().directoryPath(), nearest);
    QCOMPARE(window_->form().fileListDirectory(), nearest);
    QCOMPARE(child<QLineEdit>("txtDirName")->text(), vellicor::toDisplayString(nearest));
    QCOMPARE(child<DriveList>("Drive")->currentText(), QStringLiteral("A"));
    QCOMPARE(entries(*child<FileList>("File")),
             (QStringList{QStringLiteral("PANEL.CFG"), QStringLiteral("Panel.cfg")}));
    const QString status = child<QLabel>("lblStatus")->text();
    // The line is the prefix followed by the reason for the first failure, as errorReason() words
    // it.
    QCOMPARE(status, text(texts::workingDirectoryErrorPrefix) +
                         text(vellicor::errorReason(
                             std::make_error_code(std::errc::no_such_file_or_directory))));
    // Makes sure that the reason is not empty, which the comparison above would not notice.
    QVERIFY(status.size() > text(texts::workingDirectoryErrorPrefix).size());
    QVERIFY(boxes_.asked.empty());
}

// Walked into level by level, as a user does, a tree 40 levels deep keeps the shown
// directory and its subdirectories in view, with room for their names, without any
// scrolling by hand.
void TestMainWindow::deepTree() {
    constexpr int depth = 40;
    fs::path deepest = working_;
    // Each level is a child of the one before: work/level1/level2 and so on to level40.
    for (int level = 1; level <= depth; ++level) {
        deepest /= "level" + std::to_string(level);
    }
    // The two directories at the bottom show that there is room below the deepest level for its
    // subdirectories too.
    fs::create_directories(deepest / "alpha");
    fs::create_directory(deepest / "beta");
    open();
    auto* list = child<DirectoryList>("Directory");
    const QRect view = list->viewport()->rect();
    // The width of one of the longest names in the tree, so shorter ones fit as well.
    const int nameRoom = list->fontMetrics().horizontalAdvance(QStringLiteral("level40"));
    // An entry is in view when it is valid, its row lies within the viewport from top to bottom,
    // and the name has room to the right of the icon. The indent grows with the depth, so the last
    // condition is the one that a deep tree breaks first.
    const auto isInView = [&](const QModelIndex& entry) {
        const QRect place = list->visualRect(entry);
        const int nameStart = place.left() + list->iconSize().width();
        return entry.isValid() && view.contains(place.topLeft()) &&
               place.bottom() <= view.bottom() && nameStart + nameRoom <= view.right();
    };

    // Each level scrolls the list by a row or so once the ancestors fill it: the
    // window must show the new rows where the list has them, the shown one
    // highlighted and its parent, highlighted before, no longer. The view is not told
    // of those moves, which would have it copy the old pixels along and ask the X
    // server where the pointer is: the new rows are painted anew anyway.
    const QColor highlight = list->palette().color(QPalette::Active, QPalette::Highlight);
    // Counts the signals the scroll bar sends. It must stay at 0 although the bar's value, read
    // directly below, does change.
    const QSignalSpy moves(list->verticalScrollBar(), &QScrollBar::valueChanged);
    int scrolled = 0;
    fs::path reached = working_;
    for (int level = 1; level <= depth; ++level) {
        reached /= "level" + std::to_string(level);
        // Looked up anew at each level, because opening a directory lists the tree again.
        const QModelIndex next = directoryEntry(*list, reached);
        QVERIFY2(isInView(next), qPrintable(QStringLiteral("level %1").arg(level)));
        const int before = list->verticalScrollBar()->value();
        doubleClick(*list, list->visualRect(next));
        QCOMPARE(window_->form().directoryPath(), reached);
        // The value is compared by hand, since no signal tells of the move.
        scrolled += list->verticalScrollBar()->value() != before ? 1 : 0;
        QCOMPARE(moves.count(), 0);
        const QModelIndex shown = list->currentIndex();
        QVERIFY2(looksLike(shownBackground(*list, shown), highlight),
                 qPrintable(QStringLiteral("level %1 highlighted").arg(level)));
        // The parent carried the highlight until this step. If old pixels were merely moved along,
        // it would still show it.
        QVERIFY2(!looksLike(shownBackground(*list, shown.parent()), highlight),
                 qPrintable(QStringLiteral("level %1's parent plain").arg(level)));
    }
    QVERIFY2(isInView(list->currentIndex()), "the shown directory");
    QVERIFY2(isInView(directoryEntry(*list, deepest / "alpha")), "alpha");
    QVERIFY2(isInView(directoryEntry(*list, deepest / "beta")), "beta");
    QCOMPARE(list->horizontalScrollBar()->value(), 0);
    // More than 20 of the 40 levels must have scrolled, or the checks of the pixels would hardly
    // have been put to use.
    QVERIFY(scrolled > depth / 2);

    // And back up: each list a row shorter, the shown directory in view and
    // highlighted where the window shows it, the one just left plain below it.
    for (int level = depth; level > 0; --level) {
        // Remembered because this entry must lose its highlight once its parent is shown.
        const fs::path left = reached;
        reached = reached.parent_path();
        // Goes up by a double-click on the parent's row, which must therefore be in view without
        // scrolling by hand.
        doubleClick(*list, list->visualRect(list->currentIndex().parent()));
        QCOMPARE(window_->form().directoryPath(), reached);
        QCOMPARE(moves.count(), 0);
        const QModelIndex shown = list->currentIndex();
        QVERIFY2(isInView(shown), qPrintable(QStringLiteral("up to level %1").arg(level - 1)));
        QVERIFY2(looksLike(shownBackground(*list, shown), highlight),
                 qPrintable(QStringLiteral("up to level %1 highlighted").arg(level - 1)));
        QVERIFY2(!looksLike(shownBackground(*list, directoryEntry(*list, left)), highlight),
                 qPrintable(QStringLiteral("level %1 left plain").arg(level)));
    }
}

// The scales of 1.75 and 0.6 make the font clearly larger and smaller. Opening "Sub" adds a
// listing after the change, since the height measured before must not survive it by mistake.
void TestMainWindow::rowsSizedAsTheStyleSizesThem_data() {
    QTest::addColumn<double>("fontScale");
    QTest::addColumn<bool>("opensSub");
    QTest::newRow("at start") << 1.0 << false;
    QTest::newRow("in a subdirectory") << 1.0 << true;
    QTest::newRow("larger font") << 1.75 << false;
    QTest::newRow("larger font, in a subdirectory") << 1.75 << true;
    QTest::newRow("smaller font") << 0.6 << false;
}

// The list's rows have the height the style gives an entry, also once its font
// changes, and after a listing: the list keeps the height it measured last.
void TestMainWindow::rowsSizedAsTheStyleSizesThem() {
    QFETCH(double, fontScale);
    QFETCH(bool, opensSub);
    open();
    auto* list = child<DirectoryList>("Directory");
    // The height at the usual font, kept to show at the end that the change of font really had an
    // effect.
    const int before = list->visualRect(list->model()->index(0, 0, {})).height();
    if (fontScale != 1.0) {
        QFont font = list->font();
        font.setPointSizeF(font.pointSizeF() * fontScale);
        list->setFont(font);
    }
    if (opensSub) {
        doubleClick(*list, list->visualRect(directoryEntry(*list, working_ / "Sub")));
        QCOMPARE(window_->form().directoryPath(), working_ / "Sub");
    }
    // Forces a new layout before measuring, so that the height comes from the font and the
    // delegate in place at that moment.
    const auto rowHeight = [&] {
        list->doItemsLayout();
        return list->visualRect(list->currentIndex()).height();
    };
    const int own = rowHeight();
    // The list's own delegate is set aside while the same row is measured with a plain
    // QStyledItemDelegate, which leaves the height to the style.
    QAbstractItemDelegate* const listDelegate = list->itemDelegate();
    QStyledItemDelegate styled;
    list->setItemDelegate(&styled);
    const int byStyle = rowHeight();
    // Put back before the test ends, because the list outlives the plain delegate, which is a
    // local variable.
    list->setItemDelegate(listDelegate);
    QCOMPARE(own, byStyle);
    // Rows must grow at 1.75 and must not at 1.0 or 0.6. Without this, two heights that both
    // ignored the font would count as equal.
    QCOMPARE(own > before, fontScale > 1.0);
}

// Supplies a main() with a QApplication, which widgets need, and runs the private slots. The
// generated .moc is included below it because the class with Q_OBJECT stands in this source file
// and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
