/*
 * Checks how bytes become a QString, once through the fixed Windows-1252 decoder and once through
 * the system's code page. One table of byte strings and expected texts feeds both:
 * systemCodePage_data() calls windows1252_data(), so a row added there also runs against
 * decodeCodePage(). A separate sweep over the 256 byte values needs no table and checks that no
 * two bytes give the same character.
 */
#include "qt/code_page.h"

#include <QTest>

#include <string>
#include <string_view>

using vellicor::decodeCodePage;
using vellicor::decodeWindows1252;

// QTest stores column values through Qt's meta-type system, so std::string has to be declared
// before addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(std::string)

using namespace std::string_view_literals;

namespace {

// A UTF-16 text as a QString, NULs included: utf16(u"a\u0000b"sv).
QString utf16(std::u16string_view text) {
    // Without the explicit length, fromUtf16 would stop at the first NUL.
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

class TestCodePage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void windows1252_data();
    void windows1252();
    void everyByteGivesItsOwnCharacter();
    void systemCodePage_data();
    void systemCodePage();
};

void TestCodePage::windows1252_data() {
    QTest::addColumn<std::string>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << std::string() << QString();
    QTest::newRow("ASCII") << std::string(" abc, de f,") << QStringLiteral(" abc, de f,");
    QTest::newRow("CR LF kept") << std::string(" a\r\nb,") << QStringLiteral(" a\r\nb,");
    // The 5 counts space, a, NUL, b and comma; built from the pointer alone, the std::string would
    // end after two bytes.
    QTest::newRow("NUL does not end the text")
        << std::string(" a\0b,", 5) << utf16(u" a\u0000b,"sv);
    QTest::newRow("NUL first and last") << std::string("\0x\0", 3) << utf16(u"\u0000x\u0000"sv);
    QTest::newRow("euro, dashes, quotes") << std::string("\x80\x96\x97\x93\x94\x91\x92")
                                          << utf16(u"\u20AC\u2013\u2014\u201C\u201D\u2018\u2019"sv);
    QTest::newRow("letters of 0x80-0x9F")
        << std::string("\x8A\x8C\x8E\x9A\x9C\x9E\x9F\x83")
        << utf16(u"\u0160\u0152\u017D\u0161\u0153\u017E\u0178\u0192"sv);
    QTest::newRow("signs of 0x80-0x9F")
        << std::string("\x82\x84\x85\x86\x87\x88\x89\x8B\x95\x98\x99\x9B")
        << utf16(u"\u201A\u201E\u2026\u2020\u2021\u02C6\u2030\u2039\u2022\u02DC\u2122\u203A"sv);
    QTest::newRow("five undefined bytes as C1 controls")
        << std::string("\x81\x8D\x8F\x90\x9D") << utf16(u"\u0081\u008D\u008F\u0090\u009D"sv);
    QTest::newRow("upper half as Latin-1")
        << std::string("caf\xE9 \xA0\xA3\xC4\xD6\xDC\xDF\xFF")
        << utf16(u"caf\u00E9 \u00A0\u00A3\u00C4\u00D6\u00DC\u00DF\u00FF"sv);
}

void TestCodePage::windows1252() {
    QFETCH(std::string, bytes);
    QFETCH(QString, text);

    QCOMPARE(decodeWindows1252(bytes), text);
}

void TestCodePage::everyByteGivesItsOwnCharacter() {
    std::string all;
    for (int value = 0; value < 256; ++value)
        all.push_back(static_cast<char>(value));
    const QString text = decodeWindows1252(all);
    QCOMPARE(text.size(), 256);
    for (int value = 0; value < 256; ++value) {
        // From 0x80 to 0x9F the character's value may differ from the byte, so there only the
        // uniqueness check applies.
        if (value < 0x80 || value >= 0xA0)
            QCOMPARE(text.at(value).unicode(), static_cast<char16_t>(value));
        // Looking only to the right is enough, since equal characters are caught at the first of
        // them. For 255 the search starts at the end and finds nothing.
        QVERIFY2(text.indexOf(text.at(value), value + 1) < 0, qPrintable(QString::number(value)));
    }
}

void TestCodePage::systemCodePage_data() {
    windows1252_data();
}

// A UTF-8 system has no 8-bit code page of its own: Windows-1252 stands in for it.
void TestCodePage::systemCodePage() {
    QFETCH(std::string, bytes);
    QFETCH(QString, text);

#ifdef Q_OS_WIN
    // The ANSI code page decides the upper half; every code page agrees on ASCII and NUL.
    for (const char byte : bytes) {
        if (static_cast<unsigned char>(byte) >= 0x80)
            QSKIP("depends on the system's ANSI code page");
    }
    QCOMPARE(decodeCodePage(bytes), text);
#else
    QCOMPARE(decodeCodePage(bytes), text);
#endif
}

QTEST_APPLESS_MAIN(TestCodePage)
#include "tst_code_page.moc"
