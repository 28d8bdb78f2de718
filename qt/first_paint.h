#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace vellicor {

// Runs work once, just after widget's first paint has been drawn and flushed: a call
// queued from the paint, so that it runs in the next turn of the event loop. For
// start-up work the first frame can do without: it then shows in the next frame
// instead of holding back the first. A widget never painted never needs it, and
// nothing runs once widget is gone.
void afterFirstPaint(QWidget& widget, std::function<void()> work);

namespace detail {

// The one-shot watcher behind afterFirstPaint, a child of the widget it watches.
class FirstPaintWatcher final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FirstPaintWatcher)

public:
    FirstPaintWatcher(QWidget& widget, std::function<void()> work);
    ~FirstPaintWatcher() override = default;

Q_SIGNALS:
    // Emitted at the first paint; the work runs from its queued connection.
    void painted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runOnce();

    std::function<void()> work_;
    bool painted_ = false;
};

} // namespace detail

} // namespace vellicor
