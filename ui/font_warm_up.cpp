#include "font_warm_up.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QString>

#include <system_error>

namespace vellicor {

FontWarmUp::FontWarmUp() {
    try {
        thread_ = std::thread([] {
            // Measuring a text loads the database and the font's fallbacks, which Qt
            // keeps for every thread.
            (void)QFontMetrics(QGuiApplication::font())
                .horizontalAdvance(QStringLiteral("Ready..."));
        });
    } catch (const std::system_error&) {
        // No thread to spare: the main thread does the work when it needs it, as Qt
        // always can.
    }
}

FontWarmUp::~FontWarmUp() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

} // namespace vellicor
