/*
 * Tests HelpWindow with real files in temporary directories. A test puts a Help.ned in place, or
 * leaves it out or makes it unreadable, then builds a window on the shared main window and that
 * directory, opens it and compares helpText() with the text or notice expected. The cases cover
 * decoding and size limits, when the file is read again, the fallback to an installed copy, and
 * directories that are renamed or oddly named. The main window must be shown before a help window
 * opens over it, and is expected to be disabled while that one is open.
 */
#include "files/working_directory.h"
#include "qt/help_window.h"
#include "qt/native_path.h"
#include "support/qt_fixture_files.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>

using vellicor::HelpWindow;
using vellicor::test::readFile;
using vellicor::test::writeFile;

using namespace std::string_view_literals;

namespace {

// A UTF-16 text as a QString, NULs included: utf16(u"a\u0000b"sv).
QString utf16(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

class TestHelpWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void content_data();
    void content();
    void unreadable_data();
    void unreadable();
    void readOnceOnly();
    void triedAgainUntilRead();
    void shippedHelpFile();
    void installedCopy_data();
    void installedCopy();
    void readFromTheDirectoryHeldEvenWhenRenamed();
    void foundInADirectoryWhoseNameIsNotUtf8();

private:
    [[nodiscard]] QString helpPath() const { return dir_->filePath(QStringLiteral("Help.ned")); }
    void openAndClose(HelpWindow& window);

    // Both are made afresh by init() and dropped by cleanup() around each test row, so no help
    // file or window state passes from one row to the next. helpPath() is valid only in between.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QWidget> mainWindow_;
};

void TestHelpWindow::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    mainWindow_ = std::make_unique<QWidget>();
    mainWindow_->resize(481, 297);
    mainWindow_->show();
    QVERIFY(QTest::qWaitForWindowExposed(mainWindow_.get()));
}

// Restores the owner's rights that the "no read permission" row takes away. In tests without a
// Help.ned the call fails, which is ignored. helpPath() needs dir_, so the directory goes last.
void TestHelpWindow::cleanup() {
    QFile::setPermissions(helpPath(), QFile::ReadOwner | QFile::WriteOwner);
    mainWindow_.reset();
    dir_.reset();
}

// Opens the window, checks the main window is disabled exactly meanwhile, closes it.
void TestHelpWindow::openAndClose(HelpWindow& window) {
    // Returns while the window is still open, so the test can look at the main window and click
    // the button itself; a call that waited for closing would hang here.
    window.showOverMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!mainWindow_->isEnabled());
    auto* cmdClose = window.findChild<QPushButton*>(QStringLiteral("cmdClose"));
    QVERIFY(cmdClose != nullptr);
    QTest::mouseClick(cmdClose, Qt::LeftButton);
    QVERIFY(!window.isVisible());
    QVERIFY(mainWindow_->isEnabled());
}

