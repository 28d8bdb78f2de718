// Every window at the usual 9-point application font and at 11 and 13 points: no
// text is cut by its control, the about notice stays clear of the torch, and the
// window lies on the screen, scaled down as little as it must where the screen is
// too small for it (run as tst_small_screen on such a screen).
// For a look at them: VELLICOR_SCREENSHOT_DIR=<absolute dir> ctest --preset dev -R tst_larger_fonts

#include "platform/drives.h"
#include "qt/main_window.h"
#include "qt/message_boxes.h"
#include "qt/native_path.h"
#include "qt/twips.h"
#include "support/fixture_files.h"
#include "support/scripted_message_boxes.h"
#include "support/top_level_windows.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <array>
#include <filesystem>
#include <memory>
#include <utility>

namespace fs = std::filesystem;
using vellicor::DriveEntry;
using vellicor::MainMenu;

namespace {

// Each label, button and frame caption of the window fits its control.
void verifyTextsFit(const QWidget& window) {
    // Hidden and empty labels have nothing to cut, and a wrapped label may be wider as one line
    // than its control without harm, so the one-line measure is not used on it.
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty() || label->wordWrap()) {
            continue;
        }
        const QFontMetrics metrics = label->fontMetrics();
        // Measured against contentsRect(), which leaves out the label's frame and margins, and in
        // the label's own font rather than the application's.
        QVERIFY2(metrics.horizontalAdvance(label->text()) <= label->contentsRect().width(),
                 qPrintable(label->text()));
        QVERIFY2(metrics.height() <= label->contentsRect().height(), qPrintable(label->text()));
    }
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || button->text().isEmpty()) {
            continue;
        }
        // The size hint counts the style's padding and border around the caption as well as the
        // text, so this asks for more than the bare text width.
        QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(button->text()));
        QVERIFY2(button->sizeHint().height() <= button->height(), qPrintable(button->text()));
    }
    for (const QGroupBox* frame : window.findChildren<QGroupBox*>()) {
        const QFontMetrics metrics = frame->fontMetrics();
        QVERIFY(metrics.horizontalAdvance(frame->title()) <= frame->width());
        // The caption stands above what the frame holds.
        for (const QWidget* inside : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Only direct children are looked at, because y() is relative to the parent: for a
            // deeper widget it would not be the distance from the top of the frame.
            QVERIFY2(metrics.height() <= inside->y(), qPrintable(inside->objectName()));
        }
    }
}

} // namespace

// The fixture directory is made once and shared by the rows, as they only need its files to be
// there. For each row openMainWindow() sets the application font and then builds the window, and
// cleanup() takes both back. fittingScale() checks the arithmetic alone, without a window;
// windows() and messageBoxes() check what that arithmetic and the font give on the real screen.
class TestLargerFonts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void fittingScale_data();
    void fittingScale();
    void windows_data();
    void windows();
    void messageBoxes_data();
    void messageBoxes();

private:
    void openMainWindow(int pointSize);
    void save(QWidget& window, const QString& name, int pointSize);

    QTemporaryDir fixture_;
    fs::path working_;
    // Taken once before a test changes the font. Each size is set on a copy of it, so one row's
    // size never builds on another's.
    QFont usualFont_;
    // Given to the main window; messageBoxes() opens its box through a real WidgetMessageBoxes of
    // its own.
    vellicor::test::ScriptedMessageBoxes boxes_;
    std::unique_ptr<MainMenu> main_;
};

void TestLargerFonts::initTestCase() {
    QVERIFY(fixture_.isValid());
    working_ = vellicor::fromNativeBytes(QFile::encodeName(fixture_.path()));
    // The "results" rows search the first file listed, which is this one.
    QVERIFY(vellicor::test::writeFile(working_ / "panel.cfg",
                                      vellicor::test::sample("c172.panel.cfg")));
    QVERIFY(vellicor::test::writeFile(working_ / "Help.ned",
                                      "Vellicor lists the gauges of a panel.cfg file.\r\n"
                                      "Select the file and press Search for gauges.\r\n"));
    usualFont_ = QApplication::font();

    // The screen the test is registered for, in Qt's pixels and the device pixels to
    // each: a platform that ignored its configuration would leave nothing to check.
    if (const QString expected = qEnvironmentVariable("VELLICOR_EXPECTED_SCREEN");
        !expected.isEmpty()) {
        const QScreen& screen = *QGuiApplication::primaryScreen();
        const QSize pixels = screen.geometry().size();
        // Compared as text of the form width x height @ ratio: a screen of 1280 by 1024 pixels
        // with one device pixel to each reads "1280x1024@1".
        QCOMPARE(QStringLiteral("%1x%2@%3")
                     .arg(pixels.width())
                     .arg(pixels.height())
                     .arg(screen.devicePixelRatio()),
                 expected);
    }
}

