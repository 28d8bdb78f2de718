/*
 * Tests the about window as it is laid out and painted, and the program's icon at several sizes.
 * Every test starts with a fresh main window and an AboutWindow shown over it, and finds the
 * controls by object name. The picture and icon tests count pixels against wide limits instead of
 * comparing with a stored image, so small differences in antialiasing do not fail them.
 */
#include "qt/about_window.h"
#include "qt/vellicor_icon.h"

#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <memory>

using vellicor::AboutWindow;
using vellicor::vellicorIcon;

namespace {

// Pixels of an image that differ from the given colour.
int pixelsOtherThan(const QImage& image, QColor colour) {
    // One known format for every source image, so that the colours compare alike whatever format a
    // grab delivers.
    const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            if (rgb.pixelColor(x, y) != colour)
                ++count;
        }
    }
    return count;
}

int opaquePixels(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            // Half-transparent edge pixels are left out; only alpha from 201 to 255 counts as
            // drawn.
            if (qAlpha(argb.pixel(x, y)) > 200)
                ++count;
        }
    }
    return count;
}

// Draws a widget as a screen of the given scale would.
QImage renderAt(QWidget& widget, qreal scale) {
    // The image has scale times the widget's pixels, and the device pixel ratio lets the widget
    // still paint in its own coordinates: a 100 by 50 widget at scale 2 fills 200 by 100 pixels.
    QImage image(widget.size() * scale, QImage::Format_ARGB32);
    image.setDevicePixelRatio(scale);
    // A new QImage holds undefined pixels, which would show up as chance differences when two
    // renderings are compared.
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

} // namespace

class TestAboutWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void notice();
    void noticeShowsWhole();
    void frameCaptionIsBold();
    void pictureRenders();
    void pictureIsSharpWhenScaled();
    void windowIcon_data();
    void windowIcon();

private:
    std::unique_ptr<QWidget> mainWindow_;
    std::unique_ptr<AboutWindow> window_;
};

