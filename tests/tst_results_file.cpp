/*
 * Checks how a search result becomes the bytes of gauges.txt, and what is left in the directory
 * when writing succeeds or fails. resultsRecord() turns the text into a record, and
 * replaceResults() puts that record in place of the old file; one test drives ReplacementFile
 * directly to stop halfway. Each test has its own temporary directory and compares the whole
 * listing as well, so a leftover temporary file fails it.
 */
#include "files/native_file.h"
#include "files/native_search_files.h"
#include "search/results_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <string>

using vellicor::NativeSearchFiles;
using vellicor::ReplacementFile;
using vellicor::resultsFileName;
using vellicor::resultsRecord;

Q_DECLARE_METATYPE(std::string)

namespace {

// A file that cannot be opened reads as empty, so only a match with non-empty bytes proves that it
// is there.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray toBytes(const std::string& text) {
    return {text.data(), static_cast<qsizetype>(text.size())};
}

// Hidden entries are listed too, so a leftover whose name starts with a dot shows.
QStringList entries(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class TestResultsFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void record_data();
    void record();
    void secondSearchWithFewerGaugesLeavesNothingBehind();
    void unwrittenRecordKeepsOldFile();
    void directoryNamedGaugesTxt();
};

void TestResultsFile::record_data() {
    QTest::addColumn<std::string>("text");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("empty") << std::string() << QByteArray::fromHex("08000000");
    // The bytes 08 00, the text's length in two bytes, then the text: " abc," has 5 bytes, hence
    // 05 00.
    QTest::newRow("one item") << std::string(" abc,") << QByteArray::fromHex("08000500 206162632c");
    QTest::newRow("CR LF kept and counted")
        << std::string(" a\r\nb,") << QByteArray::fromHex("08000600 20610d0a622c");
    // The explicit length 4 keeps the NUL and the comma after it; a plain literal would end at the
    // NUL.
    QTest::newRow("high and NUL bytes unchanged")
        << std::string(" \xe9\0,", 4) << QByteArray::fromHex("08000400 20e9002c");
    const std::string longText(300, 'x');
    // 300 is 0x012C, stored low byte first as 2c 01.
    QTest::newRow("length above 255 is little-endian")
        << longText << QByteArray::fromHex("08002c01") + QByteArray(300, 'x');
    const std::string longest(32766, 'y');
    QTest::newRow("longest possible text")
        << longest << QByteArray::fromHex("0800fe7f") + QByteArray(32766, 'y');
}

void TestResultsFile::record() {
    QFETCH(std::string, text);
    QFETCH(QByteArray, expected);

    QCOMPARE(toBytes(resultsRecord(text)), expected);

    QTemporaryDir dir;
    NativeSearchFiles files(QFile::encodeName(dir.path()).toStdString());
    QVERIFY(!files.replaceResults(resultsFileName, resultsRecord(text)));
    QCOMPARE(readAll(dir.filePath(QStringLiteral("gauges.txt"))), expected);
    QCOMPARE(entries(dir), QStringList{QStringLiteral("gauges.txt")});
}

void TestResultsFile::secondSearchWithFewerGaugesLeavesNothingBehind() {
    QTemporaryDir dir;
    const std::filesystem::path path = QFile::encodeName(dir.path()).toStdString();
    NativeSearchFiles files(path);
    // This record has 4 + 17 = 21 bytes and the next one 4 + 3 = 7, so writing over the old file
    // without cutting it would leave 14 old bytes at the end.
    QVERIFY(!files.replaceResults(resultsFileName, resultsRecord(" one, two, three,")));
    QVERIFY(!files.replaceResults(resultsFileName, resultsRecord(" x,")));
    QCOMPARE(readAll(dir.filePath(QStringLiteral("gauges.txt"))),
             QByteArray::fromHex("08000300 20782c"));
    QCOMPARE(entries(dir), QStringList{QStringLiteral("gauges.txt")});
}

void TestResultsFile::unwrittenRecordKeepsOldFile() {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("gauges.txt"));
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("previous");
    old.close();

    {
        const std::filesystem::path path = QFile::encodeName(target).toStdString();
        ReplacementFile file;
        // Creating, discarding and creating again shows that one object can be reused; the second
        // attempt ends with the scope, not with discard().
        QVERIFY(!file.create(path));
        file.discard();
        QVERIFY(!file.create(path));
    } // created again, then dropped without a record

    QCOMPARE(readAll(target), QByteArray("previous"));
    QCOMPARE(entries(dir), QStringList{QStringLiteral("gauges.txt")});
}

void TestResultsFile::directoryNamedGaugesTxt() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("gauges.txt")));

    NativeSearchFiles files(QFile::encodeName(dir.path()).toStdString());
    const std::error_code error = files.replaceResults(resultsFileName, resultsRecord(" a,"));
    // Two error codes are equal only if their categories match too, so the failure has to arrive
    // in the generic category.
    QCOMPARE(error, std::make_error_code(std::errc::is_a_directory));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("gauges.txt"))).isDir());
    QCOMPARE(entries(dir), QStringList{QStringLiteral("gauges.txt")});
}

QTEST_GUILESS_MAIN(TestResultsFile)
#include "tst_results_file.moc"
