#pragma once

#include <thread>

namespace vellicor {

// Builds Qt's font database and the application font's fallbacks on a thread of its
// own, once the application object exists, while the main thread makes the menus and
// lists the working directory; the main window's first text then finds them ready.
// Qt guards its font database for use from any thread. Declared after the
// application object, it also ends before that object goes:
//   QApplication app(argc, argv);
//   const FontWarmUp fonts;
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;
    FontWarmUp(FontWarmUp&&) = delete;
    FontWarmUp& operator=(FontWarmUp&&) = delete;

private:
    std::thread thread_;
};

} // namespace vellicor
