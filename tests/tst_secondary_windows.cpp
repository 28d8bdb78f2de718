// The rule the results, help and about windows share, driven with a plain widget
// standing in for the main window.
#include "qt/about_window.h"
#include "qt/help_window.h"
#include "qt/results_window.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>

using vellicor::AboutWindow;
using vellicor::HelpWindow;
using vellicor::ResultsWindow;
using vellicor::SecondaryWindow;

namespace {

// Places and sizes are given in twips, 15 to the pixel.
QRect twips(int left, int top, int width, int height) {
    // Integer division drops any fraction, but the sizes and places in the tables below are
    // multiples of 15, so they convert exactly: 4590 by 3690 twips becomes 306 by 246 pixels.
    return {left / 15, top / 15, width / 15, height / 15};
}

// The text is taken by value, so the caller's caption keeps its marks. The ampersand marks the
// access key and is not drawn, so "&Close" has to be measured as "Close".
QString withoutAccessKey(QString text) {
    return text.remove(QLatin1Char('&'));
}

} // namespace

// QtTest calls init before and cleanup after every data row, so each row starts with a new,
// enabled main window. A test gets its window from create and holds it in a local pointer, which
// destroys it before cleanup takes away the main window it was built on. Showing the window must
// disable the main window, and closing it must undo that. The tests read this from the main
// window, the status label and the closed signal.
class TestSecondaryWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void window_data();
    void window();
    void controls_data();
    void controls();
    void closeWays_data();
    void closeWays();
    void closeRequestWhileHiddenChangesNothing();
    void childOfDisabledWindowCannotBeClicked();
    void placement_data();
    void placement();

private:
    std::unique_ptr<SecondaryWindow> create(const QString& name);

    // New for every row. Only its path is used, as an argument of the help window, and no test
    // here puts a file in it.
    std::unique_ptr<QTemporaryDir> workingDirectory_;
    std::unique_ptr<QWidget> mainWindow_;
    // This label and the button below belong to the main window as Qt children, so both pointers
    // are good only between init and cleanup.
    QLabel* status_ = nullptr;
    QPushButton* mainButton_ = nullptr;
};

// A failed check leaves init at once, and QtTest then skips the test function for that row, so the
// tests need not check the main window again.
void TestSecondaryWindows::init() {
    workingDirectory_ = std::make_unique<QTemporaryDir>();
    QVERIFY(workingDirectory_->isValid());
    mainWindow_ = std::make_unique<QWidget>();
    mainWindow_->setWindowTitle(QStringLiteral("Vellicor"));
    auto* layout = new QVBoxLayout(mainWindow_.get());
    mainButton_ = new QPushButton(QStringLiteral("&Search for gauges"), mainWindow_.get());
    // The text differs from the "Ready..." that closing the results asks for, so a status change
    // can be told from no change.
    status_ = new QLabel(QStringLiteral("Finished searching procedure!"), mainWindow_.get());
    layout->addWidget(mainButton_);
    layout->addWidget(status_);
    mainWindow_->setGeometry(40, 30, 481, 297);
    mainWindow_->show();
    // show only asks the window system for the window. The tests need it really on screen, with a
    // native handle, before another window is placed over it or owned by it.
    QVERIFY(QTest::qWaitForWindowExposed(mainWindow_.get()));
}

// Runs after a failed test too. Deleting the main window deletes the label and button with it.
void TestSecondaryWindows::cleanup() {
    mainWindow_.reset();
    workingDirectory_.reset();
}

// Builds the window hidden, on the current main window, so init must have run. A name that is
// neither of the first two gives the about window. The objectName check in window() would show up
// a mistyped name.
std::unique_ptr<SecondaryWindow> TestSecondaryWindows::create(const QString& name) {
    if (name == QLatin1String("frmResults")) {
        auto results = std::make_unique<ResultsWindow>(*mainWindow_);
        // Only the results window is wired to the status label, which is why closeWays expects the
        // text to stay as it was for the other two. Qt drops the connection when either end is
        // destroyed.
        connect(results.get(), &ResultsWindow::statusRequested, status_, &QLabel::setText);
        return results;
    }
    if (name == QLatin1String("frmHelp"))
        return std::make_unique<HelpWindow>(*mainWindow_, workingDirectory_->path());
    return std::make_unique<AboutWindow>(*mainWindow_);
}

