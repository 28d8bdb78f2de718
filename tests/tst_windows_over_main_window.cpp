// The results, help and about windows opened from the real main window: the main
// window is disabled exactly while one of them is visible, and each search shows
// its own result only.
#include "platform/drives.h"
#include "qt/about_window.h"
#include "qt/help_window.h"
#include "qt/lists/file_list.h"
#include "qt/main_window.h"
#include "qt/message_boxes.h"
#include "qt/results_window.h"
#include "support/qt_fixture_files.h"
#include "support/scripted_message_boxes.h"
#include "support/top_level_windows.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

using vellicor::MainMenu;
using vellicor::MessageBoxRequest;
using namespace std::string_view_literals;
using vellicor::test::topLevel;
using vellicor::test::writeFile;

namespace {

// Records, at the moment a secondary window is shown or hidden, whether the main
// window was enabled.
class VisibilityWatch : public QObject {
public:
    // Installed on the application, the filter sees the events of every object, including windows
    // created after it. Qt removes it when the watch is destroyed.
    explicit VisibilityWatch(QWidget& mainWindow)
        : mainWindow_(mainWindow) {
        QApplication::instance()->installEventFilter(this);
    }

    // In the order they happened, so a test can compare the whole sequence and notice an extra or
    // missing step.
    QStringList events;

protected:
    // Runs before the widget gets the event, so the enabled state noted is the one at that very
    // moment, which a check made after the call could not tell.
    bool eventFilter(QObject* watched, QEvent* event) override {
        static const QStringList windows = {QStringLiteral("frmResults"), QStringLiteral("frmHelp"),
                                            QStringLiteral("frmAbout")};
        // The native window behind a widget gets show and hide events as well. The widget test
        // keeps those out, so that each change is noted once.
        if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) &&
            watched->isWidgetType() && windows.contains(watched->objectName())) {
            events << watched->objectName() +
                          (event->type() == QEvent::Show ? QStringLiteral(" shown, main ")
                                                         : QStringLiteral(" hidden, main ")) +
                          (mainWindow_.isEnabled() ? QStringLiteral("enabled")
                                                   : QStringLiteral("disabled"));
        }
        // False lets the event go on to its widget. The watch only looks.
        return false;
    }

private:
    // Only a reference, so the watch must be destroyed before the main window.
    QWidget& mainWindow_;
};

// A UTF-16 text as a QString, NULs included.
QString utf16(std::u16string_view text) {
    // The length is passed because without it the conversion would stop at the first NUL.
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// A test calls open to build the main window, then works it through selectFile, search and
// clickClose with mouse clicks, as a user would, and reads the outcome from the windows on screen.
// Two records are kept on the side: watch_ notes each showing and hiding, and resultsShown_ what
// the results box held at each message box. QtTest uses one object for all tests, so init must
// clear whatever an earlier test left behind.
class TestWindowsOverMainWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void searchCloseSearchAgain();
    void failedSearchLeavesNoOldResult();
    void emptyResult();
    void resultInWindows1252();
    void helpThenAbout();
    void closeWays_data();
    void closeWays();

private:
    // A failed check inside a helper leaves only that helper. The calling test goes on, though it
    // already counts as failed.
    void open();
    void selectFile(const QString& name);
    void search();
    void clickClose(const QString& window);
    [[nodiscard]] QString status() const;
    [[nodiscard]] vellicor::ResultsWindow* results() const;

    std::unique_ptr<QTemporaryDir> working_;
    // Every box gets its default button.
    vellicor::test::ScriptedMessageBoxes boxes_;
    // What the results box held while each box was open.
    QStringList resultsShown_;
    // Declared after boxes_, so it is destroyed before them.
    std::unique_ptr<MainMenu> window_;
    std::unique_ptr<VisibilityWatch> watch_;
};

