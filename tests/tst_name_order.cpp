// The lists' order of names against QString's own comparison without regard to case,
// on many names that share long beginnings, differ in case, carry accents, or reach
// beyond the BMP: the cases where a shortcut in the order would show.
#include "qt/name_order.h"
#include "qt/qt_name_rules.h"

#include <QString>
#include <QTest>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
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
    void ordersListingsOfEveryShape_data();
    void ordersListingsOfEveryShape();
    void ordersEachListingOverTheLastOnesBuffers();
    void ordersWhileRead_data();
    void ordersWhileRead();
    void rulesOrderAsTheyRead_data();
    void rulesOrderAsTheyRead();
    void stopsUnfinished();
};

namespace {

// The order the lists must show, from QString's own comparison.
QStringList expectedOrder(QStringList names) {
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int byCase = a.compare(b, Qt::CaseInsensitive);
        return byCase != 0 ? byCase < 0 : a < b;
    });
    return names;
}

QStringList inOrder(const QStringList& names, const std::vector<std::size_t>& order) {
    QStringList ordered;
    for (const std::size_t index : order) {
        ordered << (index < static_cast<std::size_t>(names.size())
                        ? names[static_cast<qsizetype>(index)]
                        : QStringLiteral("<out of range>"));
    }
    return ordered;
}

// Numbered names, shuffled: the stem, then the number in digits wide, then the end.
QStringList numbered(const QString& stem, int count, int digits, const QString& end) {
    QStringList names;
    for (int i = 0; i < count; ++i) {
        names << stem + QString::number(i).rightJustified(digits, u'0') + end;
    }
    std::shuffle(names.begin(), names.end(), std::mt19937(20261225));
    return names;
}

// The case variants of a name, every letter in either case.
QStringList caseVariants(const QString& name) {
    QStringList names;
    const auto letters = static_cast<unsigned>(name.size());
    for (unsigned mask = 0; mask < (1U << letters); ++mask) {
        QString variant = name;
        for (unsigned at = 0; at < letters; ++at) {
            if ((mask & (1U << at)) != 0) {
                variant[at] = variant[at].toUpper();
            }
        }
        names << variant;
    }
    return names;
}

// The ways a sort may run: on this thread alone, and in slices over two and four
// threads, from one name on (slices of no name or one included) or from a few; and
// with no thread count known, as where the system tells no number of cores.
struct Way {
    const char* name;
    std::size_t slicedFrom;
    unsigned threads;
};
constexpr std::array<Way, 7> ways{{{"on one thread", SIZE_MAX, 1},
                                   {"in two slices", 1, 2},
                                   {"in two slices of three threads", 1, 3},
                                   {"in four slices", 1, 4},
                                   {"in eight slices", 1, 8},
                                   {"in eight slices from seven names", 7, 16},
                                   {"with no count of cores", 1, 0}}};

std::vector<std::uint32_t> picks(const std::vector<std::size_t>& indexes) {
    return {indexes.begin(), indexes.end()};
}

} // namespace

