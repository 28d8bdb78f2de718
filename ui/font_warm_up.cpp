#include "font_warm_up.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QString>

#include <system_error>

#ifdef VELLICOR_HAS_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace vellicor {

namespace {

// Without a thread to spare, the main thread does the work itself when it needs it,
// as Qt always can.
std::thread startThread(void (*work)()) {
    try {
        return std::thread(work);
    } catch (const std::system_error&) {
        return {};
    }
}

void join(std::thread& thread) {
    if (thread.joinable()) {
        thread.join();
    }
}

} // namespace

FontConfigWarmUp::FontConfigWarmUp() {
#ifdef VELLICOR_HAS_FONTCONFIG
    // Qt's own FcInit() later finds the default configuration in place.
    thread_ = startThread([] { FcInit(); });
#endif
}

FontConfigWarmUp::~FontConfigWarmUp() {
    wait();
}

void FontConfigWarmUp::wait() {
    join(thread_);
}

FontDatabaseWarmUp::FontDatabaseWarmUp(FontConfigWarmUp& configuration) {
    configuration.wait();
    thread_ = startThread([] {
        // Measuring a text loads the database and the font's fallbacks, which Qt keeps
        // for every thread.
        (void)QFontMetrics(QGuiApplication::font()).horizontalAdvance(QStringLiteral("Ready..."));
    });
}

FontDatabaseWarmUp::~FontDatabaseWarmUp() {
    join(thread_);
}

} // namespace vellicor