void TestWindowsOverMainWindow::init() {
    working_ = std::make_unique<QTemporaryDir>();
    QVERIFY(working_->isValid());
    const QDir dir(working_->path());
    // The two lines differ in the spaces after the commas, which must not show in the result.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("panel.cfg")),
                      "[Window00]\r\ngauge00=Alpha!One, 1, 2\r\ngauge01=Beta!Two,3,4\r\n"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("other.cfg")), "gauge00=Gamma,5,6\r\n"));
    // A readable file without any gauge line, for the search that finds nothing.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("empty.cfg")), "[Window00]\r\nsize_mm=1,1\r\n"));
    // The length is given because the data holds NUL bytes. Without it the array would end after
    // "1", at 22 of its 36 bytes.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("latin.cfg")),
                      QByteArray("gauge00=Caf\xE9\x80\r\nNext\x93,1\0gauge01=a\0b,2", 36)));
    QVERIFY(QFile::copy(QStringLiteral(VELLICOR_DATA_DIR "/Help.ned"),
                        dir.filePath(QStringLiteral("Help.ned"))));
    boxes_.clear();
    resultsShown_.clear();
    // Called for each box, so resultsShown_ gets one entry per box. Before the first search there
    // may be no results window, and the entry is then an empty string.
    boxes_.onShow = [this](const MessageBoxRequest& /*request*/) {
        const auto* shown = vellicor::test::topLevelOf<vellicor::ResultsWindow>();
        resultsShown_.append(shown != nullptr ? vellicor::test::boxText(*shown, "txtResults")
                                              : QString());
    };
}

// The watch refers to the window, so it goes first. The directory goes last, once no window uses
// its files.
void TestWindowsOverMainWindow::cleanup() {
    watch_.reset();
    window_.reset();
    working_.reset();
}

void TestWindowsOverMainWindow::open() {
    // encodeName gives the path in the bytes the file system uses, so a temporary directory with
    // unusual letters in its name still opens.
    const std::filesystem::path root = QFile::encodeName(working_->path()).toStdString();
    std::vector<vellicor::DriveEntry> drives = {{root, "A"}};
    window_ = std::make_unique<MainMenu>(root, std::move(drives), boxes_);
    // Set up before any secondary window can appear, so the list of events is complete.
    watch_ = std::make_unique<VisibilityWatch>(*window_);
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    // Show all files, so that a search of other.cfg asks first.
    auto* filter = window_->findChild<QWidget*>(QStringLiteral("cboFileTypes"));
    QVERIFY(filter != nullptr);
    // The filter is moved by key presses so that the main window's own reaction to a change of
    // filter runs, as it would for a user.
    QTest::keyClick(filter, Qt::Key_Down);
    QTest::keyClick(filter, Qt::Key_Down);
}

void TestWindowsOverMainWindow::selectFile(const QString& name) {
    auto* list = window_->findChild<vellicor::FileList*>(QStringLiteral("File"));
    QVERIFY(list != nullptr);
    const QAbstractItemModel& model = *list->model();
    const QModelIndexList found =
        model.match(model.index(0, 0), Qt::DisplayRole, name, -1, Qt::MatchExactly);
    // Asking for all matches and requiring one catches both a missing file and a name listed
    // twice.
    QCOMPARE(found.size(), 1);
    // The row's rectangle is in viewport coordinates, so the click has to go to the viewport and
    // not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(found.first()).center());
    QVERIFY(list->selectionModel()->isSelected(found.first()));
}

void TestWindowsOverMainWindow::search() {
    auto* cmdSearch = window_->findChild<QPushButton*>(QStringLiteral("cmdSearch"));
    QVERIFY(cmdSearch != nullptr);
    // The tests look at the results straight after this call without waiting, so the search must
    // be finished when the click returns.
    QTest::mouseClick(cmdSearch, Qt::LeftButton);
}

void TestWindowsOverMainWindow::clickClose(const QString& window) {
    QWidget* shown = topLevel(window);
    QVERIFY(shown != nullptr && shown->isVisible());
    auto* cmdClose = shown->findChild<QPushButton*>(QStringLiteral("cmdClose"));
    QVERIFY(cmdClose != nullptr);
    QTest::mouseClick(cmdClose, Qt::LeftButton);
    // Hiding and enabling must be done by the time the click returns. Only the change of active
    // window is waited for, as the window system decides when that happens.
    QVERIFY(!shown->isVisible());
    QVERIFY(window_->isEnabled());
    QTRY_COMPARE(QApplication::activeWindow(), window_.get());
}

QString TestWindowsOverMainWindow::status() const {
    const auto* lblStatus = window_->findChild<QLabel*>(QStringLiteral("lblStatus"));
    // A missing label gives an empty string, so the comparison in the test fails instead of the
    // test crashing.
    return lblStatus != nullptr ? lblStatus->text() : QString();
}

// Null when there is no such window, so a test checks this before its first use of the result.
vellicor::ResultsWindow* TestWindowsOverMainWindow::results() const {
    return qobject_cast<vellicor::ResultsWindow*>(topLevel(QStringLiteral("frmResults")));
}

