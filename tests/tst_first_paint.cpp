// Start-up work held back until a widget's first paint.
#include "qt/first_paint.h"

#include <QPaintEvent>
#include <QTest>
#include <QWidget>

#include <memory>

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
    void neverRunsWhileNeverPainted();
    void neverRunsOnceTheWidgetIsGone();
};

void TestFirstPaint::runsOnceAfterTheFirstPaint() {
    CountingWidget widget;
    widget.resize(100, 100);
    int runs = 0;
    int paintsSeen = -1;
    vellicor::afterFirstPaint(widget, [&] {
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

// No timer stands in for a paint that does not come: a widget never painted needs
// no start-up work, and gets it at its first paint.
void TestFirstPaint::neverRunsWhileNeverPainted() {
    QWidget widget;
    widget.resize(100, 100);
    int runs = 0;
    vellicor::afterFirstPaint(widget, [&] { ++runs; });
    QTest::qWait(600);
    QCOMPARE(runs, 0);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTRY_COMPARE(runs, 1);
    QTest::qWait(50);
    QCOMPARE(runs, 1);
}

void TestFirstPaint::neverRunsOnceTheWidgetIsGone() {
    int runs = 0;
    {
        auto painted = std::make_unique<QWidget>();
        vellicor::afterFirstPaint(*painted, [&] { ++runs; });
        // The work is queued by the paint; the widget goes before it runs.
        QPaintEvent paint(QRect(0, 0, 10, 10));
        QCoreApplication::sendEvent(painted.get(), &paint);
        painted.reset();
    }
    {
        auto unpainted = std::make_unique<QWidget>();
        vellicor::afterFirstPaint(*unpainted, [&] { ++runs; });
    }
    QTest::qWait(150);
    QCOMPARE(runs, 0);
}

QTEST_MAIN(TestFirstPaint)
#include "tst_first_paint.moc"
