#pragma once

#include <QIcon>
#include <QString>

namespace vellicor {

// The program's torch, drawn as a 32 by 32 SVG; scalable, so it stays crisp at
// every size and scale. Window icon of every window of the program.
[[nodiscard]] QIcon vellicorIcon();

// Resource path of the torch SVG.
[[nodiscard]] QString torchPicturePath();

} // namespace vellicor
