// The sliced name order when its threads cannot all be started for want of memory: the
// jobs of the threads that did not start run on the calling thread, and the order comes
// out as on one thread. The program's operator new is replaced here
// (support/failing_allocations.h), so that a test can let a few small allocations (a
// thread's state is one) succeed and fail the rest.
#include "qt/name_order.h"
#include "support/failing_allocations.h"

#include <QString>
#include <QTest>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <vector>

using vellicor::test::failingAllocations;

class TestNameOrderThreadStart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ordersAsOnOneThread_data();
    void ordersAsOnOneThread();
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

QTEST_GUILESS_MAIN(TestNameOrderThreadStart)
#include "tst_name_order_thread_start.moc"
