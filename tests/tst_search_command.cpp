/*
 * Runs the search command from the chosen file name to the written gauges.txt and compares
 * everything the user would see on the way. A Fixture supplies two directories and a scripted
 * host, which answers the question and records each status, box and result as a line of text. Its
 * run() performs one search, after which a test compares the recorded events in order with the
 * expected ones and reads gauges.txt back. Several tests also count the open descriptors before
 * and after the run, so a file left open fails them.
 */
#include "files/native_search_files.h"
#include "search/search_command.h"
#include "support/fixture_files.h"
#include "support/process_probe.h"
#include "support/scripted_search_host.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <string>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using vellicor::Answer;
using vellicor::SearchCommand;
using vellicor::test::openDescriptors;
using vellicor::test::ScriptedSearchHost;

namespace {

// Latin-1 maps every byte to one character, so no byte of a result is lost or merged in the
// comparison.
QString text(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::filesystem::path nativePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

bool writeFile(const QString& path, const QByteArray& content) {
    return vellicor::test::writeFile(nativePath(path), content.toStdString());
}

// The host's events as text, so that they compare with the expected rows.
QStringList eventsOf(const ScriptedSearchHost& host) {
    QStringList events;
    for (const std::string& event : host.events) {
        events << text(event);
    }
    return events;
}

// The lines as the host records them. A result stands in brackets, so an emptied box is visible as
// "results: []".
const QString checking = u"status: Checking if a file was selected..."_qs;
const QString checkingType = u"status: Checking file type..."_qs;
const QString notPanel = u"status: File isn't a panel configuration file (panel.cfg)!"_qs;
const QString searching = u"status: Searching file..."_qs;
const QString finished = u"status: Finished searching procedure!"_qs;
const QString ready = u"status: Ready..."_qs;
const QString cleared = u"results: []"_qs;
const QString shown = u"show results"_qs;
const QString question =
    u"question [Warning] This is not a panel.cfg file.If you try to search it for gauges the "
    u"program may stop responding.Proceed anyway?"_qs;
// Not a valid record, so a file that still holds it was plainly not rewritten.
const QByteArray oldResults = QByteArrayLiteral("old results");

// A missing file and a directory both read as empty, so tests that may meet them compare the
// directory's entries as well.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A browsed directory with the searched file, and a separate working directory that
// already holds gauges.txt from an earlier search.
struct Fixture {
    // Two directories, so that reading from or writing to the wrong one is noticed.
    QTemporaryDir browsed;
    QTemporaryDir working;
    ScriptedSearchHost host;

    Fixture() {
        host.directory = nativePath(browsed.path());
        writeFile(gaugesPath(), oldResults);
    }
    [[nodiscard]] QString gaugesPath() const { return working.filePath(u"gauges.txt"_qs); }
    // The System flag adds entries such as FIFOs and broken links, which the listing would
    // otherwise leave out.
    [[nodiscard]] QStringList workingEntries() const {
        return QDir(working.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    // The file access and the command live only for this call, so whatever they hold open should
    // be released before the descriptors are counted again.
    void run() {
        vellicor::NativeSearchFiles files(nativePath(working.path()));
        SearchCommand(files).run(host);
    }
};

} // namespace

class TestSearchCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void search_data();
    void search();
    void inputFromListedDirectoryOutputToWorkingDirectory();
    void failure_data();
    void failure();
    void lengthBound_data();
    void lengthBound();
};

void TestSearchCommand::search_data() {
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QByteArray>("gauges");

    // A name runs from the equals sign to the next comma, even across a line end: the entries give
    // " abc," and " d\r\n,", together 10 bytes, hence 0a 00 in the record.
    const QByteArray panel = QByteArrayLiteral("[Vcockpit01]\r\ngauge00=abc, 1\r\ngauge01=d\r\n,2");
    // The box is emptied before the scan and filled after the finished status; the window is shown
    // last.
    const QStringList scanned{searching, cleared, finished, u"results: [ abc, d\r\n,]"_qs, shown};
    const QByteArray record = QByteArray::fromHex("08000a00 206162632c20640d0a2c");

    QTest::newRow("nothing selected")
        << QString() << QByteArray() << true
        << QStringList{checking, u"status: No file selected!"_qs,
                       u"information [Information:] You must select a file first!"_qs, ready}
        << oldResults;
    // The scripted answer is No, so a question asked by mistake would stop the search and fail the
    // row. Upper and lower case do not matter in the name.
    QTest::newRow("Panel.CFG needs no question")
        << u"Panel.CFG"_qs << panel << false << QStringList{checking, checkingType} + scanned
        << record;
    // Answering No ends the run before the results box is emptied, and gauges.txt keeps its old
    // content.
    QTest::newRow("panel.bak answered No")
        << u"panel.bak"_qs << panel << false
        << QStringList{checking, checkingType, notPanel, question, ready} << oldResults;
    QTest::newRow("panel.bak answered Yes")
        << u"panel.bak"_qs << panel << true
        << QStringList{checking, checkingType, notPanel, question} + scanned << record;
    // The whole name has to match; starting with panel.cfg is not enough.
    QTest::newRow("panel.cfg.bak asks")
        << u"panel.cfg.bak"_qs << panel << true
        << QStringList{checking, checkingType, notPanel, question} + scanned << record;
    // The box is emptied twice: once before the scan, and once more as the empty result itself. A
    // record of length 0 still replaces the old file.
    QTest::newRow("empty file") << u"PANEL.CFG"_qs << QByteArray() << false
                                << QStringList{checking, checkingType, searching, cleared,
                                               finished, cleared,      shown}
                                << QByteArray::fromHex("08000000");
    QTest::newRow("no entries") << u"panel.cfg"_qs << QByteArrayLiteral("[Window00]\r\nsize=1,2")
                                << false << QStringList{checking, checkingType, searching, cleared,
                                                        finished, cleared,      shown}
                                << QByteArray::fromHex("08000000");
}

void TestSearchCommand::search() {
    QFETCH(QString, selected);
    QFETCH(QByteArray, content);
    QFETCH(bool, answerYes);
    QFETCH(QStringList, events);
    QFETCH(QByteArray, gauges);

    Fixture fixture;
    // Without a name, filePath() would give the directory itself, which cannot be written as a
    // file.
    if (!selected.isEmpty()) {
        QVERIFY(writeFile(fixture.browsed.filePath(selected), content));
    }
    fixture.host.selectedName = nativePath(selected);
    fixture.host.answer = answerYes ? Answer::Yes : Answer::No;
    // Counted after the set-up has closed its own files and right before the run.
    const int descriptors = openDescriptors();

    fixture.run();

    QCOMPARE(eventsOf(fixture.host), events);
    QCOMPARE(readAll(fixture.gaugesPath()), gauges);
    QCOMPARE(fixture.workingEntries(), QStringList{u"gauges.txt"_qs});
    QCOMPARE(openDescriptors(), descriptors);
}

void TestSearchCommand::inputFromListedDirectoryOutputToWorkingDirectory() {
    Fixture fixture;
    QVERIFY(writeFile(fixture.browsed.filePath(u"panel.cfg"_qs), "gauge00=listed,"));
    QVERIFY(writeFile(fixture.working.filePath(u"panel.cfg"_qs), "gauge00=working,"));
    fixture.host.selectedName = "panel.cfg";

    fixture.run();

    // The result is the sixth event. value() gives an empty string if there are fewer, so a run
    // that stops early fails the comparison and does not crash.
    QCOMPARE(eventsOf(fixture.host).value(5), u"results: [ listed,]"_qs);
    QCOMPARE(readAll(fixture.gaugesPath()), QByteArray::fromHex("08000800") + " listed,");
    QVERIFY(!QFile::exists(fixture.browsed.filePath(u"gauges.txt"_qs)));
}

// The first four faults hit the file to be searched, the last three the place where gauges.txt is
// written.
enum class Fault {
    removed,
    directory,
    fifo,
    unreadable,
    gaugesIsDirectory,
    workingReadOnly,
    workingRemoved
};

void TestSearchCommand::failure_data() {
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("message");

    // Only the second text holds %1, which failure() fills with the working directory; for the
    // first, arg() leaves the message as it is.
    const QString unreadable = u"error [Error] The file panel.cfg could not be read: "_qs;
    const QString unwritable =
        u"error [Error] The results file gauges.txt could not be written in %1: "_qs;

    QTest::newRow("file removed after listing")
        << Fault::removed << unreadable + u"No such file or directory"_qs;
    QTest::newRow("directory in its place")
        << Fault::directory << unreadable + u"Is a directory"_qs;
    QTest::newRow("FIFO in its place") << Fault::fifo << unreadable + u"Not a regular file"_qs;
    QTest::newRow("no read permission")
        << Fault::unreadable << unreadable + u"Permission denied"_qs;
    QTest::newRow("directory named gauges.txt")
        << Fault::gaugesIsDirectory << unwritable + u"Is a directory"_qs;
    QTest::newRow("read-only working directory")
        << Fault::workingReadOnly << unwritable + u"Permission denied"_qs;
    QTest::newRow("working directory removed")
        << Fault::workingRemoved << unwritable + u"No such file or directory"_qs;
}

void TestSearchCommand::failure() {
    QFETCH(Fault, fault);
    QFETCH(QString, message);

    Fixture fixture;
    const QString input = fixture.browsed.filePath(u"panel.cfg"_qs);
    QVERIFY(writeFile(input, "gauge00=abc,"));
    fixture.host.selectedName = "panel.cfg";
    // Permission bits do not hold root back, so two of the faults cannot be produced under that
    // account.
    const bool isRoot = ::geteuid() == 0;

    switch (fault) {
    case Fault::removed:
        QVERIFY(QFile::remove(input));
        break;
    case Fault::directory:
        QVERIFY(QFile::remove(input) && QDir().mkdir(input));
        break;
    case Fault::fifo:
        QVERIFY(QFile::remove(input));
        // Nothing writes to this FIFO, so an ordinary blocking open for reading would wait
        // forever; the command has to refuse it without hanging.
        QCOMPARE(::mkfifo(QFile::encodeName(input).constData(), 0600), 0);
        break;
    case Fault::unreadable:
        if (isRoot) {
            QSKIP("Root reads every file, so a missing read permission cannot be shown.");
        }
        QVERIFY(QFile::setPermissions(input, QFileDevice::WriteOwner));
        break;
    case Fault::gaugesIsDirectory:
        QVERIFY(QFile::remove(fixture.gaugesPath()) && QDir().mkdir(fixture.gaugesPath()));
        break;
    case Fault::workingReadOnly:
        if (isRoot) {
            QSKIP("Root writes in every directory, so a read-only one cannot be shown.");
        }
        // The directory can still be listed and entered but takes no new entry. The old gauges.txt
        // itself stays writable, so the expected error also shows that the file is not simply
        // overwritten in place.
        QVERIFY(QFile::setPermissions(fixture.working.path(),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        break;
    case Fault::workingRemoved:
        QVERIFY(fixture.working.remove());
        break;
    }
    // Taken after the fault is set up, since the fault may itself change gauges.txt or remove the
    // directory.
    const QByteArray gaugesBefore = readAll(fixture.gaugesPath());
    const QStringList entriesBefore = fixture.workingEntries();
    const int descriptors = openDescriptors();

    fixture.run();

    // Reading and writing failures give the same course: the box has been emptied, then the error
    // appears and the status returns to ready, with neither a finished status nor a results
    // window.
    QCOMPARE(eventsOf(fixture.host), (QStringList{checking, checkingType, searching, cleared,
                                                  message.arg(fixture.working.path()), ready}));
    QVERIFY(!eventsOf(fixture.host).contains(finished));
    QCOMPARE(readAll(fixture.gaugesPath()), gaugesBefore);
    QCOMPARE(fixture.workingEntries(), entriesBefore);
    QCOMPARE(openDescriptors(), descriptors);
    // Write permission is given back so that the temporary directory can delete its content.
    QFile::setPermissions(fixture.working.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestSearchCommand::lengthBound_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("warns");

    // The entry's name runs across the 32,767th byte; only its first four bytes count.
    QTest::newRow("exactly 32,767 bytes") << qint64(32767) << false;
    // From this size on, part of the file is not searched, and the user has to be told.
    QTest::newRow("one byte longer") << qint64(32768) << true;
    // 3 GB is more than a signed 32-bit number can hold, so a size kept in one would go wrong. The
    // product starts with a qint64 for the same reason.
    QTest::newRow("3 GB sparse file") << qint64(3) * 1024 * 1024 * 1024 << true;
}

void TestSearchCommand::lengthBound() {
    QFETCH(qint64, size);
    QFETCH(bool, warns);

    Fixture fixture;
    const QString input = fixture.browsed.filePath(u"panel.cfg"_qs);
    {
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The entry starts at offset 32,755: "gauge00=" fills 8 bytes and "abcd" the last 4 up to
        // offset 32,766. The resize below then cuts the file after "abcd" in the first row and
        // after "abcde" in the second.
        QVERIFY(file.seek(32767 - 12));
        QCOMPARE(file.write("gauge00=abcdefgh,"), 17);
        QVERIFY(file.resize(size)); // sparse: the hole reads as NUL bytes
    }
    fixture.host.selectedName = "panel.cfg";
    QByteArray gaugesWhenWarned;
    // Runs while a box is open and keeps what gauges.txt holds then: the record must be written
    // before the user is warned.
    fixture.host.onBox = [&] {
        gaugesWhenWarned = readAll(fixture.gaugesPath());
    };
    const int descriptors = openDescriptors();

    fixture.run();

    // The name ends at the limit but still gets its comma, so " abcd," has 6 bytes.
    const QByteArray record = QByteArray::fromHex("08000600") + " abcd,";
    QStringList events{
        checking, checkingType, searching, cleared, finished, u"results: [ abcd,]"_qs, shown};
    if (warns) {
        // Position 6 lies between the filled results box and the showing of the window.
        events.insert(6, u"warning [Warning] This file is longer than 32,767 bytes. Only its "
                         u"first 32,767 bytes were searched for gauges."_qs);
        QCOMPARE(gaugesWhenWarned, record);
    }
    QCOMPARE(eventsOf(fixture.host), events);
    QCOMPARE(readAll(fixture.gaugesPath()), record);
    QCOMPARE(openDescriptors(), descriptors);
}

QTEST_GUILESS_MAIN(TestSearchCommand)
#include "tst_search_command.moc"
