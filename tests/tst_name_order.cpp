// The lists' order of names against QString's own comparison without regard to case,
// on many names that share long beginnings, differ in case, carry accents, or reach
// beyond the BMP: the cases where a shortcut in the order would show.
#include "qt/name_order.h"

#include <QString>
#include <QTest>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

class TestNameOrder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ordersAsQStringCompares_data();
    void ordersAsQStringCompares();
    void ordersAsciiListingsAlike_data();
    void ordersAsciiListingsAlike();
};

void TestNameOrder::ordersAsQStringCompares_data() {
    QTest::addColumn<QStringList>("alphabet");
    QTest::addColumn<int>("longest");

    const QStringList ascii{QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("b"),
                            QStringLiteral("B"), QStringLiteral("0"), QStringLiteral("_"),
                            QStringLiteral(".")};
    QTest::newRow("ASCII, short") << ascii << 9;
    QTest::newRow("ASCII, past sixteen bytes") << ascii << 40;
    QTest::newRow("accents, Greek, Cyrillic")
        << (ascii + QStringList{QStringLiteral("\u00E9"), QStringLiteral("\u00C9"),
                                QStringLiteral("\u00DF"), QStringLiteral("\u03A3"),
                                QStringLiteral("\u03C2"), QStringLiteral("\u03C3"),
                                QStringLiteral("\u0416"), QStringLiteral("\u0436")})
        << 24;
    QTest::newRow("beyond the BMP")
        << (ascii + QStringList{QStringLiteral("\U00010400"), QStringLiteral("\U00010428"),
                                QStringLiteral("\U0001E900"), QStringLiteral("\U0001E922"),
                                QStringLiteral("\uFFFD")})
        << 20;
}

void TestNameOrder::ordersAsQStringCompares() {
    QFETCH(QStringList, alphabet);
    QFETCH(int, longest);
    std::mt19937 random(20261223);
    std::uniform_int_distribution<qsizetype> letter(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, longest);
    // Names grown from a few shared beginnings, as a folder of numbered gauges is.
    QStringList stems;
    for (int i = 0; i < 12; ++i) {
        QString stem;
        for (int n = length(random); n > 0; --n) {
            stem += alphabet[letter(random)];
        }
        stems << stem;
    }
    QStringList names;
    for (int i = 0; i < 3000; ++i) {
        QString name = stems[i % stems.size()];
        for (int n = length(random) / 2; n > 0; --n) {
            name += alphabet[letter(random)];
        }
        names << name;
    }

    std::vector<QStringView> views(names.begin(), names.end());
    const std::vector<std::size_t> order = vellicor::caseInsensitiveOrder(views);
    QCOMPARE(order.size(), views.size());
    QStringList ordered;
    for (const std::size_t index : order) {
        QVERIFY(index < views.size());
        ordered << names[static_cast<qsizetype>(index)];
    }
    QStringList expected = names;
    std::stable_sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
        const int byCase = a.compare(b, Qt::CaseInsensitive);
        return byCase != 0 ? byCase < 0 : a < b;
    });
    QCOMPARE(ordered, expected);
}

void TestNameOrder::ordersAsciiListingsAlike_data() {
    QTest::addColumn<int>("longest");
    QTest::addColumn<int>("step");
    QTest::newRow("short names, every one") << 9 << 1;
    QTest::newRow("past sixteen bytes, every third") << 40 << 3;
}

// An ASCII listing ordered from its own bytes, a part of it picked, in the order the
// decoded names take.
void TestNameOrder::ordersAsciiListingsAlike() {
    QFETCH(int, longest);
    QFETCH(int, step);
    const std::string alphabet = "aAbBzZ0_.~ ";
    std::mt19937 random(20261225);
    std::uniform_int_distribution<std::size_t> letter(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, longest);
    vellicor::NameList listing;
    QStringList names;
    for (int i = 0; i < 3000; ++i) {
        // Every fourth name a case variant of the one before it, so that ties occur.
        std::string name;
        if (i % 4 == 3) {
            name = names.last().toStdString();
            for (char& c : name) {
                c = c == 'a' ? 'A' : c == 'B' ? 'b' : c;
            }
        } else {
            for (int n = length(random); n > 0; --n) {
                name += alphabet[letter(random)];
            }
        }
        listing.add(name);
        names << QString::fromStdString(name);
    }
    std::vector<std::size_t> picked;
    std::vector<QStringView> views;
    for (std::size_t index = 0; index < listing.size(); index += static_cast<std::size_t>(step)) {
        picked.push_back(index);
        views.emplace_back(names[static_cast<qsizetype>(index)]);
    }
    std::vector<std::size_t> expected;
    for (const std::size_t place : vellicor::caseInsensitiveOrder(views)) {
        expected.push_back(picked[place]);
    }
    QCOMPARE(vellicor::caseInsensitiveAsciiOrder(listing, picked), expected);
}

QTEST_GUILESS_MAIN(TestNameOrder)
#include "tst_name_order.moc"
