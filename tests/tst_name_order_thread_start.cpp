// The sliced name order when its threads cannot all be started for want of memory: the
// jobs of the threads that did not start run on the calling thread, and the order comes
// out as on one thread. The program's operator new is replaced here, so that a test can
// let a few small allocations (a thread's state is one) succeed and fail the rest.
#include "qt/name_order.h"

#include <QString>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

namespace {

// While armed: how many allocations under smallSize still succeed; below zero, all do.
std::atomic<int> smallAllowed{-1};
constexpr std::size_t smallSize = 512;

} // namespace

void* operator new(std::size_t size) {
    if (size < smallSize && smallAllowed.load() >= 0 && smallAllowed.fetch_sub(1) <= 0) {
        throw std::bad_alloc();
    }
    // NOLINTNEXTLINE(cppcoreguidelines-no-malloc): the replaced allocation itself.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory); // NOLINT(cppcoreguidelines-no-malloc)
}

void operator delete(void* memory, std::size_t /*size*/) noexcept {
    std::free(memory); // NOLINT(cppcoreguidelines-no-malloc)
}

class TestNameOrderThreadStart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ordersAsOnOneThread_data();
    void ordersAsOnOneThread();
};

void TestNameOrderThreadStart::ordersAsOnOneThread_data() {
    QTest::addColumn<unsigned>("threads");
    QTest::addColumn<int>("started");
    // Four threads start three for the slices, one for each merge of a pair of them and
    // one for the last merge's second half; two threads, one for each step.
    for (const unsigned threads : {2U, 4U}) {
        for (int started = 0; started <= 5; ++started) {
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
    smallAllowed = started;
    sorter.order(views, order);
    smallAllowed = started;
    sorter.orderAllAscii(listing, allOrder);
    smallAllowed = -1;
    QCOMPARE(order, expected);
    QCOMPARE(allOrder, expected);
}

QTEST_GUILESS_MAIN(TestNameOrderThreadStart)
#include "tst_name_order_thread_start.moc"
