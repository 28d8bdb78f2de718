/*
 * Puts a filter in front of Qt's current message handler: install keeps the handler it replaces,
 * drop passes on to it what does not begin with the unsupported-plugin text, and remove puts it
 * back. Only one handler is kept, so installs must not nest.
 */
#include "support/offscreen_notices.h"

#include <QString>
#include <QtGlobal>

namespace vellicor::test {
namespace {

QtMessageHandler forward = nullptr;

void drop(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!message.startsWith(QLatin1String("This plugin does not support"))) {
        forward(type, context, message);
    }
}

} // namespace

void OffscreenNoticeFilter::install() {
    forward = qInstallMessageHandler(drop);
}

void OffscreenNoticeFilter::remove() {
    qInstallMessageHandler(forward);
}

} // namespace vellicor::test