// Only the size of each rectangle is used, so left and top are zero. The help window, for one,
// comes to 385 by 269 pixels.
void TestSecondaryWindows::window_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("clientSize");

    QTest::newRow("results") << QStringLiteral("frmResults") << QStringLiteral("Search Results")
                             << twips(0, 0, 4590, 3690).size();
    QTest::newRow("help") << QStringLiteral("frmHelp") << QStringLiteral("Help")
                          << twips(0, 0, 5775, 4035).size();
    QTest::newRow("about") << QStringLiteral("frmAbout") << QStringLiteral("Quillfen")
                           << twips(0, 0, 4665, 3690).size();
}

void TestSecondaryWindows::window() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QSize, clientSize);

    const auto window = create(name);
    QCOMPARE(window->objectName(), name);
    QCOMPARE(window->windowTitle(), caption);
    // Building a window must not show it. Only showOverMainWindow does that, together with
    // disabling the main window.
    QVERIFY(!window->isVisible());
    // Not a Qt child of the main window, so disabling that leaves this one usable.
    QVERIFY(window->parentWidget() == nullptr);

    // Fixed border: the client area cannot be resized.
    QCOMPARE(window->size(), clientSize);
    // With the minimum and maximum both equal to the size, neither the user nor a layout can
    // change it.
    QCOMPARE(window->minimumSize(), clientSize);
    QCOMPARE(window->maximumSize(), clientSize);

    const Qt::WindowFlags flags = window->windowFlags();
    // The window type is a number within the flag bits and shares a bit with other types, so it is
    // masked out and compared whole instead of being tested as a flag.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    // This hint turns off the platform's default title bar buttons. Only then do the flags tested
    // below decide what the bar holds, which is a title and no buttons.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));

    // Owned by the main window: kept in front of it and out of the task bar.
    window->showOverMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // A widget has no native window until it is first shown or created, so the owner can be
    // checked only after showOverMainWindow.
    QVERIFY(window->windowHandle() != nullptr);
    QCOMPARE(window->windowHandle()->transientParent(), mainWindow_->windowHandle());
    QVERIFY(window->close());
}

// Each place is relative to the control's Qt parent, not always to the window. The results box at
// 120, 240 twips therefore lies 8 pixels across and 16 down inside its frame.
void TestSecondaryWindows::controls_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("toolTip");

    const QString results = QStringLiteral("frmResults");
    const QString resultsTip =
        QStringLiteral("Here you see which gauges were found in the searched file.");
    QTest::newRow("results frame")
        << results << QStringLiteral("frameResults") << results << twips(240, 0, 4095, 3015)
        << QStringLiteral("Found these gauges:") << resultsTip;
    QTest::newRow("results box") << results << QStringLiteral("txtResults")
                                 << QStringLiteral("frameResults") << twips(120, 240, 3855, 2655)
                                 << QString() << resultsTip;
    // This caption has no access key, unlike the other two Close buttons, so closeWays_data has no
    // Alt+C row for the results.
    QTest::newRow("results close")
        << results << QStringLiteral("cmdClose") << results << twips(1440, 3120, 1455, 495)
        << QStringLiteral("Close") << QStringLiteral("Click here to close this dialog box.");

    const QString help = QStringLiteral("frmHelp");
    QTest::newRow("help box") << help << QStringLiteral("txtHelp") << help
                              << twips(0, 120, 5775, 3135) << QString() << QString();
    QTest::newRow("help close") << help << QStringLiteral("cmdClose") << help
                                << twips(1920, 3480, 1575, 375) << QStringLiteral("&Close")
                                << QStringLiteral("Click here to close the help window.");

    const QString about = QStringLiteral("frmAbout");
    QTest::newRow("about frame") << about << QStringLiteral("Frame1") << about
                                 << twips(0, 120, 4575, 2895) << QStringLiteral("About Vellicor")
                                 << QString();
    // The notice and the picture lie inside the frame's rectangle but are children of the window,
    // so their places count from the window's corner. The frame starts 8 pixels down and the
    // notice 32.
    QTest::newRow("about notice") << about << QStringLiteral("txtAbout") << about
                                  << twips(120, 480, 4335, 2175) << QString() << QString();
    QTest::newRow("about picture") << about << QStringLiteral("picLogo") << about
                                   << twips(1920, 2160, 555, 615) << QString() << QString();
    QTest::newRow("about close") << about << QStringLiteral("cmdClose") << about
                                 << twips(1680, 3120, 1215, 495) << QStringLiteral("&Close")
                                 << QString();
}