// The window is destroyed before the font is set back, so no open window has to react to the
// change.
void TestLargerFonts::cleanup() {
    main_.reset();
    QApplication::setFont(usualFont_);
}

// The font must be in place before the window is constructed, so that the controls are laid out
// for it from the start.
void TestLargerFonts::openMainWindow(int pointSize) {
    QFont font = usualFont_;
    font.setPointSize(pointSize);
    QApplication::setFont(font);
    main_ = std::make_unique<MainMenu>(working_, std::vector<DriveEntry>{{working_, "A"}}, boxes_);
    QVERIFY(vellicor::test::showActive(*main_));
}

// Does nothing unless the environment variable names a directory. The name tells the rows apart:
// the about window at 13 points becomes about-13pt.png.
void TestLargerFonts::save(QWidget& window, const QString& name, int pointSize) {
    if (const QString dir = qEnvironmentVariable("VELLICOR_SCREENSHOT_DIR"); !dir.isEmpty()) {
        QVERIFY(window.grab().save(QStringLiteral("%1/%2-%3pt.png").arg(dir, name).arg(pointSize)));
    }
}

// "largest" is the scale the font asks for and "scale" the one expected. The client size is in
// twips, 15 to a pixel at scale 1, while "around" (frame, title and menu bar) and "available" are
// in pixels.
void TestLargerFonts::fittingScale_data() {
    QTest::addColumn<double>("largest");
    QTest::addColumn<QSize>("clientTwips");
    QTest::addColumn<QSize>("around");
    QTest::addColumn<QSize>("available");
    QTest::addColumn<double>("scale");

    const QSize main(7215, 4455);
    // 7215 by 4455 twips are 481 by 297 pixels; with 8 and 60 around them that makes 489 by 357,
    // well inside 1280 by 1024, so the scale stays as asked.
    QTest::newRow("fits at the usual font")
        << 1.0 << main << QSize(8, 60) << QSize(1280, 1024) << 1.0;
    QTest::newRow("fits at a larger font")
        << 1.5 << main << QSize(8, 60) << QSize(1280, 1024) << 1.5;
    // 427 - 8 leaves 419 pixels, or 6285 twips, for a client 7215 wide: a scale of about 0.871.
    // The height has room to spare, so the width decides.
    QTest::newRow("too wide") << 1.0 << main << QSize(8, 60) << QSize(427, 800)
                              << (427 - 8) * 15 / 7215.0;
    // 1.5 would need about 722 pixels and only 692 are left, which gives about 1.439: still larger
    // than the usual font's scale, not a fall back to 1.
    QTest::newRow("too wide at a larger font")
        << 1.5 << main << QSize(8, 60) << QSize(700, 800) << (700 - 8) * 15 / 7215.0;
    // Here the height decides: 341 - 60 leaves 281 pixels where 297 are needed, a scale of about
    // 0.946.
    QTest::newRow("too high with the menu bar")
        << 1.0 << main << QSize(8, 60) << QSize(1280, 341) << (341 - 60) * 15 / 4455.0;
    // 1500 twips are 100 pixels, just what is available, so the limit itself still counts as
    // fitting.
    QTest::newRow("exactly fits") << 1.0 << QSize(1500, 1500) << QSize(0, 0) << QSize(100, 100)
                                  << 1.0;
    // Only 2 pixels are left across and fewer than none down, so the result is the lower bound of
    // 0.5 and not zero or a negative scale.
    QTest::newRow("no room at all, the smallest")
        << 1.0 << main << QSize(8, 60) << QSize(10, 10) << 0.5;
}

void TestLargerFonts::fittingScale() {
    QFETCH(double, largest);
    QFETCH(QSize, clientTwips);
    QFETCH(QSize, around);
    QFETCH(QSize, available);
    QFETCH(double, scale);
    const double fitting = vellicor::fittingScale(largest, clientTwips, around, available);
    QCOMPARE(fitting, scale);
    // At the lower bound the window may be larger than the screen. Above it the pixel sizes are
    // worked out again, since rounding twips to pixels must not push the window one pixel over the
    // edge.
    if (scale > 0.5) {
        QVERIFY(vellicor::twipsToPixels(clientTwips.width(), fitting) + around.width() <=
                available.width());
        QVERIFY(vellicor::twipsToPixels(clientTwips.height(), fitting) + around.height() <=
                available.height());
    }
}

