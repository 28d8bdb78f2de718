// File-name patterns with their Windows meaning, case ignored.
#include "qt/wildcard_match.h"

#include <QTest>

// Each row holds a pattern, a name and the expected answer, and matches puts every row to both
// forms of the matcher. A new rule therefore needs only a new row.
class TestWildcardMatch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void matches_data();
    void matches();
};

// The plain literals become QString values to fit the column type. Those with bytes beyond ASCII
// are converted from UTF-8 explicitly.
void TestWildcardMatch::matches_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("expected");

    // The three filters of the main window.
    QTest::newRow("panel.cfg exactly") << "PANEL.CFG"
                                       << "panel.cfg" << true;
    QTest::newRow("panel.cfg, mixed case") << "PANEL.CFG"
                                           << "Panel.Cfg" << true;
    // This row and the next require the pattern to cover the whole name, with nothing left over at
    // either end.
    QTest::newRow("panel.cfg is no prefix") << "PANEL.CFG"
                                            << "panel.cfg.bak" << false;
    QTest::newRow("panel.cfg is no suffix") << "PANEL.CFG"
                                            << "mypanel.cfg" << false;
    QTest::newRow("*.cfg") << "*.CFG"
                           << "aircraft.cfg" << true;
    QTest::newRow("*.cfg, mixed case") << "*.CFG"
                                       << "Effects.CfG" << true;
    // The star must be able to run past the first dot: here it takes "a.b" and leaves ".cfg" for
    // the rest.
    QTest::newRow("*.cfg, two dots") << "*.CFG"
                                     << "a.b.cfg" << true;
    QTest::newRow("*.cfg needs the dot") << "*.CFG"
                                         << "cfg" << false;
    QTest::newRow("*.cfg, other extension") << "*.CFG"
                                            << "aircraft.cfg.bak" << false;
    QTest::newRow("*.cfg, longer extension") << "*.CFG"
                                             << "aircraft.cfgx" << false;
    // A final ".*" may match nothing at all, so this pattern accepts every name, even one with no
    // dot.
    QTest::newRow("*.* without a dot") << "*.*"
                                       << "README" << true;
    QTest::newRow("*.* with a dot") << "*.*"
                                    << "notes.txt" << true;
    QTest::newRow("*.* with two dots") << "*.*"
                                       << "panel.cfg.bak" << true;
    QTest::newRow("*.* ending in a dot") << "*.*"
                                         << "odd." << true;

    // The rest of the Windows rules.
    QTest::newRow("* alone") << "*"
                             << "anything.at.all" << true;
    // A pattern ending in a dot asks for a name without extension. The dot matches the end of
    // "README", while the star may not swallow the dot in "notes.txt" below.
    QTest::newRow("*. without a dot") << "*."
                                      << "README" << true;
    QTest::newRow("*. with a dot") << "*."
                                   << "notes.txt" << false;
    QTest::newRow("name.* without extension") << "notes.*"
                                              << "notes" << true;
    QTest::newRow("name.* with extension") << "notes.*"
                                           << "notes.txt" << true;
    // The dot may be left out only where the name ends. After "notes" comes an X here, so the name
    // fails.
    QTest::newRow("name.* is no prefix") << "notes.*"
                                         << "notesX" << false;
    QTest::newRow("? one character") << "a?.txt"
                                     << "ab.txt" << true;
    // Just before a dot or at the end of the name, a question mark may stand for nothing. It never
    // stands for more than one character, as the next row shows.
    QTest::newRow("? none before a dot") << "a?.txt"
                                         << "a.txt" << true;
    QTest::newRow("? not two") << "a?.txt"
                               << "abc.txt" << false;
    // Two question marks at the end accept none, one or two characters, so "file", "file1" and
    // "file12" pass and "file123" fails.
    QTest::newRow("?? at the end, two") << "file??"
                                        << "file12" << true;
    QTest::newRow("?? at the end, one") << "file??"
                                        << "file1" << true;
    QTest::newRow("?? at the end, none") << "file??"
                                         << "file" << true;
    QTest::newRow("?? at the end, three") << "file??"
                                          << "file123" << false;
    // Within a name the question mark needs a real character, and a dot does not count as one.
    QTest::newRow("? is not a dot") << "a?c"
                                    << "a.c" << false;
    QTest::newRow("? inside") << "a?c"
                              << "abc" << true;
    QTest::newRow("*.? short extension") << "*.?"
                                         << "a.b" << true;
    QTest::newRow("*.? long extension") << "*.?"
                                        << "a.bc" << false;
    // With no extension in the name, both the dot and the question mark match its end.
    QTest::newRow("*.? no extension") << "*.?"
                                      << "abc" << true;
    QTest::newRow("* inside") << "*an*"
                              << "banana" << true;
    QTest::newRow("* inside, no match") << "*an*"
                                        << "xyz" << false;
    // Brackets have no special meaning in these patterns, unlike in shell globs, so they match
    // only themselves.
    QTest::newRow("brackets are plain") << "[ab].cfg"
                                        << "[ab].cfg" << true;
    QTest::newRow("brackets are no class") << "[ab].cfg"
                                           << "a.cfg" << false;
    QTest::newRow("non-ASCII case")
        << QString::fromUtf8("ÄRGER.CFG") << QString::fromUtf8("ärger.cfg") << true;
    // These letters take two UTF-16 units each, so folding case one unit at a time would not make
    // them equal.
    QTest::newRow("case outside the BMP") << QString::fromUtf8("\xf0\x90\x90\x80.CFG")
                                          << QString::fromUtf8("\xf0\x90\x90\xa8.cfg") << true;
    // The name holds the replacement character that decoding leaves for a bad byte. The star must
    // take it like any other.
    QTest::newRow("undecodable byte")
        << "*.CFG" << QString::fromUtf8("caf\xef\xbf\xbd.cfg") << true;
    // The name has no b, so the answer is no, but a matcher that tried every way to share 200
    // letters among the stars would take far too long to say so.
    QTest::newRow("many stars, no match")
        << "*a*a*a*a*a*a*a*a*b" << QString(200, QLatin1Char('a')) << false;
}

void TestWildcardMatch::matches() {
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(bool, expected);
    // The free function is checked first, so a row that fails only on the next comparison points
    // to the prepared form.
    QCOMPARE(vellicor::matchesWildcard(pattern, name), expected);
    // The prepared form the file list uses takes shortcuts; the answer is the same.
    QCOMPARE(vellicor::WildcardPattern(pattern).matches(name), expected);
}

// Matching works on strings alone, so no application object and no display are needed.
QTEST_APPLESS_MAIN(TestWildcardMatch)
#include "tst_wildcard_match.moc"
