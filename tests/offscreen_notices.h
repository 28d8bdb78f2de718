#pragma once

#include <QString>
#include <QtGlobal>

// The offscreen platform cannot raise a window or grab the keyboard, and says so at
// every opening of a window; those notices would drown a test's own output.
namespace vellicor::test {

class OffscreenNoticeFilter {
public:
    static void install() { forward() = qInstallMessageHandler(drop); }
    static void remove() { qInstallMessageHandler(forward()); }

private:
    static QtMessageHandler& forward() {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void drop(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (!message.startsWith(QLatin1String("This plugin does not support"))) {
            forward()(type, context, message);
        }
    }
};

} // namespace vellicor::test