void TestNameOrder::ordersListingsOfEveryShape_data() {
    QTest::addColumn<QStringList>("names");

    QStringList equalKeys = caseVariants(QStringLiteral("panelcfg"));
    std::shuffle(equalKeys.begin(), equalKeys.end(), std::mt19937(1));
    QTest::newRow("equal but for case") << equalKeys;
    QTest::newRow("the same name many times")
        << (QStringList(200, QStringLiteral("Gauge")) + QStringList(200, QStringLiteral("gauge")));
    QTest::newRow("long shared stems")
        << numbered(QStringLiteral("Flight Simulator Aircraft Panel "), 3000, 5,
                    QStringLiteral(".cfg")) +
               numbered(QStringLiteral("FLIGHT SIMULATOR AIRCRAFT PANEL "), 500, 5, QString());
    QTest::newRow("around sixteen bytes")
        << numbered(QStringLiteral("aircraft"), 400, 7, QString()) +
               numbered(QStringLiteral("aircraft"), 400, 8, QString()) +
               numbered(QStringLiteral("Aircraft"), 400, 9, QString()) +
               numbered(QStringLiteral("AIRCRAFT"), 400, 9, QString()) +
               numbered(QStringLiteral("aircraft_"), 300, 7, QStringLiteral("_"));
    QTest::newRow("numbered, as a folder of gauges")
        << numbered(QStringLiteral("gauge"), 2000, 7, QStringLiteral(".bmp")) +
               numbered(QStringLiteral("Sound"), 2000, 7, QStringLiteral(".WAV")) +
               numbered(QStringLiteral("panel"), 1000, 7, QStringLiteral(".cfg.bak"));
    // Past where the lists' own sort slices a listing.
    QTest::newRow("a large folder")
        << numbered(QStringLiteral("Gauge"), 30000, 6, QStringLiteral(".bmp")) +
               numbered(QStringLiteral("gauge"), 10000, 6, QStringLiteral(".BMP"));
    QTest::newRow("non-ASCII")
        << numbered(QStringLiteral("\u00C4rger "), 300, 3, QString()) +
               numbered(QStringLiteral("\u00E4rger "), 300, 3, QString()) +
               numbered(QStringLiteral("Stra\u00DFe"), 300, 4, QString()) +
               numbered(QStringLiteral("\u03A3\u03C3\u03C2"), 300, 4, QString()) +
               numbered(QStringLiteral("fifteen bytes__\u00E9"), 300, 3, QString()) +
               numbered(QStringLiteral("fourteen bytes\u20AC"), 300, 3, QString()) +
               numbered(QStringLiteral("\U00010400\U00010428"), 300, 3, QString()) +
               numbered(QStringLiteral("\U00010401"), 100, 3, QString()) +
               numbered(QStringLiteral("\U00010429"), 100, 3, QString()) +
               numbered(QStringLiteral("\U00010400"), 100, 3, QString());
    QTest::newRow("empty names") << (QStringList(40, QString()) +
                                     numbered(QStringLiteral("a"), 300, 3, QString()) +
                                     QStringList{QStringLiteral("A"), QStringLiteral("a"),
                                                 QString()});
    const QStringList mixed = numbered(QStringLiteral("Texture"), 1500, 6, QString()) +
                              numbered(QStringLiteral("texture"), 1500, 6, QStringLiteral("x"));
    QTest::newRow("in order already") << expectedOrder(mixed);
    QStringList reversed = expectedOrder(mixed);
    std::reverse(reversed.begin(), reversed.end());
    QTest::newRow("in reverse order") << reversed;
}

// Both orders, the decoded names' and (for ASCII names) the listing's own, against
// QString's comparison, on listings that reach every branch of the sort.
void TestNameOrder::ordersListingsOfEveryShape() {
    QFETCH(QStringList, names);
    const QStringList expected = expectedOrder(names);

    const std::vector<QStringView> views(names.begin(), names.end());
    QCOMPARE(inOrder(names, vellicor::caseInsensitiveOrder(views)), expected);

    const bool isAscii = std::all_of(names.begin(), names.end(), [](const QString& name) {
        return std::all_of(name.begin(), name.end(),
                           [](QChar unit) { return unit.unicode() < 0x80; });
    });
    if (isAscii) {
        vellicor::NameList listing;
        for (const QString& name : names) {
            QVERIFY(listing.add(name.toStdString()));
        }
        QCOMPARE(inOrder(names, vellicor::caseInsensitiveAsciiOrder(listing)), expected);
    }
    for (const Way& way : ways) {
        vellicor::NameOrder sorter(way.slicedFrom, way.threads);
        std::vector<std::uint32_t> order;
        sorter.order(views, order);
        QVERIFY2(inOrder(names, {order.begin(), order.end()}) == expected, way.name);
        if (isAscii) {
            vellicor::NameList listing;
            for (const QString& name : names) {
                QVERIFY(listing.add(name.toStdString()));
            }
            sorter.orderAllAscii(listing, order);
            QVERIFY2(inOrder(names, {order.begin(), order.end()}) == expected, way.name);
        }
    }
}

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
    for (const Way& way : ways) {
        vellicor::NameOrder sorter(way.slicedFrom, way.threads);
        std::vector<std::uint32_t> order = picks(picked);
        sorter.orderAscii(listing, order);
        QVERIFY2(order == picks(expected), way.name);
    }
}

