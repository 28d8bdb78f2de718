#include "application_start.h"

#include "search/shown_name.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace vellicor {

namespace {

// Qt's messages while the application object is made, held back until it is clear
// whether a window can be shown at all.
struct HeldMessage {
    QtMsgType type;
    int line;
    const char* file;
    const char* function;
    const char* category;
    QString text;
};

QtMessageHandler forward = nullptr;
std::vector<HeldMessage>& heldMessages() {
    static std::vector<HeldMessage> held;
    return held;
}

// A value from the environment, its controls visible, so that the line stays one line.
std::string shown(const QByteArray& value) {
    return withVisibleControls(std::string_view(value.constData(), value.size()));
}

// The one line for a start that cannot show a window: what failed, by the display
// the platform was to open.
std::string noWindowLine() {
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    std::string line = "vellicor: ";
    if (platform.isEmpty() || platform.startsWith(QLatin1String("xcb"))) {
        const QByteArray display = qgetenv("DISPLAY");
        line += display.isEmpty() ? std::string("could not open an X display: DISPLAY is not set")
                                  : "could not open the X display \"" + shown(display) + "\"";
    } else if (platform.startsWith(QLatin1String("wayland"))) {
        QByteArray display = qgetenv("WAYLAND_DISPLAY");
        if (display.isEmpty()) {
            display = "wayland-0";
        }
        line += "could not open the Wayland display \"" + shown(display) + "\"";
    } else {
        line += "could not start the window platform \"" + shown(platform.toUtf8()) + "\"";
    }
    return line + '\n';
}

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // Qt would abort after this; no window can be shown, and that is no crash.
        std::fputs(noWindowLine().c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    heldMessages().push_back(
        {type, context.line, context.file, context.function, context.category, text});
}

} // namespace

std::unique_ptr<QApplication> startApplication(int argc, char** argv) {
    // QApplication keeps a reference to the count and the array for its whole life.
    static std::string fallbackName = "vellicor";
    static int programArgc = 1;
    static std::array<char*, 2> programArgv = {
        argc > 0 && argv[0] != nullptr ? argv[0] : fallbackName.data(), nullptr};

    forward = qInstallMessageHandler(holdMessage);
    auto application = std::make_unique<QApplication>(programArgc, programArgv.data());
    qInstallMessageHandler(forward);
    if (forward != nullptr) {
        for (const HeldMessage& message : heldMessages()) {
            const QMessageLogContext context(message.file, message.line, message.function,
                                             message.category);
            forward(message.type, context, message.text);
        }
    }
    heldMessages().clear();
    return application;
}

} // namespace vellicor