void TestHelpWindow::content_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("shown");

    // The empty text still makes one block in the box, in line with the count in content(): no
    // line feeds, plus 1.
    QTest::newRow("empty file, empty box") << QByteArray() << QString();
    QTest::newRow("CR LF line ends")
        << QByteArray("One\r\nTwo\r\n\r\nFour") << QStringLiteral("One\nTwo\n\nFour");
    QTest::newRow("Windows-1252") << QByteArray("Caf\xE9 \x80 \x93quoted\x94 \x85")
                                  << utf16(u"Caf\u00E9 \u20AC \u201Cquoted\u201D \u2026"sv);
    // The length 12 covers all of the literal: 6 letters, the NUL and 5 letters. Without it the
    // array would end at the NUL.
    QTest::newRow("NUL does not cut the text")
        << QByteArray("before\0after", 12) << utf16(u"before\uFFFDafter"sv);
    QTest::newRow("no final line end") << QByteArray("last line") << QStringLiteral("last line");
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows:
    // \x01b would be the single byte 0x1B.
    QTest::newRow("controls and undefined bytes as U+FFFD, tab kept")
        << QByteArray("a\x01"
                      "b\tc\x1b\x7f\x81\x8d\x8f\x90\x9d")
        << utf16(u"a\uFFFDb\tc\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"sv);
    // 2,500 is 1,024 + 1,024 + 452, so two line feeds are put in that the file does not have.
    QTest::newRow("a line of 2,500 characters in lines of 1,024")
        << QByteArray(2500, 'x')
        << QString(1024, QLatin1Char('x')) + QLatin1Char('\n') + QString(1024, QLatin1Char('x')) +
               QLatin1Char('\n') + QString(452, QLatin1Char('x'));

    // 1 MiB in lines of 62 characters and CR LF.
    QByteArray mebibyte;
    QString mebibyteShown;
    // 16,384 lines of 64 bytes, CR LF included, make exactly 1,048,576 bytes. Shown, a line is 63
    // characters, as CR LF becomes one line feed.
    for (int line = 0; line < (1 << 20) / 64; ++line) {
        mebibyte += QByteArray(62, 'y') + "\r\n";
        mebibyteShown += QString(62, QLatin1Char('y')) + QLatin1Char('\n');
    }
    QTest::newRow("exactly 1 MiB, shown whole") << mebibyte << mebibyteShown;
    // The z is the byte past the limit and does not appear; the notice follows the last line feed
    // of the first 1 MiB.
    QTest::newRow("a byte more than 1 MiB, shown cut and said so")
        << mebibyte + 'z'
        << mebibyteShown + QStringLiteral("\n\n[The help file Help.ned is longer than 1 MiB: only "
                                          "its first 1 MiB is shown.]");
}

void TestHelpWindow::content() {
    QFETCH(QByteArray, file);
    QFETCH(QString, shown);

    QVERIFY(writeFile(helpPath(), file));
    HelpWindow window(*mainWindow_, dir_->path());
    window.showOverMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.helpText(), shown);
    auto* txtHelp = window.findChild<QPlainTextEdit*>(QStringLiteral("txtHelp"));
    QVERIFY(txtHelp != nullptr && txtHelp->isReadOnly());
    // Checks the box itself besides helpText(): each line feed must start a new block, so a text
    // with three of them has four blocks.
    QCOMPARE(txtHelp->document()->blockCount(), shown.count(QLatin1Char('\n')) + 1);
    QVERIFY(window.close());
}

void TestHelpWindow::unreadable_data() {
    QTest::addColumn<QString>("kind");

    QTest::newRow("missing") << QStringLiteral("missing");
    QTest::newRow("a directory of that name") << QStringLiteral("directory");
    QTest::newRow("no read permission") << QStringLiteral("permission");
}

// The window still opens, says why, and can be closed.
void TestHelpWindow::unreadable() {
    QFETCH(QString, kind);

    if (kind == QLatin1String("directory")) {
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("Help.ned")));
    } else if (kind == QLatin1String("permission")) {
        QVERIFY(writeFile(helpPath(), "secret"));
        QVERIFY(QFile::setPermissions(helpPath(), QFileDevice::Permissions()));
        // Permission bits do not stop root from reading. If the file still opens, the row cannot
        // produce the failure it is about and is skipped.
        QFile probe(helpPath());
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("this user reads files without read permission (root)");
    }

    HelpWindow window(*mainWindow_, dir_->path());
    window.showOverMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // U+2068 and U+2069 isolate the path, so that right-to-left characters in it cannot reorder
    // the sentence around it.
    const QString prefix = QStringLiteral("The help file Help.ned could not be read from \u2068") +
                           QDir::toNativeSeparators(dir_->path()) + QStringLiteral("\u2069: ");
    const QString shown = window.helpText();
    QVERIFY2(shown.startsWith(prefix), qPrintable(shown));
    // The reason differs from row to row, so only its presence is checked: more than three
    // characters after the prefix.
    QVERIFY2(shown.size() > prefix.size() + 3, "no reason given");
    QVERIFY(!mainWindow_->isEnabled());
    QVERIFY(window.close());
    QVERIFY(mainWindow_->isEnabled());
}

