#include "first_paint.h"

#include <QEvent>
#include <QWidget>

#include <utility>

namespace vellicor {

void afterFirstPaint(QWidget& widget, std::function<void()> work) {
    new detail::FirstPaintWatcher(widget, std::move(work));
}

namespace detail {

FirstPaintWatcher::FirstPaintWatcher(QWidget& widget, std::function<void()> work)
    : QObject(&widget)
    , work_(std::move(work)) {
    widget.installEventFilter(this);
}

bool FirstPaintWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && !painted_) {
        painted_ = true;
        // Once the paint under way and the flush that ends it are done.
        QMetaObject::invokeMethod(this, &FirstPaintWatcher::runOnce, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void FirstPaintWatcher::runOnce() {
    if (!work_) {
        return;
    }
    parent()->removeEventFilter(this);
    // Moved out first: work may destroy the widget, and this with it.
    const std::function<void()> work = std::exchange(work_, nullptr);
    deleteLater();
    work();
}

} // namespace detail

} // namespace vellicor
