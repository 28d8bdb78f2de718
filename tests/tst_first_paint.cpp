// Start-up work held back until a widget's first paint.
#include "qt/first_paint.h"

#include <QPaintEvent>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

class CountingWidget : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* /*event*/) override { ++paints; }
};

} // namespace

class TestFirstPaint : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runsOnceAfterTheFirstPaint();
    void runsByTheLatestWhenNeverPainted();
    void neverRunsOnceTheWidgetIsGone();
};

void TestFirstPaint::runsOnceAfterTheFirstPaint() {
    CountingWidget widget;
    widget.resize(100, 100);
    int runs = 0;
    int paintsSeen = -1;
    vellicor::afterFirstPaint(widget, 10s, [&] {
        ++runs;
        paintsSeen = widget.paints;
    });
    QCoreApplication::processEvents();
    QCOMPARE(runs, 0);

    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTRY_COMPARE(runs, 1);
    // After the paint, not in place of it.
    QCOMPARE(paintsSeen, 1);
    widget.repaint();
    widget.hide();
    widget.show();
    QTest::qWait(50);
    QCOMPARE(runs, 1);
}

void TestFirstPaint::runsByTheLatestWhenNeverPainted() {
    QWidget widget;
    int runs = 0;
    vellicor::afterFirstPaint(widget, 100ms, [&] { ++runs; });
    QTest::qWait(30);
    QCOMPARE(runs, 0);
    QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 2000);
    // Nothing more when it is painted at last.
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTest::qWait(50);
    QCOMPARE(runs, 1);
}

void TestFirstPaint::neverRunsOnceTheWidgetIsGone() {
    int runs = 0;
    {
        auto painted = std::make_unique<QWidget>();
        vellicor::afterFirstPaint(*painted, 10s, [&] { ++runs; });
        // The work is queued by the paint; the widget goes before it runs.
        QPaintEvent paint(QRect(0, 0, 10, 10));
        QCoreApplication::sendEvent(painted.get(), &paint);
        painted.reset();
    }
    {
        auto unpainted = std::make_unique<QWidget>();
        vellicor::afterFirstPaint(*unpainted, 50ms, [&] { ++runs; });
    }
    QTest::qWait(150);
    QCOMPARE(runs, 0);
}

QTEST_MAIN(TestFirstPaint)
#include "tst_first_paint.moc"
