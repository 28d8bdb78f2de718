// Renders the program's SVG icon to a square PNG of the given size, at build time,
// so the PNG icon sizes never drift from the SVG.
//
// Usage: vellicor_icon_png <icon.svg> <size> <out.png>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fputs("usage: vellicor_icon_png <icon.svg> <size> <out.png>\n", stderr);
        return 2;
    }
    // Text in the drawing needs fonts and so an application object; the minimal
    // platform needs no display on the build machine.
    qputenv("QT_QPA_PLATFORM", "minimal");
    // Quiets start-up chatter about the session (XDG_RUNTIME_DIR); the SVG parser's
    // own warnings (qt.svg) still show.
    qputenv("QT_LOGGING_RULES", "default.warning=false");
    const QGuiApplication app(argc, argv);

    const QString svgPath = QString::fromLocal8Bit(argv[1]);
    const QString pngPath = QString::fromLocal8Bit(argv[3]);
    bool isNumber = false;
    const int size = QString::fromLocal8Bit(argv[2]).toInt(&isNumber);
    if (!isNumber || size <= 0) {
        std::fprintf(stderr, "vellicor_icon_png: not a size: %s\n", argv[2]);
        return 2;
    }

    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "vellicor_icon_png: cannot read the SVG file %s\n", argv[1]);
        return 1;
    }

    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // A non-square drawing keeps its proportions, centred in the square.
        const QSizeF drawing = renderer.defaultSize().isEmpty() ? QSizeF(renderer.viewBoxF().size())
                                                                : QSizeF(renderer.defaultSize());
        QSizeF fitted = drawing.isEmpty() ? QSizeF(size, size) : drawing;
        fitted.scale(size, size, Qt::KeepAspectRatio);
        const QRectF target(QPointF((size - fitted.width()) / 2, (size - fitted.height()) / 2),
                            fitted);
        renderer.render(&painter, target);
    }
    if (!image.save(pngPath, "PNG")) {
        std::fprintf(stderr, "vellicor_icon_png: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
