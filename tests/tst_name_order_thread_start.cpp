// The sliced name order when its threads cannot all be started for want of memory: the
// jobs of the threads that did not start run on the calling thread, and the order comes
// out as on one thread. Likewise the order made while a listing is read, which gives up
// when its own thread or memory is missing, and the rules then order the listing whole. The
// program's operator new is replaced here (support/failing_allocations.h), so that a test can let a
// few small allocations (a thread's state is one) succeed and fail the rest.
#include "qt/name_order.h"
#include "qt/qt_name_rules.h"
#include "support/failing_allocations.h"

#include <QString>
#include <QTest>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

using vellicor::test::failingAllocations;

class TestNameOrderThreadStart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ordersAsOnOneThread_data();
    void ordersAsOnOneThread();
    void ordersWhileReadAsOnOneThread_data();
    void ordersWhileReadAsOnOneThread();
};

void TestNameOrderThreadStart::ordersAsOnOneThread_data() {
    QTest::addColumn<unsigned>("threads");
    QTest::addColumn<int>("started");
    // Each step starts a thread for each of its jobs but the last: four threads start
    // three for the slices and three for each of the two rounds of merging; two
    // threads, one for each step; eight, seven for each of four steps. Every start
    // fails in turn, in the last round too, up to none.
    for (const unsigned threads : {2U, 4U, 8U}) {
        const auto starts = static_cast<int>((threads - 1) * std::bit_width(threads));
        for (int started = 0; started <= starts; ++started) {
            QTest::addRow("%u threads, the first %d of them started", threads, started)
                << threads << started;
        }
    }
}

void TestNameOrderThreadStart::ordersAsOnOneThread() {
    QFETCH(unsigned, threads);
    QFETCH(int, started);
    QStringList names;
    std::mt19937 random(20261226);
    for (int i = 0; i < 3000; ++i) {
        names << (i % 2 == 0 ? QStringLiteral("Gauge") : QStringLiteral("gauge")) +
                     QString::number(random() % 1000);
    }
    const std::vector<QStringView> views(names.begin(), names.end());
    std::vector<std::uint32_t> expected;
    vellicor::NameOrder(SIZE_MAX, 1).order(views, expected);
    vellicor::NameList listing;
    for (const QString& name : names) {
        QVERIFY(listing.add(name.toStdString()));
    }

    vellicor::NameOrder sorter(1, threads);
    // Sized before the sort, so that no allocation of the order's own falls short.
    std::vector<std::uint32_t> order(names.size());
    std::vector<std::uint32_t> allOrder(names.size());
    // Only allocations as small as a thread's state fail, not the keys or the scratch.
    failingAllocations.below = 512;
    failingAllocations.allowed = started;
    sorter.order(views, order);
    failingAllocations.allowed = started;
    sorter.orderAllAscii(listing, allOrder);
    failingAllocations.allowed = -1;
    failingAllocations.below = SIZE_MAX;
    QCOMPARE(order, expected);
    QCOMPARE(allOrder, expected);
}

void TestNameOrderThreadStart::ordersWhileReadAsOnOneThread_data() {
    QTest::addColumn<bool>("isSmallOnly");
    QTest::addColumn<int>("allowed");
    // The order's thread, its copies of the names read, its runs and merges, and the
    // final merge's threads, each failing in turn.
    for (const bool isSmallOnly : {true, false}) {
        for (int allowed = 0; allowed <= 48; ++allowed) {
            QTest::addRow("%s, the first %d of them made",
                          isSmallOnly ? "allocations as small as a thread's state"
                                      : "any allocation",
                          allowed)
                << isSmallOnly << allowed;
        }
    }
}

void TestNameOrderThreadStart::ordersWhileReadAsOnOneThread() {
    QFETCH(bool, isSmallOnly);
    QFETCH(int, allowed);
    // Past the names the rules order whole once read, so that they order this listing
    // as it is read too.
    constexpr std::size_t perRead = 2000;
    // The listing as each read is told of it, made once beforehand: nothing of the
    // test's own fails.
    static const auto [whole, sofar, expected] = [] {
        std::mt19937 random(20261226);
        vellicor::NameList names;
        std::vector<vellicor::NameList> prefixes;
        for (int i = 0; i < 21000; ++i) {
            const QString name = (i % 2 == 0 ? QStringLiteral("Gauge") : QStringLiteral("gauge")) +
                                 QString::number(random() % 1000);
            names.add(name.toStdString());
            if (names.size() % perRead == 0) {
                prefixes.push_back(names);
            }
        }
        std::vector<std::uint32_t> order;
        vellicor::NameOrder(SIZE_MAX, 1).orderAllAscii(names, order);
        return std::make_tuple(names, prefixes, order);
    }();
    const auto readAll = [](auto& order) {
        for (std::size_t read = 0; read < sofar.size(); ++read) {
            order.read(sofar[read], read * perRead);
        }
    };

    // On its own: the order, or none when something failed.
    vellicor::AsciiOrderWhileRead whileRead({}, 4, 1, 1);
    std::vector<std::uint32_t> order(whole.size());
    failingAllocations.below = isSmallOnly ? 512 : SIZE_MAX;
    failingAllocations.allowed = allowed;
    readAll(whileRead);
    const bool isOrdered = whileRead.finish(whole, order);
    failingAllocations.allowed = -1;
    failingAllocations.below = SIZE_MAX;
    if (isOrdered) {
        QCOMPARE(order, expected);
    }
    if (!isSmallOnly) {
        return;
    }
    // Through the rules, which order the listing whole when it failed: the order
    // always. (Their own order of the whole listing needs the memory that does not fail.)
    const vellicor::QtNameRules rules;
    const std::unique_ptr<vellicor::ListingOrder> listingOrder = rules.listingOrder();
    std::vector<std::uint32_t> rulesOrder(whole.size());
    failingAllocations.below = 512;
    failingAllocations.allowed = allowed;
    readAll(*listingOrder);
    listingOrder->finish(whole, rulesOrder);
    failingAllocations.allowed = -1;
    failingAllocations.below = SIZE_MAX;
    QCOMPARE(rulesOrder, expected);
}

QTEST_GUILESS_MAIN(TestNameOrderThreadStart)
#include "tst_name_order_thread_start.moc"
