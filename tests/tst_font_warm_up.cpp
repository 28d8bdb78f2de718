// The fonts' start-up work on its own thread, as app/main.cpp starts it: the main
// thread measuring text meanwhile gets what it gets without it.
#include "ui/font_warm_up.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QTest>

namespace {

const QString sample = QStringLiteral("Ready... \u00C9cole \u0416\u0443\u043A \u03A3\u03BF\u03C6");

} // namespace

class TestFontWarmUp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void measuresAsWithout();
};

void TestFontWarmUp::measuresAsWithout() {
    QFont font = QGuiApplication::font();
    font.setPointSizeF(8);
    int widthMeanwhile = 0;
    int heightMeanwhile = 0;
    {
        const vellicor::FontWarmUp fonts;
        const QFontMetrics metrics(font);
        widthMeanwhile = metrics.horizontalAdvance(sample);
        heightMeanwhile = metrics.height();
    }
    QVERIFY(widthMeanwhile > 0);
    QVERIFY(!QFontDatabase::families().isEmpty());
    // A fresh font object, measured once the warm-up is over.
    QFont again = QGuiApplication::font();
    again.setPointSizeF(8);
    const QFontMetrics metrics(again);
    QCOMPARE(metrics.horizontalAdvance(sample), widthMeanwhile);
    QCOMPARE(metrics.height(), heightMeanwhile);
}

QTEST_MAIN(TestFontWarmUp)
#include "tst_font_warm_up.moc"
