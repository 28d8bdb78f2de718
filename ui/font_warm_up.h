#pragma once

#include <thread>

namespace vellicor {

// Start-up work on fonts, done on a thread beside the main thread so that the main
// window's first text finds it done, in two steps:
//   FontConfigWarmUp fontConfig;      // before the application object
//   QApplication app(argc, argv);
//   const FontDatabaseWarmUp fontDatabase(fontConfig);
// The first loads the system's font configuration while Qt connects to the display
// and waits on it (where Qt does not use fontconfig, it does nothing). The second,
// once the application object exists, builds Qt's font database and the application
// font's fallbacks while the main thread makes the menus and lists the first
// directory. Qt guards its font database for use from any thread; declared after the
// application object, the second step also ends before that object goes.
class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp(FontConfigWarmUp&&) = delete;
    FontConfigWarmUp& operator=(FontConfigWarmUp&&) = delete;

    // Returns once the configuration is loaded; at once when it already is.
    void wait();

private:
    std::thread thread_;
};

class FontDatabaseWarmUp {
public:
    // Waits for the configuration, then starts on the database and returns.
    explicit FontDatabaseWarmUp(FontConfigWarmUp& configuration);
    ~FontDatabaseWarmUp();
    FontDatabaseWarmUp(const FontDatabaseWarmUp&) = delete;
    FontDatabaseWarmUp& operator=(const FontDatabaseWarmUp&) = delete;
    FontDatabaseWarmUp(FontDatabaseWarmUp&&) = delete;
    FontDatabaseWarmUp& operator=(FontDatabaseWarmUp&&) = delete;

private:
    std::thread thread_;
};

} // namespace vellicor
