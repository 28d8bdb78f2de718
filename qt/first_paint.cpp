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
    // Queued: once the paint under way and the flush that ends it are done.
    connect(this, &FirstPaintWatcher::painted, this, &FirstPaintWatcher::runOnce,
            Qt::QueuedConnection);
    widget.installEventFilter(this);
}

bool FirstPaintWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && !painted_) {
        painted_ = true;
        Q_EMIT painted();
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
