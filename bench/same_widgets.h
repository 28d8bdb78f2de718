#pragma once

#include <QMainWindow>

#include <memory>

namespace vellicor::bench {

// The start-up floor: a window with the main window's widgets in their places (the
// menu bar with its menus, the two lists, the two drop-downs, the path box, the
// buttons, the labels), with their texts and font, and nothing in the lists: what Qt
// itself takes for those widgets, which the program cannot go below.
[[nodiscard]] std::unique_ptr<QMainWindow> sameWidgetsWindow();

} // namespace vellicor::bench