// One order used for listing after listing, large and small, as the lists use it:
// each comes out as if ordered alone, with nothing left of the one before.
void TestNameOrder::ordersEachListingOverTheLastOnesBuffers() {
    const std::vector<QStringList> listings = {
        numbered(QStringLiteral("Gauge"), 20000, 5, QStringLiteral(".cfg")),
        {QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("a")},
        numbered(QStringLiteral("panel_texture_"), 6000, 4, QString()),
        numbered(QStringLiteral("x"), 5000, 4, QString()) + caseVariants(QStringLiteral("abc")),
        {},
        {QStringLiteral("c"), QStringLiteral("B")},
    };
    for (const Way& way : ways) {
        // Sliced from 4,096 names on, the large listings are sliced and the small ones not.
        vellicor::NameOrder sorter(way.slicedFrom == 1 ? 4096 : way.slicedFrom, way.threads);
        std::vector<std::uint32_t> order{7, 7, 7};
        for (const QStringList& names : listings) {
            const QStringList expected = expectedOrder(names);
            const std::vector<QStringView> views(names.begin(), names.end());
            sorter.order(views, order);
            QCOMPARE(inOrder(names, {order.begin(), order.end()}), expected);

            vellicor::NameList listing;
            for (const QString& name : names) {
                QVERIFY(listing.add(name.toStdString()));
            }
            sorter.orderAllAscii(listing, order);
            QCOMPARE(inOrder(names, {order.begin(), order.end()}), expected);

            // Every other name, picked.
            std::vector<std::uint32_t> picked;
            QStringList pickedNames;
            for (qsizetype index = 0; index < names.size(); index += 2) {
                picked.push_back(static_cast<std::uint32_t>(index));
                pickedNames << names[index];
            }
            sorter.orderAscii(listing, picked);
            QCOMPARE(inOrder(names, {picked.begin(), picked.end()}), expectedOrder(pickedNames));
        }
    }
}

namespace {

// A listing as the directory reader builds it: told of every run of names read,
// from the listing so far, which then grows on (and moves). perRead 0: never told.
template <typename Order>
void readInto(Order& order, const QStringList& names, std::size_t perRead,
              vellicor::NameList& listing) {
    std::size_t told = 0;
    for (const QString& name : names) {
        QVERIFY(listing.add(name.toStdString()));
        if (perRead != 0 && listing.size() - told == perRead) {
            order.read(listing, told);
            told = listing.size();
        }
    }
}

vellicor::NameList listingOf(const QStringList& names) {
    vellicor::NameList listing;
    for (const QString& name : names) {
        listing.add(name.toStdString());
    }
    return listing;
}

// The ways an order made while reading may run: all on one thread at the end, or with
// the merge cut in parts and every stretch of alike names ordered apart.
struct WhileReadWay {
    const char* name;
    unsigned threads;
    std::size_t mergedFrom;
    std::size_t apartFrom;
};
constexpr std::array<WhileReadWay, 5> whileReadWays{{
    {"merged on one thread", 1, SIZE_MAX, SIZE_MAX},
    {"merged in four parts, alike names apart", 4, 1, 1},
    {"merged in three parts from 100 names, alike names apart from 3", 3, 100, 3},
    {"merged in eight parts, alike names apart from 64", 8, 1, 64},
    {"with no count of cores", 0, 1, 2},
}};

// Names placed far apart in a listing that share their first sixteen bytes, so that
// each run read holds some: case variants, and names that go on past sixteen bytes.
QStringList alikeAcrossRuns() {
    QStringList alike = caseVariants(QStringLiteral("panelcfg"));
    alike += numbered(QStringLiteral("Sixteen bytes __"), 200, 3, QString());
    alike += numbered(QStringLiteral("sixteen bytes __"), 200, 3, QString());
    alike += QStringList(100, QStringLiteral("sixteen bytes __"));
    QStringList names = numbered(QStringLiteral("gauge"), 9000, 6, QStringLiteral(".bmp"));
    for (qsizetype at = 0; at < alike.size(); ++at) {
        names.insert(at * 12, alike[at]);
    }
    return names;
}

} // namespace

