#include "vellicor_icon.h"

#include "qt/first_paint.h"

#include <QApplication>

namespace vellicor {

QString torchPicturePath() {
    return QStringLiteral(":/vellicor/torch.svg");
}

void setWindowIconAfterFirstPaint(QWidget& mainWindow) {
    afterFirstPaint(mainWindow, [] { QApplication::setWindowIcon(vellicorIcon()); });
}

QIcon vellicorIcon() {
    // Drawn by the SVG icon engine plugin of Qt Svg; without it the icon is empty.
    return QIcon(torchPicturePath());
}

} // namespace vellicor