void TestSecondaryWindows::controls() {
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, parent);
    QFETCH(QRect, place);
    QFETCH(QString, caption);
    QFETCH(QString, toolTip);

    // The window is never shown here, so the geometry compared is the one its construction gave
    // the controls.
    const auto secondary = create(window);
    // The search goes through all levels, so it also finds the results box inside its frame. The
    // parent check that follows pins the level down.
    const auto* widget = secondary->findChild<QWidget*>(control);
    QVERIFY2(widget != nullptr, qPrintable(control));
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->geometry(), place);
    QCOMPARE(widget->toolTip(), toolTip);

    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        QCOMPARE(button->text(), caption);
        // The caption shows whole, with room for the button's own margins.
        const int textWidth = button->fontMetrics().horizontalAdvance(withoutAccessKey(caption));
        // Twelve pixels are kept for both sides together. The about window's button is 1215 / 15 =
        // 81 pixels wide, so its text may take at most 69 in the font in use.
        QVERIFY(textWidth + 12 <= button->width());
        // The tightest case is the help window's button: 375 / 15 = 25 pixels high, which leaves
        // 21 for the font.
        QVERIFY(button->fontMetrics().height() + 4 <= button->height());
    } else if (const auto* frame = qobject_cast<const QGroupBox*>(widget)) {
        QCOMPARE(frame->title(), caption);
        QVERIFY(frame->fontMetrics().horizontalAdvance(caption) <= frame->width());
    } else {
        // Text boxes and pictures have no caption to compare, so a row that gives one for them is
        // a mistake in the table.
        QVERIFY(caption.isEmpty());
    }
}

// Three windows times six ways give 18 rows, and the two Alt+C rows make 20.
void TestSecondaryWindows::closeWays_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("way");

    const QStringList ways = {
        QStringLiteral("click Close"),   QStringLiteral("space on Close"),
        QStringLiteral("Enter"),         QStringLiteral("Escape"),
        QStringLiteral("close request"), QStringLiteral("widget close"),
    };
    for (const QString& name :
         {QStringLiteral("frmResults"), QStringLiteral("frmHelp"), QStringLiteral("frmAbout")}) {
        for (const QString& way : ways)
            QTest::newRow(qPrintable(name + QLatin1Char(' ') + way)) << name << way;
    }
    QTest::newRow("frmHelp Alt+C") << QStringLiteral("frmHelp") << QStringLiteral("Alt+C");
    QTest::newRow("frmAbout Alt+C") << QStringLiteral("frmAbout") << QStringLiteral("Alt+C");
}

// Every way out of a secondary window does exactly what Close does: the main window is
// enabled again and comes to the front, never left disabled behind a hidden window.
void TestSecondaryWindows::closeWays() {
    QFETCH(QString, name);
    QFETCH(QString, way);

    const auto window = create(name);
    auto* cmdClose = window->findChild<QPushButton*>(QStringLiteral("cmdClose"));
    QVERIFY(cmdClose != nullptr);

    // The spy lives across both openings, so its count adds up: one after the first closing, two
    // after the second.
    QSignalSpy closed(window.get(), &SecondaryWindow::closed);
    // Twice: the window is only hidden, and the rule holds at every opening.
    for (int opening = 1; opening <= 2; ++opening) {
        // Closing the results leaves "Ready..." behind. Without this reset the second opening
        // would pass even if it asked for no status at all.
        status_->setText(QStringLiteral("Finished searching procedure!"));
        window->showOverMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // A window owned by the active main window counts as active too; wait for the
        // keyboard focus itself.
        QTRY_COMPARE(QApplication::activeWindow(), window.get());
        QVERIFY(!mainWindow_->isEnabled());
        QVERIFY(window->isVisible());
        QVERIFY(window->isEnabled());
        QVERIFY(cmdClose->isEnabled());

        if (way == QLatin1String("click Close")) {
            QTest::mouseClick(cmdClose, Qt::LeftButton);
        } else if (way == QLatin1String("space on Close")) {
            cmdClose->setFocus();
            QTest::keyClick(cmdClose, Qt::Key_Space);
        } else if (way == QLatin1String("Enter")) {
            // Enter goes to the widget that has the focus, not to the Close button, so the row
            // passes only if the window itself turns the key into a close.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else if (way == QLatin1String("Escape")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else if (way == QLatin1String("Alt+C")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
        } else if (way == QLatin1String("close request")) {
            // The window manager's request (Alt+F4), delivered as the platform delivers it.
            QVERIFY(window->windowHandle()->close());
        } else {
            // This is the direct call on the widget, where the row before goes through the native
            // window. Both must end in the same state.
            QVERIFY(window->close());
        }

        // An access key clicks its button a moment later, as a mouse press would.
        QTRY_VERIFY2(!window->isVisible(), "still visible");
        // No waiting here: once the window is hidden, the main window must already be enabled.
        // Which window is active depends on the window system, so the next check retries.
        QVERIFY2(mainWindow_->isEnabled(), "main window left disabled");
        QTRY_COMPARE(QApplication::activeWindow(), mainWindow_.get());
        const QString expectedStatus = name == QLatin1String("frmResults")
                                           ? QStringLiteral("Ready...")
                                           : QStringLiteral("Finished searching procedure!");
        QCOMPARE(status_->text(), expectedStatus);
        // Exactly one signal for each closing. A close that ran its work twice would give 2 after
        // the first opening.
        QCOMPARE(closed.count(), opening);
    }
}