void TestNameOrder::ordersWhileRead_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("perRead");

    const QStringList mixed = numbered(QStringLiteral("Texture"), 1500, 6, QString()) +
                              numbered(QStringLiteral("texture"), 1500, 6, QStringLiteral("x"));
    QStringList reversed = expectedOrder(mixed);
    std::reverse(reversed.begin(), reversed.end());
    const std::vector<std::pair<const char*, QStringList>> listings = {
        {"alike in sixteen bytes across runs", alikeAcrossRuns()},
        {"long shared stems",
         numbered(QStringLiteral("Flight Simulator Aircraft Panel "), 3000, 5,
                  QStringLiteral(".cfg")) +
             numbered(QStringLiteral("FLIGHT SIMULATOR AIRCRAFT PANEL "), 500, 5, QString())},
        {"around sixteen bytes",
         numbered(QStringLiteral("aircraft"), 400, 7, QString()) +
             numbered(QStringLiteral("aircraft"), 400, 8, QString()) +
             numbered(QStringLiteral("Aircraft"), 400, 9, QString()) +
             numbered(QStringLiteral("aircraft_"), 300, 7, QStringLiteral("_"))},
        {"the same name many times",
         QStringList(3000, QStringLiteral("Gauge")) + QStringList(3000, QStringLiteral("gauge"))},
        {"empty names", QStringList(40, QString()) +
                            numbered(QStringLiteral("a"), 300, 3, QString()) +
                            QStringList{QStringLiteral("A"), QStringLiteral("a"), QString()}},
        {"in order already", expectedOrder(mixed)},
        {"in reverse order", reversed},
    };
    for (const auto& [name, names] : listings) {
        // The reader's own runs, runs that leave a tail of one name or none, single
        // names, and no run at all.
        for (const int perRead : {4096, 1000, 7, 1, 0}) {
            QTest::addRow("%s, %d names a run", name, perRead) << names << perRead;
        }
    }
    QTest::newRow("a large folder, the reader's runs")
        << numbered(QStringLiteral("Gauge"), 30000, 6, QStringLiteral(".bmp")) +
               numbered(QStringLiteral("gauge"), 10000, 6, QStringLiteral(".BMP"))
        << 4096;
    QTest::newRow("one run exactly")
        << numbered(QStringLiteral("Gauge"), 4096, 6, QString()) << 4096;
    QTest::newRow("no names") << QStringList() << 4096;
}

// The order made while the names are read, of every name or of some, is NameOrder's
// own, index for index, however the names come and the merge runs.
void TestNameOrder::ordersWhileRead() {
    QFETCH(QStringList, names);
    QFETCH(int, perRead);
    const vellicor::NameList whole = listingOf(names);
    // Every name, and those of an even number of units.
    for (const bool isEveryName : {true, false}) {
        std::vector<std::uint32_t> expected;
        for (std::uint32_t index = 0; index < whole.size(); ++index) {
            if (isEveryName || whole[index].size() % 2 == 0) {
                expected.push_back(index);
            }
        }
        vellicor::NameOrder(SIZE_MAX, 1).orderAscii(whole, expected);
        const vellicor::AsciiOrderWhileRead::Keep keep = isEveryName
                                                             ? vellicor::AsciiOrderWhileRead::Keep()
                                                             : [](vellicor::NameList::View name) {
                                                                   return name.size() % 2 == 0;
                                                               };
        for (const WhileReadWay& way : whileReadWays) {
            vellicor::AsciiOrderWhileRead order(keep, way.threads, way.mergedFrom, way.apartFrom);
            vellicor::NameList listing;
            readInto(order, names, static_cast<std::size_t>(perRead), listing);
            std::vector<std::uint32_t> ordered{7, 7, 7};
            QVERIFY2(order.finish(listing, ordered), way.name);
            QVERIFY2(ordered == expected, way.name);
        }
    }
}

