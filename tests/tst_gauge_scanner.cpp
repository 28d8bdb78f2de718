/*
 * Checks scanGauges, which turns the raw bytes of a panel file into one string of gauge names,
 * with a space before each and a comma after. A table of short inputs pins the matching rules,
 * including what hides an entry from the scan. A second test places one entry around maxScanLength
 * to show that bytes past it do not count. The last runs sample files through the scanner and
 * checks how many names come out and, for some, the first ones.
 */
#include "search/gauge_scanner.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <string>

using vellicor::maxScanLength;
using vellicor::scanGauges;

Q_DECLARE_METATYPE(std::string)

namespace {

// Gives a row value the std::string type its column demands; a bare literal would go in as a
// QString. The conversion ends at the first NUL, so rows holding NUL bytes build the string with
// an explicit length instead.
std::string bytes(const char* text) {
    return text;
}

} // namespace

class TestGaugeScanner : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scan_data();
    void scan();
    void boundCutsNameAcrossIt_data();
    void boundCutsNameAcrossIt();
    void realPanelFiles_data();
    void realPanelFiles();
};

void TestGaugeScanner::scan_data() {
    QTest::addColumn<std::string>("content");
    QTest::addColumn<std::string>("expected");

    // The worked examples.
    QTest::newRow("two entries over CR LF")
        << bytes("gauge00=abc, 10, 20\r\ngauge01=de f,1,1") << bytes(" abc, de f,");
    QTest::newRow("empty name") << bytes("gauge00=,5,5") << bytes(" ,");
    QTest::newRow("name runs over line end")
        << bytes("gauge00=abc\r\ngauge01=xyz, 1") << bytes(" abc\r\ngauge01=xyz,");
    // The equals sign must be the eighth byte of an entry: with one digit it is the seventh, with
    // three the ninth.
    QTest::newRow("one digit") << bytes("gauge5=abc,") << std::string();
    QTest::newRow("three digits") << bytes("gauge100=abc,") << std::string();
    QTest::newRow("space before equals") << bytes("gauge00 =abc,") << std::string();
    QTest::newRow("space after equals") << bytes("gauge00= abc,") << bytes("  abc,");
    QTest::newRow("directly after text") << bytes("xgauge00=a,") << bytes(" a,");
    // The g of bkg is at index 2, so the scan goes on at index 9, past the entry's start at index
    // 5.
    QTest::newRow("g before hides entry") << bytes("bkg\r\ngauge00=abc,") << std::string();

    // Short input.
    QTest::newRow("empty file") << std::string() << std::string();
    QTest::newRow("seven bytes") << bytes("gauge00") << std::string();
    QTest::newRow("g as last byte") << bytes("abcg") << std::string();
    QTest::newRow("equals is last byte") << bytes("gauge00=") << bytes(" ,");

    // The two bytes before "=" are free, whatever they hold.
    QTest::newRow("free bytes any") << bytes("gaugeXY=a,") << bytes(" a,");
    QTest::newRow("free bytes equals") << bytes("gauge===b,") << bytes(" b,");
    QTest::newRow("free bytes NUL") << std::string("gauge\0\0=c,", 10) << bytes(" c,");
    QTest::newRow("free bytes high") << bytes("gauge\xff\x80=d,") << bytes(" d,");

    // Exact byte comparison.
    QTest::newRow("upper-case G") << bytes("Gauge00=a,") << std::string();
    QTest::newRow("upper-case letters") << bytes("gAUGE00=a,") << std::string();

    // Names.
    QTest::newRow("end of file inside name") << bytes("gauge00=abc") << bytes(" abc,");
    QTest::newRow("end of file after CR LF") << bytes("gauge00=abc\r\n") << bytes(" abc\r\n,");
    QTest::newRow("swallowed entry not reported")
        << bytes("gauge00=a\r\ngauge01=b,c\r\ngauge02=d,") << bytes(" a\r\ngauge01=b, d,");
    QTest::newRow("comma consumed, scan resumes after it")
        << bytes("gauge00=,gauge01=x,") << bytes(" , x,");
    QTest::newRow("name keeps spaces and high bytes")
        << bytes("gauge00=Caf\xe9 gauge,1") << bytes(" Caf\xe9 gauge,");
    QTest::newRow("NUL inside name")
        << std::string("gauge00=a\0b,", 12) << std::string(" a\0b,", 5);
    QTest::newRow("commented-out entry")
        << bytes("//gauge00=old,1\r\ngauge01=new,1") << bytes(" old, new,");
    QTest::newRow("entry inside a longer word")
        << bytes("htmlgauge00=NavSystems/GPS.html, 0") << bytes(" NavSystems/GPS.html,");

    // The skip of seven bytes after a "g" that starts no entry.
    QTest::newRow("g six bytes before hides") << bytes("g12345gauge00=a,") << std::string();
    // The g at index 0 moves the scan to index 7, exactly where this entry starts. In the row
    // above the entry starts at 6, so the scan lands on its second letter.
    QTest::newRow("g seven bytes before does not hide")
        << bytes("g123456gauge00=a,") << bytes(" a,");
    QTest::newRow("skip lands on g") << bytes("gxxxxxxgauge00=a,") << bytes(" a,");
    QTest::newRow("gg hides") << bytes("ggauge00=a,") << std::string();
}