void TestWindowsOverMainWindow::searchCloseSearchAgain() {
    open();
    selectFile(QStringLiteral("panel.cfg"));
    search();
    QVERIFY(results() != nullptr);
    QVERIFY(results()->isVisible());
    QVERIFY(!window_->isEnabled());
    QCOMPARE(status(), QStringLiteral("Finished searching procedure!"));
    // Each name is shown with a space before it and its comma after it, and the numbers are
    // dropped: "Alpha!One, 1, 2" gives " Alpha!One,".
    QCOMPARE(vellicor::test::boxText(*results(), "txtResults"),
             QStringLiteral(" Alpha!One, Beta!Two,"));

    clickClose(QStringLiteral("frmResults"));
    QCOMPARE(status(), QStringLiteral("Ready..."));

    // The second search asks first (other.cfg is no panel.cfg); by then nothing of
    // the first result may be mixed with its own.
    selectFile(QStringLiteral("other.cfg"));
    search();
    // The count covers the whole test, so it also proves that the search of panel.cfg asked
    // nothing.
    QCOMPARE(boxes_.asked.size(), std::size_t{1});
    QVERIFY(results()->isVisible());
    QCOMPARE(vellicor::test::boxText(*results(), "txtResults"), QStringLiteral(" Gamma,"));
    QVERIFY(!window_->isEnabled());
    clickClose(QStringLiteral("frmResults"));
    QCOMPARE(status(), QStringLiteral("Ready..."));

    // Enabled at the moment of hiding means the main window is enabled first and the other window
    // hidden afterwards.
    QCOMPARE(watch_->events, (QStringList{
                                 QStringLiteral("frmResults shown, main disabled"),
                                 QStringLiteral("frmResults hidden, main enabled"),
                                 QStringLiteral("frmResults shown, main disabled"),
                                 QStringLiteral("frmResults hidden, main enabled"),
                             }));

    // The same window all along, only hidden and shown again.
    int resultsWindows = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        resultsWindows += qobject_cast<vellicor::ResultsWindow*>(widget) != nullptr ? 1 : 0;
    // A second window created by the second search would make this 2, even if the first one stayed
    // hidden.
    QCOMPARE(resultsWindows, 1);
}

// A search that fails after the box was emptied shows its message over an empty box
// and leaves the main window usable.
void TestWindowsOverMainWindow::failedSearchLeavesNoOldResult() {
    open();
    selectFile(QStringLiteral("panel.cfg"));
    search();
    clickClose(QStringLiteral("frmResults"));

    selectFile(QStringLiteral("other.cfg"));
    // Removed only after it was selected, so the list still offers the file and the search fails
    // on opening it.
    QVERIFY(QFile::remove(QDir(working_->path()).filePath(QStringLiteral("other.cfg"))));
    search();
    // At least two boxes: the question asked for a file that is no panel.cfg, then the message
    // about the failure.
    QVERIFY(boxes_.asked.size() >= 2);
    // The last box must have been shown over an emptied results box. If the box were emptied only
    // after a successful read, " Alpha!One, Beta!Two," would still be there.
    QCOMPARE(resultsShown_.back(), QString());
    QVERIFY(!results()->isVisible());
    QVERIFY(window_->isEnabled());
    QCOMPARE(status(), QStringLiteral("Ready..."));
}

void TestWindowsOverMainWindow::emptyResult() {
    open();
    selectFile(QStringLiteral("empty.cfg"));
    search();
    // Finding nothing is no failure: the window opens all the same, with an empty box.
    QVERIFY(results()->isVisible());
    QVERIFY(!window_->isEnabled());
    QCOMPARE(vellicor::test::boxText(*results(), "txtResults"), QString());
    clickClose(QStringLiteral("frmResults"));
    QCOMPARE(status(), QStringLiteral("Ready..."));
}

void TestWindowsOverMainWindow::resultInWindows1252() {
    open();
    selectFile(QStringLiteral("latin.cfg"));
    search();
    QVERIFY(results()->isVisible());
    // The name runs to the first comma, across the line break, which comes out as a single
    // newline. Byte E9 becomes é, 80 the euro sign and 93 an opening quotation mark, as in
    // Windows-1252. The NUL inside the second name is kept, so the expected text is a string view
    // that knows its own length.
    QCOMPARE(vellicor::test::boxText(*results(), "txtResults"),
             utf16(u" Caf\u00E9\u20AC\nNext\u201C, a\u0000b,"sv));
    clickClose(QStringLiteral("frmResults"));
}