void TestHelpWindow::readOnceOnly() {
    QVERIFY(writeFile(helpPath(), "First text\r\n"));
    HelpWindow window(*mainWindow_, dir_->path());
    openAndClose(window);
    QCOMPARE(window.helpText(), QStringLiteral("First text\n"));

    // Once read, the text is kept: neither new content nor, further down, the removal of the file
    // changes what later openings show.
    QVERIFY(writeFile(helpPath(), "Second text\r\n"));
    openAndClose(window);
    QCOMPARE(window.helpText(), QStringLiteral("First text\n"));

    QVERIFY(QFile::remove(helpPath()));
    openAndClose(window);
    QCOMPARE(window.helpText(), QStringLiteral("First text\n"));
}

// A notice is not kept as the text. Each opening tries the file again until one read succeeds, and
// from then on the text stays as in readOnceOnly().
void TestHelpWindow::triedAgainUntilRead() {
    HelpWindow window(*mainWindow_, dir_->path());
    openAndClose(window);
    QVERIFY(window.helpText().startsWith(QStringLiteral("The help file Help.ned")));

    QVERIFY(writeFile(helpPath(), "Now it is there"));
    openAndClose(window);
    QCOMPARE(window.helpText(), QStringLiteral("Now it is there"));

    QVERIFY(writeFile(helpPath(), "Changed afterwards"));
    openAndClose(window);
    QCOMPARE(window.helpText(), QStringLiteral("Now it is there"));
}

// The help file that comes with the program: Windows-1252 with CR LF line ends,
// telling the user the shortcuts and the record layout of gauges.txt.
void TestHelpWindow::shippedHelpFile() {
    const QString shipped = QStringLiteral(VELLICOR_DATA_DIR "/Help.ned");
    const QByteArray bytes = readFile(shipped);
    // Without this check a missing file, read as no bytes, would pass the loop below untested.
    QVERIFY2(bytes.size() > 1000, "data/Help.ned is missing or short");
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes.at(i));
        QVERIFY2(byte != 0x81 && byte != 0x8D && byte != 0x8F && byte != 0x90 && byte != 0x9D,
                 "a byte Windows-1252 leaves undefined");
        // Stricter than the window, which keeps tabs: here a tab, 0x09, fails as well.
        QVERIFY2(byte >= 0x20 || byte == '\r' || byte == '\n', "a control character");
        if (byte == '\r')
            QVERIFY2(i + 1 < bytes.size() && bytes.at(i + 1) == '\n', "a CR without LF");
        if (byte == '\n')
            QVERIFY2(i > 0 && bytes.at(i - 1) == '\r', "an LF without CR");
    }

    QVERIFY(QFile::copy(shipped, helpPath()));
    HelpWindow window(*mainWindow_, dir_->path());
    openAndClose(window);
    const QString text = window.helpText();
    for (const QString& needed :
         {QStringLiteral("panel.cfg"), QStringLiteral("Ctrl+S"), QStringLiteral("Ctrl+X"),
          QStringLiteral("Alt+"), QStringLiteral("gauges.txt"), QStringLiteral("08 00"),
          QStringLiteral("08 00 05 00 20 61 62 63 2C")})
        QVERIFY2(text.contains(needed), qPrintable(needed));
}

// workingFile is the content of the file in the working directory; empty means no file, and
// "directory" puts a directory in its place. shown is the expected text, or "notice" or "notice
// from both" for a message.
void TestHelpWindow::installedCopy_data() {
    QTest::addColumn<QString>("workingFile");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("shown");

    QTest::newRow("working directory's own file wins")
        << QStringLiteral("own") << true << QStringLiteral("own");
    QTest::newRow("installed copy stands in for a missing file")
        << QString() << true << QStringLiteral("installed");
    QTest::newRow("an unreadable own file is not replaced")
        << QStringLiteral("directory") << true << QStringLiteral("notice");
    QTest::newRow("notice naming both places when neither has it")
        << QString() << false << QStringLiteral("notice from both");
    QTest::newRow("an installed copy that cannot be read, with its reason")
        << QString() << true << QStringLiteral("notice from both");
}

