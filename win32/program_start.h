#pragma once

#include "win32/main_window.h"
#include "win32/message_boxes.h"

#include <memory>

namespace vellicor::win32 {

// What vellicor.exe does from its start up to its main window, hidden: the common
// controls, the working directory, the drives and the window with its first listing.
// The benchmarks' probe starts through it too, so that it starts as the program does.
// The window's handle is null when it could not be created.
[[nodiscard]] std::unique_ptr<MainWindow> createProgramWindow(MessageBoxes& messageBoxes);

} // namespace vellicor::win32