void TestWindowsOverMainWindow::helpThenAbout() {
    open();
    auto* mnuHelp = window_->findChild<QAction*>(QStringLiteral("mnuHelp"));
    auto* mnuAbout = window_->findChild<QAction*>(QStringLiteral("mnuAbout"));
    QVERIFY(mnuHelp != nullptr && mnuAbout != nullptr);
    // The help window does not exist until it is first asked for.
    QVERIFY(topLevel(QStringLiteral("frmHelp")) == nullptr);
    const QString statusBefore = status();

    mnuHelp->trigger();
    auto* help = qobject_cast<vellicor::HelpWindow*>(topLevel(QStringLiteral("frmHelp")));
    QVERIFY(help != nullptr && help->isVisible());
    QVERIFY(!window_->isEnabled());
    // The text comes from the Help.ned that init copied into the directory, with its line ends
    // shown as plain newlines.
    QVERIFY(help->helpText().startsWith(QStringLiteral("VELLICOR HELP\n")));
    clickClose(QStringLiteral("frmHelp"));

    mnuAbout->trigger();
    QWidget* about = topLevel(QStringLiteral("frmAbout"));
    QVERIFY(about != nullptr && about->isVisible());
    QVERIFY(!help->isVisible());
    QVERIFY(!window_->isEnabled());
    clickClose(QStringLiteral("frmAbout"));

    mnuHelp->trigger();
    // The pointer from the first opening is used again, so this also shows that the menu reopens
    // the same window and does not build another.
    QVERIFY(help->isVisible());
    QVERIFY(!about->isVisible());
    clickClose(QStringLiteral("frmHelp"));

    QCOMPARE(watch_->events, (QStringList{
                                 QStringLiteral("frmHelp shown, main disabled"),
                                 QStringLiteral("frmHelp hidden, main enabled"),
                                 QStringLiteral("frmAbout shown, main disabled"),
                                 QStringLiteral("frmAbout hidden, main enabled"),
                                 QStringLiteral("frmHelp shown, main disabled"),
                                 QStringLiteral("frmHelp hidden, main enabled"),
                             }));
    // Closing help or about leaves the status line alone.
    QCOMPARE(status(), statusBefore);
}

// Two ways for each of three windows, six rows. Both pass by the Close button, which the other
// tests here click.
void TestWindowsOverMainWindow::closeWays_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("way");

    for (const QString& window :
         {QStringLiteral("frmResults"), QStringLiteral("frmHelp"), QStringLiteral("frmAbout")}) {
        for (const QString& way : {QStringLiteral("Escape"), QStringLiteral("close request")})
            QTest::newRow(qPrintable(window + QLatin1Char(' ') + way)) << window << way;
    }
}

void TestWindowsOverMainWindow::closeWays() {
    QFETCH(QString, window);
    QFETCH(QString, way);

    open();
    // The results open only through a search. The other two have a menu item, which is triggered
    // directly.
    if (window == QLatin1String("frmResults")) {
        selectFile(QStringLiteral("panel.cfg"));
        search();
    } else {
        const QString item = window == QLatin1String("frmHelp") ? QStringLiteral("mnuHelp")
                                                                : QStringLiteral("mnuAbout");
        window_->findChild<QAction*>(item)->trigger();
    }
    QWidget* shown = topLevel(window);
    QVERIFY(shown != nullptr && shown->isVisible());
    QVERIFY(!window_->isEnabled());
    // A window owned by the active main window counts as active too; wait for the
    // keyboard focus itself.
    QTRY_COMPARE(QApplication::activeWindow(), shown);

    if (way == QLatin1String("Escape"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
        QVERIFY(shown->windowHandle()->close());

    QVERIFY(!shown->isVisible());
    QVERIFY(window_->isEnabled());
    // The close request must stop at the secondary window and not take the main window with it.
    QVERIFY(window_->isVisible());
    // Only closing the results sets the status line. For the other two, helpThenAbout checks that
    // it stays as it was.
    if (window == QLatin1String("frmResults"))
        QCOMPARE(status(), QStringLiteral("Ready..."));
}

QTEST_MAIN(TestWindowsOverMainWindow)
#include "tst_windows_over_main_window.moc"
