#pragma once

#include <QApplication>

#include <memory>

namespace vellicor {

// The program's application object, made from the program's name alone (argv[0]): the
// program takes no command-line arguments, so Qt's own (-reverse, -style, -display
// ...) change nothing either. Qt's environment variables, the desktop's settings, do.
// Where no window can be shown (no display, or one that does not answer) it writes one
// line on standard error that names the display, and ends the program with status 1;
// Qt's own notices of that start are not shown. Called once per run.
[[nodiscard]] std::unique_ptr<QApplication> startApplication(int argc, char** argv);

} // namespace vellicor
