#include "vellicor_icon.h"

namespace vellicor {

QString torchPicturePath() {
    return QStringLiteral(":/vellicor/torch.svg");
}

QIcon vellicorIcon() {
    // Drawn by the SVG icon engine plugin of Qt Svg; without it the icon is empty.
    return QIcon(torchPicturePath());
}

} // namespace vellicor
