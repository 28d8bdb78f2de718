#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

class QWidget;

namespace vellicor {

// Runs work once, just after widget's first paint has been drawn and flushed, or
// after latest if widget has not been painted by then (started minimized, or never
// shown). For start-up work the first frame can do without: it then shows in the
// next frame instead of holding back the first. Nothing runs once widget is gone.
void afterFirstPaint(QWidget& widget, std::chrono::milliseconds latest, std::function<void()> work);

// How long the program's start-up work waits for a first paint that does not come.
inline constexpr std::chrono::milliseconds startUpWorkLatest{500};

namespace detail {

// The one-shot watcher behind afterFirstPaint, a child of the widget it watches.
class FirstPaintWatcher final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FirstPaintWatcher)

public:
    FirstPaintWatcher(QWidget& widget, std::chrono::milliseconds latest,
                      std::function<void()> work);
    ~FirstPaintWatcher() override = default;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runOnce();

    std::function<void()> work_;
    // Runs the work: started with latest, restarted at the paint for the next turn of
    // the event loop, once the paint under way and the flush that ends it are done.
    QTimer due_;
    bool painted_ = false;
};

} // namespace detail

} // namespace vellicor
