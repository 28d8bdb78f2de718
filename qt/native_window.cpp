/*
 * Sets up a top-level window's title bar through X11 properties and notices when its native window
 * is destroyed. requestTitleBar takes Qt's own X11 connection, looks up the atoms it needs, writes
 * the hints that motifHints computes and, for a title-only window, adds the skip-taskbar state.
 * NativeWindowWatch filters the application's native events: a destroy notice for its window is
 * remembered and signalled, and later errors about that window are then swallowed. Built without
 * XCB, requestTitleBar does nothing and the filter lets every event through.
 */
#include "native_window.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef VELLICOR_HAS_XCB
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <xcb/xcb.h>
#endif

namespace vellicor {

namespace {

// The Motif window manager hints, as every X11 window manager reads them.
constexpr std::uint32_t functionsGiven = 1U << 0U;
constexpr std::uint32_t decorationsGiven = 1U << 1U;
constexpr std::uint32_t functionMove = 1U << 2U;
constexpr std::uint32_t functionClose = 1U << 5U;
constexpr std::uint32_t decorationBorder = 1U << 1U;
constexpr std::uint32_t decorationTitle = 1U << 3U;
constexpr std::uint32_t decorationMenu = 1U << 4U;

#ifdef VELLICOR_HAS_XCB
// Null when there is no application object yet or Qt runs on a platform other than X11;
// requestTitleBar then leaves the window alone.
xcb_connection_t* x11Connection() {
    const auto* x11 = qGuiApp != nullptr
                          ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                          : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t internAtom(xcb_connection_t* connection, std::string_view name) {
    // Waits for the server's answer. The 0 passed below has the server create an atom it does not
    // know yet, so none comes back only when the request fails. The reply is allocated by xcb with
    // malloc, hence std::free.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()),
            nullptr),
        &std::free);
    return atom ? atom->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// A secondary window has no task bar button of its own. Being transient for the main
// window says so to most window managers, not to all (IceWM lists transients), so the
// state is asked for as well; Qt adds its own states to it as it maps the window.
void requestSkipTaskbar(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE) {
        return;
    }
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, state, XCB_ATOM_ATOM, 0, 1024),
            nullptr),
        &std::free);
    // A window without the property yields a reply of format 0, which is skipped, and the state is
    // then simply added.
    if (reply && reply->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        // The length is in bytes and an atom takes four: 12 bytes are 3 atoms.
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        if (std::find(atoms, atoms + count, skipTaskbar) != atoms + count) {
            return;
        }
    }
    // Appending keeps the states already set. The search above keeps the atom from piling up, as
    // this runs again whenever the window is about to be mapped.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, state, XCB_ATOM_ATOM, 32, 1,
                        &skipTaskbar);
}
#endif

} // namespace

std::array<std::uint32_t, 5> motifHints(TitleBar titleBar) {
    // No resizing: the border is fixed.
    switch (titleBar) {
    // Gives {3, 36, 26, 0, 0}: move 4 and close 32; border 2, title 8 and menu 16.
    case TitleBar::CloseBoxAndMenu:
        return {functionsGiven | decorationsGiven, functionMove | functionClose,
                decorationBorder | decorationTitle | decorationMenu, 0, 0};
    case TitleBar::TitleOnly:
        break;
    }
    return {functionsGiven | decorationsGiven, functionMove, decorationBorder | decorationTitle, 0,
            0};
}

void requestTitleBar(QWidget& window, TitleBar titleBar) {
#ifdef VELLICOR_HAS_XCB
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr) {
        return;
    }
    // winId creates the native window if there is none yet, so the properties can be written
    // before the window is first mapped.
    const auto native = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t atom = internAtom(connection, "_MOTIF_WM_HINTS");
    if (atom == XCB_ATOM_NONE) {
        return;
    }
    const std::array<std::uint32_t, 5> hints = motifHints(titleBar);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, native, atom, atom, 32,
                        static_cast<std::uint32_t>(hints.size()), hints.data());
    if (titleBar == TitleBar::TitleOnly) {
        requestSkipTaskbar(connection, native);
    }
    // xcb buffers requests; without the flush these could still be waiting when the window is
    // mapped.
    xcb_flush(connection);
#else
    Q_UNUSED(window)
    Q_UNUSED(titleBar)
#endif
}

NativeWindowWatch::NativeWindowWatch(QWidget& window)
    : QObject(&window)
    , window_(window) {
    // The filter sits on the application, not on the window, so events for other windows arrive
    // too and have to be told apart by id.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

NativeWindowWatch::~NativeWindowWatch() {
    // The application object may already be gone when the watch is destroyed at exit.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeNativeEventFilter(this);
    }
}

bool NativeWindowWatch::nativeEventFilter(const QByteArray& eventType, void* message,
                                          qintptr* result) {
    Q_UNUSED(result)
#ifdef VELLICOR_HAS_XCB
    if (eventType != "xcb_generic_event_t" || message == nullptr) {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client; without it both kinds compare alike. Type
    // 0 is an error, not an event.
    const auto type = static_cast<std::uint8_t>(event->response_type & 0x7FU);
    if (type == 0) {
        // Qt unmaps and destroys the dead window as it hides the widget; the server
        // refuses, and that is expected.
        const auto* error = static_cast<const xcb_generic_error_t*>(message);
        // True keeps the error from Qt. Errors of other kinds or about other windows still reach
        // it, and the test for 0 keeps an error that names no resource from matching before a
        // window has been destroyed.
        return destroyed_ != 0 && error->resource_id == destroyed_ &&
               (error->error_code == XCB_WINDOW || error->error_code == XCB_DRAWABLE);
    }
    if (type == XCB_DESTROY_NOTIFY) {
        const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
        // Unlike winId, internalWinId creates nothing: a widget without a native window gives 0
        // and matches no event.
        const WId own = window_.internalWinId();
        if (own != 0 && destroyed->window == static_cast<xcb_window_t>(own)) {
            // Stored before the signal, so that errors caused by whatever the signal sets off are
            // already recognized.
            destroyed_ = destroyed->window;
            Q_EMIT destroyedFromOutside();
        }
    }
#else
    Q_UNUSED(eventType)
    Q_UNUSED(message)
#endif
    return false;
}

} // namespace vellicor