void TestGaugeScanner::scan() {
    QFETCH(std::string, content);
    QFETCH(std::string, expected);

    const std::string result = scanGauges(content);
    QCOMPARE(result, expected);
    // An entry takes eight bytes plus its name and yields the name plus two, so the result is
    // shorter than the input. Only for empty input are both sizes 0.
    if (!content.empty()) {
        QVERIFY(result.size() < content.size());
    }
}

void TestGaugeScanner::boundCutsNameAcrossIt_data() {
    QTest::addColumn<std::size_t>("entryStart");
    QTest::addColumn<std::string>("expected");

    // The filler holds no "g", so only the entry counts.
    const std::size_t last = maxScanLength;
    // The equals sign stands seven bytes after entryStart and the name starts one later: from last
    // - 12 the name starts at last - 4, which leaves abcd before the bound.
    QTest::newRow("name crosses the bound") << last - 12 << bytes(" abcd,");
    QTest::newRow("equals is the last scanned byte") << last - 8 << bytes(" ,");
    QTest::newRow("equals just past the bound") << last - 7 << std::string();
    // The 12-byte name ends with the last scanned byte and its comma is the first byte past the
    // bound; the end of the scan closes the name just as well.
    QTest::newRow("whole entry before the bound") << last - 20 << bytes(" abcdefghijkl,");
}

void TestGaugeScanner::boundCutsNameAcrossIt() {
    QFETCH(std::size_t, entryStart);
    QFETCH(std::string, expected);

    std::string content(maxScanLength + 100, 'x');
    content.replace(entryStart, 21, "gauge00=abcdefghijkl,");
    QCOMPARE(scanGauges(content), expected);
    // Cut at the bound beforehand, the content gives the same result: the bound acts like the end
    // of the file.
    QCOMPARE(scanGauges(std::string_view(content).substr(0, maxScanLength)), expected);
}

void TestGaugeScanner::realPanelFiles_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("entries");
    QTest::addColumn<std::string>("leadingItems");

    // Counts agree with grep -ao 'gauge..=[^,]*' on the same files.
    QTest::newRow("c172") << QStringLiteral("c172.panel.cfg") << 60 << std::string();
    QTest::newRow("c172-alt") << QStringLiteral("c172-alt.panel.cfg") << 66 << std::string();
    QTest::newRow("goose") << QStringLiteral("goose.panel.cfg") << 4
                           << bytes(" NavSystems/GPS/AS530/AS530.html,"
                                    " NavSystems/JD_GTN750_GNS530/JD_GTN750_GNS530.html?index=1,"
                                    " Generic/Transponders/AS330/AS330.html,"
                                    " Generic/Autopilots/KAP140/KAP140.html,");
    QTest::newRow("scrapyard") << QStringLiteral("scrapyard.panel.cfg") << 13
                               << bytes(" code!initandlogic, FLYNFRIES/Scrapyard/mfd.html,");
}

void TestGaugeScanner::realPanelFiles() {
    QFETCH(QString, fileName);
    QFETCH(int, entries);
    QFETCH(std::string, leadingItems);

    QFile file(QDir(QStringLiteral(VELLICOR_SAMPLES_DIR)).filePath(fileName));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    const QByteArray content = file.readAll();
    const std::string result = scanGauges(std::string_view(content.constData(), content.size()));

    // A name ends at the first comma and so holds none itself; counting commas in the result
    // counts the entries.
    QCOMPARE(static_cast<int>(std::count(result.begin(), result.end(), ',')), entries);
    // An empty leadingItems matches any result, so those rows check the count alone.
    QVERIFY(result.compare(0, leadingItems.size(), leadingItems) == 0);
}

QTEST_GUILESS_MAIN(TestGaugeScanner)
#include "tst_gauge_scanner.moc"
