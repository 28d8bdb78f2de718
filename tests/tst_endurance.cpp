// A thousand searches in a row through the real main window: open descriptors and
// resident memory must stay flat. The figures go to the test's output.
#include "platform/drives.h"
#include "qt/main_window.h"
#include "qt/message_boxes.h"
#include "qt/text_box.h"
#include "search/results_file.h"
#include "support/fixture_files.h"
#include "support/offscreen_notices.h"
#include "support/process_probe.h"
#include "support/scripted_message_boxes.h"
#include "support/top_level_windows.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

using vellicor::test::openDescriptors;
using vellicor::test::readFile;
using vellicor::test::residentKiB;

// Freed memory waits in AddressSanitizer's quarantine before it is reused, 256 MB of
// it by default, so resident memory grows there without any leak. A small quarantine
// keeps the figure meaningful; its size and the shadow memory widen the bound.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=8";
}
constexpr long residentGrowthBoundKiB = 48L * 1024;
#else
constexpr long residentGrowthBoundKiB = 16L * 1024;
#endif

} // namespace

class TestEndurance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { vellicor::test::OffscreenNoticeFilter::install(); }
    void cleanupTestCase() { vellicor::test::OffscreenNoticeFilter::remove(); }
    void thousandSearches();
};

void TestEndurance::thousandSearches() {
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const fs::path work = QFile::encodeName(directory.path()).toStdString();
    fs::copy_file(fs::path(VELLICOR_SAMPLES_DIR) / "c172.panel.cfg", work / "panel.cfg");
    const fs::path previous = fs::current_path();
    fs::current_path(work);

    vellicor::test::ScriptedMessageBoxes boxes;
    boxes.answer = [](const vellicor::MessageBoxRequest& /*request*/) {
        return QMessageBox::Ok;
    };
    vellicor::MainMenu window(work, {{"/", "/"}}, boxes);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    auto& files = *window.findChild<QListView*>(QStringLiteral("File"));
    QCOMPARE(files.model()->rowCount(), 1);
    QTest::mouseClick(files.viewport(), Qt::LeftButton, {},
                      files.visualRect(files.model()->index(0, 0)).center());
    auto& cmdSearch = *window.findChild<QPushButton*>(QStringLiteral("cmdSearch"));
    const auto& lblStatus = *window.findChild<QLabel*>(QStringLiteral("lblStatus"));

    constexpr int searches = 1000;
    constexpr int warmUp = 10;
    QString firstResults;
    int descriptorsAfterWarmUp = 0;
    long residentAfterWarmUp = 0;
    for (int search = 1; search <= searches; ++search) {
        QTest::mouseClick(&cmdSearch, Qt::LeftButton);
        QCOMPARE(lblStatus.text(), QStringLiteral("Finished searching procedure!"));
        auto* results =
            qobject_cast<QDialog*>(vellicor::test::topLevel(QStringLiteral("frmResults")));
        QVERIFY(results != nullptr && results->isVisible());
        const QString shown =
            results->findChild<QPlainTextEdit*>(QStringLiteral("txtResults"))->toPlainText();
        if (search == 1) {
            QVERIFY(!shown.isEmpty());
            firstResults = shown;
        } else {
            QCOMPARE(shown, firstResults);
        }
        QTest::mouseClick(results->findChild<QPushButton*>(QStringLiteral("cmdClose")),
                          Qt::LeftButton);
        QVERIFY(window.isEnabled());
        QCOMPARE(lblStatus.text(), QStringLiteral("Ready..."));
        // Between a user's clicks the event loop runs and drains what the clicks posted.
        QCoreApplication::processEvents();

        if (search == warmUp) {
            descriptorsAfterWarmUp = openDescriptors();
            residentAfterWarmUp = residentKiB();
        }
        if (search == warmUp || search % 250 == 0) {
            qInfo("after %4d searches: %d open descriptors, %ld KiB resident", search,
                  openDescriptors(), residentKiB());
        }
    }
    QVERIFY(boxes.texts().isEmpty());

    const int descriptors = openDescriptors();
    const long growth = residentKiB() - residentAfterWarmUp;
    qInfo("from search %d to %d: descriptors %d -> %d, resident memory grew by %ld KiB "
          "(bound %ld KiB)",
          warmUp, searches, descriptorsAfterWarmUp, descriptors, growth, residentGrowthBoundKiB);
    QCOMPARE(descriptors, descriptorsAfterWarmUp);
    QVERIFY2(growth < residentGrowthBoundKiB, qPrintable(QString::number(growth)));

    // Each search replaced the record as a whole and left nothing else behind.
    QCOMPARE(std::distance(fs::directory_iterator(work), fs::directory_iterator()), 2);
    const std::string record = readFile(work / vellicor::resultsFileName);
    QVERIFY(record.size() >= 4);
    QCOMPARE(record, vellicor::resultsRecord(std::string_view(record).substr(4)));
    QCOMPARE(vellicor::textBoxText(std::string_view(record).substr(4)), firstResults);
    fs::current_path(previous);
}

QTEST_MAIN(TestEndurance)
#include "tst_endurance.moc"