void TestHelpWindow::installedCopy() {
    QFETCH(QString, workingFile);
    QFETCH(bool, installed);
    QFETCH(QString, shown);

    if (workingFile == QLatin1String("directory"))
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("Help.ned")));
    else if (!workingFile.isEmpty())
        QVERIFY(writeFile(helpPath(), workingFile.toLatin1()));
    QTemporaryDir installedDir;
    const QString installedFile = installedDir.filePath(QStringLiteral("Help.ned"));
    if (installed)
        QVERIFY(writeFile(installedFile, "installed"));
    // The reason expected is that of the installed copy, the last place tried. When installed is
    // true and a notice from both is due, a directory replaces that copy, and the reason changes
    // from a missing file to a directory.
    QString reason = QStringLiteral("No such file or directory");
    if (installed && shown == QLatin1String("notice from both")) {
        QVERIFY(QFile::remove(installedFile));
        QVERIFY(QDir(installedDir.path()).mkdir(QStringLiteral("Help.ned")));
        reason = QStringLiteral("Is a directory");
    }

    HelpWindow window(*mainWindow_, dir_->path(), installedDir.path());
    openAndClose(window);
    // The colon right after the working directory shows that the installed copy was not turned to:
    // only a missing file leads there, not one that cannot be read.
    if (shown == QLatin1String("notice")) {
        const QString notice =
            QStringLiteral("The help file Help.ned could not be read from \u2068") +
            QDir::toNativeSeparators(dir_->path()) + QStringLiteral("\u2069: ");
        QVERIFY2(window.helpText().startsWith(notice), qPrintable(window.helpText()));
    } else if (shown == QLatin1String("notice from both")) {
        QCOMPARE(window.helpText(),
                 QStringLiteral("The help file Help.ned could not be read from \u2068") +
                     QDir::toNativeSeparators(dir_->path()) +
                     QStringLiteral("\u2069 or from \u2068") +
                     QDir::toNativeSeparators(installedDir.path()) + QStringLiteral("\u2069: ") +
                     reason);
    } else {
        QCOMPARE(window.helpText(), shown);
    }
}

// The window holds its directory from the start: renamed meanwhile, it still reads
// the help file there.
void TestHelpWindow::readFromTheDirectoryHeldEvenWhenRenamed() {
    const QString started = dir_->filePath(QStringLiteral("started"));
    const QString renamed = dir_->filePath(QStringLiteral("renamed"));
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("started")));
    QVERIFY(writeFile(started + QStringLiteral("/Help.ned"), "Held\r\n"));
    HelpWindow window(*mainWindow_, started);
    // Must come after the window is built. The old path no longer exists, so looking the file up
    // by name would end in the notice.
    QVERIFY(QDir().rename(started, renamed));
    openAndClose(window);
    QCOMPARE(window.helpText(), QStringLiteral("Held\n"));
}

void TestHelpWindow::foundInADirectoryWhoseNameIsNotUtf8() {
    // The byte 0xE9 followed by p is not valid UTF-8, so the path is put together from native
    // bytes instead of passing through a QString.
    const std::filesystem::path directory =
        vellicor::fromNativeBytes(QFile::encodeName(dir_->path()) + "/r\xe9pertoire");
    std::filesystem::create_directory(directory);
    {
        // The unnamed stream is destroyed at the end of this statement, which closes the file
        // before the window reads it. Binary mode writes CR LF as it stands.
        std::ofstream(directory / "Help.ned", std::ios::binary) << "Trouv\xe9\r\n";
        const vellicor::WorkingDirectory workingDirectory(directory);
        HelpWindow window(*mainWindow_, workingDirectory);
        openAndClose(window);
        QCOMPARE(window.helpText(), QStringLiteral("Trouv\u00e9\n"));
    }
    // QTemporaryDir cannot remove a name that is not valid UTF-8.
    std::filesystem::remove_all(directory);
}

QTEST_MAIN(TestHelpWindow)
#include "tst_help_window.moc"