void TestLargerFonts::windows_data() {
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("clientWidthTwips");
    // The client width of each window in twips at scale 1. With three font sizes this makes twelve
    // rows.
    const std::array<std::pair<const char*, int>, 4> windows = {
        {{"main", 7215}, {"results", 4590}, {"help", 5775}, {"about", 4665}}};
    for (const int pointSize : {9, 11, 13}) {
        for (const auto& [window, clientWidthTwips] : windows) {
            QTest::addRow("%s at %d pt", window, pointSize)
                << pointSize << QString::fromLatin1(window) << clientWidthTwips;
        }
    }
}

void TestLargerFonts::windows() {
    QFETCH(int, pointSize);
    QFETCH(QString, window);
    QFETCH(int, clientWidthTwips);
    openMainWindow(pointSize);
    QWidget* shown = main_.get();
    const auto trigger = [this](const char* action) {
        main_->findChild<QAction*>(QLatin1StringView(action))->trigger();
    };
    if (window == QLatin1StringView("results")) {
        auto* files = main_->findChild<QAbstractItemView*>(QStringLiteral("File"));
        // The search works on the selected file, so one has to be selected before the action is
        // triggered.
        files->setCurrentIndex(files->model()->index(0, 0));
        trigger("mnuSearch");
        shown = vellicor::test::topLevel(QStringLiteral("frmResults"));
    } else if (window == QLatin1StringView("help")) {
        trigger("mnuHelp");
        shown = vellicor::test::topLevel(QStringLiteral("frmHelp"));
    } else if (window == QLatin1StringView("about")) {
        trigger("mnuAbout");
        shown = vellicor::test::topLevel(QStringLiteral("frmAbout"));
    }
    QVERIFY(shown != nullptr && shown->isVisible());
    save(*shown, window, pointSize);
    verifyTextsFit(*shown);

    // The whole window, frame and title bar, lies in the screen's available area; it
    // has the font's scale unless that would not fit, and then it fills the screen.
    const QRect available = shown->screen()->availableGeometry();
    QVERIFY2(available.contains(shown->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(shown->frameGeometry().x())
                            .arg(shown->frameGeometry().y())
                            .arg(shown->frameGeometry().width())
                            .arg(shown->frameGeometry().height())));
    const int fullWidth = vellicor::twipsToPixels(clientWidthTwips, vellicor::fontScale());
    // Where the full width is not reached, the frame must take up nine tenths of the screen in at
    // least one direction. On a screen 427 wide that means 385 pixels: 3850 is not less than 3843,
    // while 384 would give 3840. Whole numbers keep the comparison exact.
    QVERIFY2(shown->width() == fullWidth ||
                 shown->frameGeometry().width() * 10 >= available.width() * 9 ||
                 shown->frameGeometry().height() * 10 >= available.height() * 9,
             qPrintable(QString::number(shown->width())));

    if (window == QLatin1StringView("about")) {
        const auto* notice = shown->findChild<QTextEdit*>(QStringLiteral("txtAbout"));
        const auto* picture = shown->findChild<QWidget*>(QStringLiteral("picLogo"));
        // The notice's text ends above the torch that overlaps the box's lower edge.
        const int textBottom = notice->y() + notice->contentsMargins().top() +
                               static_cast<int>(notice->document()->size().height());
        // Both y() values count from the same origin only as long as the notice and the picture
        // have the same parent widget.
        QVERIFY2(textBottom <= picture->y(), qPrintable(QString::number(textBottom)));
    }
}

void TestLargerFonts::messageBoxes_data() {
    QTest::addColumn<int>("pointSize");
    for (const int pointSize : {9, 11, 13}) {
        QTest::addRow("%d pt", pointSize) << pointSize;
    }
}

void TestLargerFonts::messageBoxes() {
    QFETCH(int, pointSize);
    openMainWindow(pointSize);
    // The longest of the boxes: the exit question.
    vellicor::WidgetMessageBoxes real;
    // Shows that the callback got as far as the button; without it a timer that never saw the box
    // would let the test pass.
    bool looked = false;
    // A timer the test owns: it looks at the box once the box is open.
    QTimer looker;
    // Started with 0 before show(), the timer fires in the event loop that the box runs while
    // show() waits. Once is enough, as one box opens.
    looker.setSingleShot(true);
    connect(&looker, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr);
        save(*box, QStringLiteral("exit-question"), pointSize);
        verifyTextsFit(*box);
        looked = true;
        // Closes the box, without which show() would not return.
        box->button(QMessageBox::No)->click();
    });
    looker.start(0);
    (void)real.show(main_.get(), {QMessageBox::Question, QStringLiteral("Exit warning"),
                                  QStringLiteral("Are you sure you want to exit from quillfen?"),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes});
    QVERIFY(looked);
}

QTEST_MAIN(TestLargerFonts)
#include "tst_larger_fonts.moc"
