// Every window at the usual 9-point application font and at 11 and 13 points: no
// text is cut by its control, and the about notice stays clear of the torch.
// For a look at them: VELLICOR_SCREENSHOT_DIR=<absolute dir> ctest --preset dev -R tst_larger_fonts

#include "platform/drives.h"
#include "platform/native_path.h"
#include "qt/main_window.h"
#include "qt/message_boxes.h"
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
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using vellicor::DriveEntry;
using vellicor::MainMenu;

namespace {

// Each label, button and frame caption of the window fits its control.
void verifyTextsFit(const QWidget& window) {
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty() || label->wordWrap()) {
            continue;
        }
        const QFontMetrics metrics = label->fontMetrics();
        QVERIFY2(metrics.horizontalAdvance(label->text()) <= label->contentsRect().width(),
                 qPrintable(label->text()));
        QVERIFY2(metrics.height() <= label->contentsRect().height(), qPrintable(label->text()));
    }
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || button->text().isEmpty()) {
            continue;
        }
        QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(button->text()));
        QVERIFY2(button->sizeHint().height() <= button->height(), qPrintable(button->text()));
    }
    for (const QGroupBox* frame : window.findChildren<QGroupBox*>()) {
        const QFontMetrics metrics = frame->fontMetrics();
        QVERIFY(metrics.horizontalAdvance(frame->title()) <= frame->width());
        // The caption stands above what the frame holds.
        for (const QWidget* inside : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            QVERIFY2(metrics.height() <= inside->y(), qPrintable(inside->objectName()));
        }
    }
}

} // namespace

class TestLargerFonts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void windows_data();
    void windows();
    void messageBoxes_data();
    void messageBoxes();

private:
    void openMainWindow(int pointSize);
    void save(QWidget& window, const QString& name, int pointSize);

    QTemporaryDir fixture_;
    fs::path working_;
    QFont usualFont_;
    vellicor::test::ScriptedMessageBoxes boxes_;
    std::unique_ptr<MainMenu> main_;
};

void TestLargerFonts::initTestCase() {
    QVERIFY(fixture_.isValid());
    working_ = vellicor::fromNativeBytes(QFile::encodeName(fixture_.path()));
    QVERIFY(vellicor::test::writeFile(working_ / "panel.cfg",
                                      vellicor::test::sample("c172.panel.cfg")));
    QVERIFY(vellicor::test::writeFile(working_ / "Help.ned",
                                      "Vellicor lists the gauges of a panel.cfg file.\r\n"
                                      "Select the file and press Search for gauges.\r\n"));
    usualFont_ = QApplication::font();
}

void TestLargerFonts::cleanup() {
    main_.reset();
    QApplication::setFont(usualFont_);
}

void TestLargerFonts::openMainWindow(int pointSize) {
    QFont font = usualFont_;
    font.setPointSize(pointSize);
    QApplication::setFont(font);
    main_ = std::make_unique<MainMenu>(working_, std::vector<DriveEntry>{{working_, "A"}}, boxes_);
    QVERIFY(vellicor::test::showActive(*main_));
}

void TestLargerFonts::save(QWidget& window, const QString& name, int pointSize) {
    if (const QString dir = qEnvironmentVariable("VELLICOR_SCREENSHOT_DIR"); !dir.isEmpty()) {
        QVERIFY(window.grab().save(QStringLiteral("%1/%2-%3pt.png").arg(dir, name).arg(pointSize)));
    }
}

void TestLargerFonts::windows_data() {
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QString>("window");
    for (const int pointSize : {9, 11, 13}) {
        for (const char* window : {"main", "results", "help", "about"}) {
            QTest::addRow("%s at %d pt", window, pointSize)
                << pointSize << QString::fromLatin1(window);
        }
    }
}

void TestLargerFonts::windows() {
    QFETCH(int, pointSize);
    QFETCH(QString, window);
    openMainWindow(pointSize);
    QWidget* shown = main_.get();
    const auto trigger = [this](const char* action) {
        main_->findChild<QAction*>(QLatin1StringView(action))->trigger();
    };
    if (window == QLatin1StringView("results")) {
        auto* files = main_->findChild<QAbstractItemView*>(QStringLiteral("File"));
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

    if (window == QLatin1StringView("about")) {
        const auto* notice = shown->findChild<QTextEdit*>(QStringLiteral("txtAbout"));
        const auto* picture = shown->findChild<QWidget*>(QStringLiteral("picLogo"));
        // The notice's text ends above the torch that overlaps the box's lower edge.
        const int textBottom = notice->y() + notice->contentsMargins().top() +
                               static_cast<int>(notice->document()->size().height());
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
    bool looked = false;
    // A timer the test owns: it looks at the box once the box is open.
    QTimer looker;
    looker.setSingleShot(true);
    connect(&looker, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr);
        save(*box, QStringLiteral("exit-question"), pointSize);
        verifyTextsFit(*box);
        looked = true;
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
