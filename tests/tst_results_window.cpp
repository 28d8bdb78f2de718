/*
 * Drives the results window as a user would: it sets a result given as raw bytes, opens the window
 * over a main window, and compares what the text box shows, how it wraps and scrolls, and what
 * closing does. init() builds both windows anew for each test and finds the box and the button by
 * object name; open() and clickClose() then move between shown and hidden. Line counts and scroll
 * ranges are read only after open(), since they depend on the width at which the box is laid out.
 */
#include "qt/results_window.h"
#include "support/top_level_windows.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

using vellicor::ResultsWindow;

Q_DECLARE_METATYPE(std::string)

using namespace std::string_view_literals;

namespace {

// A UTF-16 text as a QString, NULs included: utf16(u"a\u0000b"sv).
QString utf16(std::u16string_view text) {
    // The size is passed on because fromUtf16() would otherwise stop at the first NUL.
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Each name follows a space, so the text has a place to wrap every 19 to 21 characters while i
// stays below 1,000.
std::string manyGauges(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " Cessna172!Gauge_" + std::to_string(i) + ",";
    return text;
}

} // namespace

class TestResultsWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void shownText_data();
    void shownText();
    void crLfIsOneLineBreak();
    void longResultWrapsAndScrolls();
    void longNameWithoutSpacesWraps();
    void longRunsWrapAnywhere_data();
    void longRunsWrapAnywhere();
    void textCanBeCopiedButNotChanged();
    void keepsTextWhileHidden();
    void newTextReplacesOld();
    void emptyResultThenClose();

private:
    void open();
    void clickClose();

    std::unique_ptr<QWidget> mainWindow_;
    std::unique_ptr<ResultsWindow> window_;
    QStringList statusTexts_;
    QPlainTextEdit* txtResults_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
};

// The main window has to be on the screen first, because the results window is opened over it. The
// collected status texts are cleared here since the test object outlives the single test.
void TestResultsWindow::init() {
    mainWindow_ = std::make_unique<QWidget>();
    mainWindow_->resize(481, 297);
    mainWindow_->show();
    QVERIFY(QTest::qWaitForWindowExposed(mainWindow_.get()));
    statusTexts_.clear();
    window_ = std::make_unique<ResultsWindow>(*mainWindow_);
    connect(window_.get(), &ResultsWindow::statusRequested, this,
            [this](const QString& text) { statusTexts_.append(text); });
    // Both pointers belong to window_ and are valid only until cleanup() destroys it.
    txtResults_ = window_->findChild<QPlainTextEdit*>(QStringLiteral("txtResults"));
    cmdClose_ = window_->findChild<QPushButton*>(QStringLiteral("cmdClose"));
    QVERIFY(txtResults_ != nullptr);
    QVERIFY(cmdClose_ != nullptr);
}

void TestResultsWindow::cleanup() {
    // The results window goes first, as it was built on a reference to the main window.
    window_.reset();
    mainWindow_.reset();
}