void TestAboutWindow::init() {
    mainWindow_ = std::make_unique<QWidget>();
    mainWindow_->resize(481, 297);
    mainWindow_->show();
    // Layout and painting are only settled once a window is exposed, and the tests read positions
    // and pixels straight away.
    QVERIFY(QTest::qWaitForWindowExposed(mainWindow_.get()));
    window_ = std::make_unique<AboutWindow>(*mainWindow_);
    window_->showOverMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void TestAboutWindow::cleanup() {
    // The about window was built on a reference to the main window, so it has to go first.
    window_.reset();
    mainWindow_.reset();
}

void TestAboutWindow::notice() {
    auto* txtAbout = window_->findChild<QTextEdit*>(QStringLiteral("txtAbout"));
    QVERIFY(txtAbout != nullptr);
    const QString text = txtAbout->toPlainText();
    QCOMPARE(text, AboutWindow::noticeText());
    QVERIFY(text.contains(QStringLiteral("Vellicor")));
    QVERIFY(text.contains(QStringLiteral("version " VELLICOR_VERSION)));
    QVERIFY(text.contains(QStringLiteral("panel.cfg")));
    QVERIFY(text.contains(QStringLiteral("MIT")));
    QVERIFY(txtAbout->isReadOnly());
    QCOMPARE(txtAbout->frameShape(), QFrame::NoFrame);
    // Walks every paragraph, since alignment belongs to the block and one left-aligned line would
    // otherwise go unseen. The mask strips the vertical alignment bits before the comparison.
    for (QTextBlock block = txtAbout->document()->begin(); block.isValid(); block = block.next())
        QCOMPARE(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

// The picture overlaps the notice box's lower edge: the notice must end above it.
void TestAboutWindow::noticeShowsWhole() {
    auto* txtAbout = window_->findChild<QTextEdit*>(QStringLiteral("txtAbout"));
    auto* picLogo = window_->findChild<QWidget*>(QStringLiteral("picLogo"));
    QVERIFY(txtAbout != nullptr);
    QVERIFY(picLogo != nullptr);
    // Box position, viewport offset and document height add up to the lower end of the text in the
    // coordinates of the box's parent. Comparing that with picLogo->y() needs both widgets to have
    // the same parent.
    const qreal textBottom =
        txtAbout->y() + txtAbout->viewport()->y() + txtAbout->document()->size().height();
    QVERIFY2(textBottom <= picLogo->y(), qPrintable(QString::number(textBottom)));
    // A scroll range of 0 means that no line is hidden below the box's edge.
    QCOMPARE(txtAbout->verticalScrollBar()->maximum(), 0);
}

void TestAboutWindow::frameCaptionIsBold() {
    auto* frame = window_->findChild<QGroupBox*>(QStringLiteral("Frame1"));
    QVERIFY(frame != nullptr && frame->font().bold());
    const auto* txtAbout = window_->findChild<QTextEdit*>(QStringLiteral("txtAbout"));
    // Fonts pass from a widget to its children, so the bold caption could spread to the notice.
    QVERIFY(txtAbout != nullptr && !txtAbout->font().bold());
}

void TestAboutWindow::pictureRenders() {
    auto* picLogo = window_->findChild<QWidget*>(QStringLiteral("picLogo"));
    QVERIFY(picLogo != nullptr);
    const QImage image = picLogo->grab().toImage();
    const QColor background = picLogo->palette().color(QPalette::Base);
    // A 32 by 32 torch: a good part of that square is drawn, nothing outside it.
    const int drawn = pixelsOtherThan(image, background);
    QVERIFY2(drawn > 150, qPrintable(QString::number(drawn)));
    // The square is centred in the widget and used to cut the image, so its coordinates match the
    // image's pixels at a device pixel ratio of 1. Equal counts for the whole and the cut-out mean
    // that nothing is drawn outside. The lower limit of 150 is about 15% of the square's 1024
    // pixels.
    QRect square(QPoint(), QSize(32, 32));
    square.moveCenter(picLogo->rect().center());
    QCOMPARE(pixelsOtherThan(image.copy(square), background), drawn);
}

// Drawn from the SVG at the screen's own scale, not a 32-pixel picture blown up.
void TestAboutWindow::pictureIsSharpWhenScaled() {
    auto* picLogo = window_->findChild<QWidget*>(QStringLiteral("picLogo"));
    const QImage single = renderAt(*picLogo, 1);
    const QImage doubled = renderAt(*picLogo, 2);
    QCOMPARE(doubled.size(), single.size() * 2);
    // FastTransformation only repeats pixels, so each one becomes a 2 by 2 block. A picture merely
    // enlarged by the widget would look much like this, while one drawn at double scale has finer
    // edges and differs in many pixels.
    const QImage blownUp =
        single.scaled(doubled.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    int differing = 0;
    for (int y = 0; y < doubled.height(); ++y) {
        for (int x = 0; x < doubled.width(); ++x) {
            if (doubled.pixel(x, y) != blownUp.pixel(x, y))
                ++differing;
        }
    }
    QVERIFY2(differing > 100, qPrintable(QString::number(differing)));
}

void TestAboutWindow::windowIcon_data() {
    QTest::addColumn<int>("size");

    QTest::newRow("16") << 16;
    QTest::newRow("32") << 32;
    QTest::newRow("64") << 64;
    QTest::newRow("256") << 256;
}

// Needs the SVG icon engine (Debian's libqt6svg6); without it the icon draws nothing.
void TestAboutWindow::windowIcon() {
    QFETCH(int, size);

    const QIcon icon = vellicorIcon();
    QVERIFY(!icon.isNull());
    const QPixmap pixmap = icon.pixmap(QSize(size, size));
    QCOMPARE(pixmap.size(), QSize(size, size));
    const int opaque = opaquePixels(pixmap.toImage());
    // The limits grow with the area: at size 16, more than 32 and fewer than 192 of the 256 pixels
    // must be opaque. This rules out both an empty icon and a filled square.
    QVERIFY2(opaque > size * size / 8, qPrintable(QString::number(opaque)));
    QVERIFY(opaque < size * size * 3 / 4);
}

QTEST_MAIN(TestAboutWindow)
#include "tst_about_window.moc"