// A hidden window may get a close call while another one keeps the main window disabled. Enabling
// the main window then would break the rule for the window still open.
void TestSecondaryWindows::closeRequestWhileHiddenChangesNothing() {
    for (const QString& name :
         {QStringLiteral("frmResults"), QStringLiteral("frmHelp"), QStringLiteral("frmAbout")}) {
        const auto window = create(name);
        QSignalSpy closed(window.get(), &SecondaryWindow::closed);
        // Disabled by hand, in place of another open window, because the one under test is never
        // shown.
        mainWindow_->setEnabled(false);
        window->close();
        QCOMPARE(closed.count(), 0);
        QVERIFY2(!mainWindow_->isEnabled(), qPrintable(name));
        QCOMPARE(status_->text(), QStringLiteral("Finished searching procedure!"));
        QVERIFY(!window->isVisible());
        // The three windows share one main window within this test, so it is put back for the next
        // one.
        mainWindow_->setEnabled(true);
    }
}

// The click in closeWays is only worth something if a click reaches nothing inside a
// disabled window; a secondary window made a Qt child of the main window would fail.
void TestSecondaryWindows::childOfDisabledWindowCannotBeClicked() {
    QSignalSpy clicked(mainButton_, &QPushButton::clicked);
    mainWindow_->setEnabled(false);
    QTest::mouseClick(mainButton_, Qt::LeftButton);
    QCOMPARE(clicked.count(), 0);
    mainWindow_->setEnabled(true);
    // The counterpart to the click above: the same click does arrive once the window is enabled,
    // so the zero was due to the disabled state and not to a click that missed.
    QTest::mouseClick(mainButton_, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

void TestSecondaryWindows::placement_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("onScreenCentre");

    QTest::newRow("results on the main window") << QStringLiteral("frmResults") << false;
    QTest::newRow("help on the main window") << QStringLiteral("frmHelp") << false;
    QTest::newRow("about on the screen") << QStringLiteral("frmAbout") << true;
}

void TestSecondaryWindows::placement() {
    QFETCH(QString, name);
    QFETCH(bool, onScreenCentre);

    const auto window = create(name);
    // The available area leaves out task bars and docks, so a window centred in it is not partly
    // covered by them.
    const QRect screen = mainWindow_->screen()->availableGeometry();
    // Twice, with the main window moved in between: placed at every opening.
    for (const QPoint& mainPosition : {QPoint(20, 40), QPoint(260, 200)}) {
        mainWindow_->move(mainPosition);
        window->showOverMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QPoint expected =
            onScreenCentre ? screen.center() : mainWindow_->frameGeometry().center();
        // Both centres include the window frame. Comparing client areas would add the height of
        // the title bar to the offset.
        const QPoint offset = window->frameGeometry().center() - expected;
        // Centres of whole-pixel rectangles are rounded, so a little slack is needed. The two
        // distances are added: off by 1,1 passes, off by 2,1 does not.
        QVERIFY2(offset.manhattanLength() <= 2,
                 qPrintable(QStringLiteral("off by %1,%2").arg(offset.x()).arg(offset.y())));
        QVERIFY(screen.contains(window->frameGeometry()));
        // Closing enables the main window again and makes the next round a real new opening, which
        // has to work out its place afresh.
        QVERIFY(window->close());
    }
}

QTEST_MAIN(TestSecondaryWindows)
#include "tst_secondary_windows.moc"