void TestNameOrder::rulesOrderAsTheyRead_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("perRead");

    // Past the names that the rules order whole once read.
    const QStringList files = numbered(QStringLiteral("gauge"), 10000, 5, QStringLiteral(".bmp")) +
                              numbered(QStringLiteral("Panel"), 10000, 5, QStringLiteral(".CFG")) +
                              numbered(QStringLiteral("sound"), 10000, 5, QStringLiteral(".cfg")) +
                              caseVariants(QStringLiteral("panel.cfg"));
    QTest::newRow("ASCII") << files << 4096;
    QTest::newRow("ASCII, a run of 1,000") << files << 1000;
    // Two names that the listing's own bytes would order the other way round.
    const auto withUmlauts = [&files](qsizetype at) {
        QStringList names = files;
        names[at] = QStringLiteral("\u00E4a.cfg");
        names[at + 1] = QStringLiteral("\u00C4b.cfg");
        return names;
    };
    QTest::newRow("not ASCII in the first run") << withUmlauts(10) << 4096;
    QTest::newRow("not ASCII in a later run") << withUmlauts(26000) << 4096;
    QTest::newRow("not ASCII after the last run") << withUmlauts(files.size() - 2) << 4096;
    QStringList beyond = files;
    beyond[16500] = QStringLiteral("\U00010400.cfg");
    QTest::newRow("beyond the BMP") << beyond << 1000;
    QTest::newRow("fewer names than a run") << files.mid(0, 4000) << 4096;
    QTest::newRow("as many names as are ordered whole") << files.mid(0, 16384) << 4096;
    QTest::newRow("one name more") << files.mid(0, 16385) << 1;
    QTest::newRow("no names") << QStringList() << 4096;
}

// The rules' orders made while reading give what inOrder and matchingInOrder give,
// for every pattern, ASCII or not.
void TestNameOrder::rulesOrderAsTheyRead() {
    QFETCH(QStringList, names);
    QFETCH(int, perRead);
    const vellicor::QtNameRules rules;
    const vellicor::NameList whole = listingOf(names);
    const std::vector<std::optional<std::string>> patterns = {std::nullopt, "*.*", "*", "*.cfg",
                                                              "PANEL.CFG",  "*.?", "",  "*.bmp;"};
    for (const std::optional<std::string>& pattern : patterns) {
        const char* const shown = pattern ? pattern->c_str() : "every name";
        std::vector<std::uint32_t> expected;
        if (pattern) {
            rules.matchingInOrder(whole, *pattern, expected);
        } else {
            rules.inOrder(whole, expected);
        }
        const std::unique_ptr<vellicor::ListingOrder> order =
            pattern ? rules.matchingListingOrder(*pattern) : rules.listingOrder();
        vellicor::NameList listing;
        readInto(*order, names, static_cast<std::size_t>(perRead), listing);
        std::vector<std::uint32_t> ordered{7, 7, 7};
        order->finish(listing, ordered);
        QVERIFY2(ordered == expected, shown);
    }
}

// Orders left unfinished, as a failed listing leaves them, stop their work; one made
// after orders as if alone.
void TestNameOrder::stopsUnfinished() {
    const QStringList names = numbered(QStringLiteral("Gauge"), 30000, 6, QStringLiteral(".bmp"));
    for (const int perRead : {4096, 1, 0}) {
        for (int time = 0; time < 5; ++time) {
            vellicor::AsciiOrderWhileRead order;
            vellicor::NameList listing;
            readInto(order, names, static_cast<std::size_t>(perRead), listing);
        }
    }
    const vellicor::QtNameRules rules;
    {
        const std::unique_ptr<vellicor::ListingOrder> unfinished =
            rules.matchingListingOrder("*.bmp");
        vellicor::NameList listing;
        readInto(*unfinished, names, 4096, listing);
    }
    const std::unique_ptr<vellicor::ListingOrder> order = rules.listingOrder();
    vellicor::NameList listing;
    readInto(*order, names, 4096, listing);
    std::vector<std::uint32_t> ordered;
    order->finish(listing, ordered);
    std::vector<std::uint32_t> expected;
    rules.inOrder(listing, expected);
    QCOMPARE(ordered, expected);
}

QTEST_GUILESS_MAIN(TestNameOrder)
#include "tst_name_order.moc"
