#pragma once

#include <QIcon>
#include <QString>

class QWidget;

namespace vellicor {

// The program's torch, drawn as a 32 by 32 SVG; scalable, so it stays crisp at
// every size and scale. Window icon of every window of the program.
[[nodiscard]] QIcon vellicorIcon();

// Makes the torch the window icon of every window just after mainWindow's first
// paint: drawing it at the sizes the window manager takes can wait for that.
void setWindowIconAfterFirstPaint(QWidget& mainWindow);

// Resource path of the torch SVG.
[[nodiscard]] QString torchPicturePath();

} // namespace vellicor
