#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <array>
#include <cstdint>

class QWidget;

namespace vellicor {

// What a top-level window's title bar offers. Both kinds have a fixed border and
// neither a minimize nor a maximize button.
enum class TitleBar {
    // The main window: a close box and the system menu.
    CloseBoxAndMenu,
    // A secondary window: the title alone, so that its Close button is the way back.
    TitleOnly,
};

// The _MOTIF_WM_HINTS of that title bar: flags, functions, decorations, input mode,
// status. motifHints(TitleBar::TitleOnly) == {3, 4, 10, 0, 0}: move; border and title.
[[nodiscard]] std::array<std::uint32_t, 5> motifHints(TitleBar titleBar);

// Asks the window manager for that title bar. On Windows the Qt window flags say it;
// under X11 they cannot (Qt leaves the decorations to the window manager's choice when
// a window has no buttons), so the window's Motif hints are written here. Call it
// whenever the window is about to be mapped; elsewhere it does nothing. A window with
// the title alone is also kept out of the task bar (_NET_WM_STATE_SKIP_TASKBAR).
void requestTitleBar(QWidget& window, TitleBar titleBar);

// Reports that another client destroyed the window's native window (as xkill or an
// XDestroyWindow call does), which Qt alone never notices: the widget would go on
// counting as visible. X11 only; elsewhere it never reports.
class NativeWindowWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NativeWindowWatch)

public:
    // Watches window, whose Qt child it becomes.
    explicit NativeWindowWatch(QWidget& window);
    ~NativeWindowWatch() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    // Emitted inside the platform's event handling: connect it queued.
    void destroyedFromOutside();

private:
    QWidget& window_;
    // The native window destroyed last; requests Qt still makes on it fail harmlessly.
    std::uint32_t destroyed_ = 0;
};

} // namespace vellicor