void TestResultsWindow::open() {
    window_->showOverMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

// Needs the window open. Closing has to hide it and also enable the main window again, which is
// disabled while the results are shown.
void TestResultsWindow::clickClose() {
    QTest::mouseClick(cmdClose_, Qt::LeftButton);
    QVERIFY(!window_->isVisible());
    QVERIFY(mainWindow_->isEnabled());
}

void TestResultsWindow::shownText_data() {
    QTest::addColumn<std::string>("resultText");
    QTest::addColumn<QString>("shown");

    QTest::newRow("empty") << std::string() << QString();
    QTest::newRow("names unchanged")
        << std::string(" abc, de f, ,") << QStringLiteral(" abc, de f, ,");
    // 0xE9 keeps its number as U+00E9, but 0x80, 0x93 and 0x94 become U+20AC, U+201C and U+201D; a
    // Latin-1 conversion would turn those three into control characters.
    QTest::newRow("Windows-1252 above 0x7F")
        << std::string(" Caf\xE9_\x80_\x93\x94, \xC4\xD6\xDC\xDF,")
        << utf16(u" Caf\u00E9_\u20AC_\u201C\u201D, \u00C4\u00D6\u00DC\u00DF,"sv);
    // Windows-1252 assigns no character to these five bytes, so each is expected as the code point
    // of the same number instead of a replacement character.
    QTest::newRow("undefined bytes kept")
        << std::string(" a\x81\x8D\x8F\x90\x9D,") << utf16(u" a\u0081\u008D\u008F\u0090\u009D,"sv);
    // The length 11 counts the NUL, so the text reaches the window whole.
    QTest::newRow("NUL does not cut the text")
        << std::string(" ab\0cd, ef,", 11) << utf16(u" ab\u0000cd, ef,"sv);
    QTest::newRow("CR LF as a line break")
        << std::string(" abc\r\ngauge01=xyz,") << QStringLiteral(" abc\ngauge01=xyz,");
    QTest::newRow("two CR LF in a row")
        << std::string(" a\r\n\r\nb,") << QStringLiteral(" a\n\nb,");
}

void TestResultsWindow::shownText() {
    QFETCH(std::string, resultText);
    QFETCH(QString, shown);

    window_->setResultsText(resultText);
    open();
    QCOMPARE(vellicor::test::boxText(*window_, "txtResults"), shown);
    QCOMPARE(txtResults_->toPlainText(), shown);
}

// A document would make CR and LF two paragraphs, one of them an empty line.
void TestResultsWindow::crLfIsOneLineBreak() {
    window_->setResultsText(" abc\r\ngauge01=xyz,");
    open();
    QTextDocument* document = txtResults_->document();
    // Two blocks mean one break; CR and LF taken separately would give three.
    QCOMPARE(document->blockCount(), 2);
    QCOMPARE(document->firstBlock().text(), QStringLiteral(" abc"));
    QCOMPARE(document->lastBlock().text(), QStringLiteral("gauge01=xyz,"));
}

void TestResultsWindow::longResultWrapsAndScrolls() {
    // 200 names make 10 × 19 + 90 × 20 + 100 × 21 = 4,090 characters without a line break.
    const std::string text = manyGauges(200);
    window_->setResultsText(text);
    open();

    // One line of its own, wrapped by the box into many.
    QTextDocument* document = txtResults_->document();
    QCOMPARE(document->blockCount(), 1);
    // A block is one paragraph of the document, while its layout counts the lines seen on the
    // screen.
    QVERIFY(document->firstBlock().layout()->lineCount() > 20);
    QVERIFY(!txtResults_->horizontalScrollBar()->isVisible());

    QScrollBar* scrollBar = txtResults_->verticalScrollBar();
    QVERIFY(scrollBar->isVisible());
    QVERIFY(scrollBar->maximum() > 0);
    // A new result opens at its beginning, not at its end.
    QCOMPARE(scrollBar->value(), 0);
    // The end of the text can be scrolled into view, and the start again.
    txtResults_->setFocus();
    QTest::keyClick(txtResults_, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(scrollBar->value() > 0);
    // A moved scroll bar alone would not show that the end is reached; the cursor, now behind the
    // last character, must lie in the visible area.
    QVERIFY(txtResults_->viewport()->rect().contains(txtResults_->cursorRect()));
    QTest::keyClick(txtResults_, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(scrollBar->value(), 0);
    QCOMPARE(vellicor::test::boxText(*window_, "txtResults").size(),
             static_cast<qsizetype>(text.size()));
}

void TestResultsWindow::longNameWithoutSpacesWraps() {
    window_->setResultsText(" " + std::string(300, 'W') + ",");
    open();
    QVERIFY(txtResults_->document()->firstBlock().layout()->lineCount() > 3);
    // A maximum of 0 means nothing sticks out to the right. Wrapping at word boundaries alone
    // would fail here, as the only space is the leading one.
    QCOMPARE(txtResults_->horizontalScrollBar()->maximum(), 0);
}

void TestResultsWindow::longRunsWrapAnywhere_data() {
    QTest::addColumn<std::string>("resultText");
    QTest::addColumn<bool>("anywhere");

    QTest::newRow("ordinary names") << std::string(" Attitude Indicator,\r\n Altimeter,") << false;
    // The run is counted from after the space and includes the comma: 999 + 1 = 1,000 still wraps
    // at words, and one more letter switches the mode.
    QTest::newRow("a run of 1,000") << " " + std::string(999, 'W') + "," << false;
    QTest::newRow("a run of 1,001") << " " + std::string(1000, 'W') + "," << true;
    QTest::newRow("32 KB without a space") << std::string(32768, 'G') << true;
    // The long run is in neither the first nor the last line, so the whole text has to be looked
    // through.
    QTest::newRow("a long run among names")
        << " Altimeter,\r\n" + std::string(5000, 'x') + "\r\n Clock," << true;
}

// A run without a space is broken anywhere at once, so its layout stays linear in
// its length; ordinary names still wrap at word boundaries.
void TestResultsWindow::longRunsWrapAnywhere() {
    QFETCH(std::string, resultText);
    QFETCH(bool, anywhere);

    window_->setResultsText(resultText);
    open();
    QCOMPARE(txtResults_->wordWrapMode(),
             anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    QCOMPARE(txtResults_->horizontalScrollBar()->maximum(), 0);
    // Each CR LF shows as one character, so the expected size is the byte count less the CRs: the
    // first row has 33 bytes and one CR, which gives 32.
    QCOMPARE(vellicor::test::boxText(*window_, "txtResults").size(),
             static_cast<qsizetype>(resultText.size()) -
                 static_cast<qsizetype>(std::count(resultText.begin(), resultText.end(), '\r')));

    // The next search's ordinary names wrap at word boundaries again.
    window_->setResultsText(" Attitude Indicator,");
    // The mode has to be set for each new text in both directions; otherwise one long run would
    // leave later results broken in the middle of names.
    QCOMPARE(txtResults_->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void TestResultsWindow::textCanBeCopiedButNotChanged() {
    window_->setResultsText(" abc, de f,");
    open();
    txtResults_->setFocus();
    QTest::keyClicks(txtResults_, QStringLiteral("xyz"));
    QTest::keyClick(txtResults_, Qt::Key_Delete);
    QTest::keyClick(txtResults_, Qt::Key_Backspace);
    QCOMPARE(vellicor::test::boxText(*window_, "txtResults"), QStringLiteral(" abc, de f,"));

    // Emptied first, so that text copied earlier cannot pass for this copy.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(txtResults_, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(txtResults_, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral(" abc, de f,"));
}

// The text is set once and the window opened twice: closing hides it and must not discard the
// content.
void TestResultsWindow::keepsTextWhileHidden() {
    window_->setResultsText(" abc,");
    open();
    clickClose();
    QCOMPARE(vellicor::test::boxText(*window_, "txtResults"), QStringLiteral(" abc,"));
    open();
    QCOMPARE(vellicor::test::boxText(*window_, "txtResults"), QStringLiteral(" abc,"));
}

// A search empties the box before it scans, then sets its own result.
void TestResultsWindow::newTextReplacesOld() {
    window_->setResultsText(manyGauges(50));
    open();
    clickClose();
    // Set while the window is hidden, and checked before it opens again, so the old names are gone
    // before anything is shown.
    window_->setResultsText({});
    QCOMPARE(vellicor::test::boxText(*window_, "txtResults"), QString());
    window_->setResultsText(" xyz,");
    open();
    QCOMPARE(vellicor::test::boxText(*window_, "txtResults"), QStringLiteral(" xyz,"));
    // One block and the exact text show that setting replaces and does not append.
    QCOMPARE(txtResults_->document()->blockCount(), 1);
}

void TestResultsWindow::emptyResultThenClose() {
    window_->setResultsText({});
    open();
    QVERIFY(!mainWindow_->isEnabled());
    QCOMPARE(vellicor::test::boxText(*window_, "txtResults"), QString());
    // Opening asks for no status text; closing asks for "Ready..." exactly once.
    QVERIFY(statusTexts_.isEmpty());
    clickClose();
    QCOMPARE(statusTexts_, QStringList{QStringLiteral("Ready...")});
}

QTEST_MAIN(TestResultsWindow)
#include "tst_results_window.moc"
