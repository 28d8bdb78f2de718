// Opens directories in the real main window on an X server, as the user does: Enter
// on the directory list's entry, sent through the server, timed from the key to the
// window's last frame drawn on the server.
//
// "time BASE TARGET PAIRS FILTER" starts as the program does in BASE, chooses the file
// filter of that index, and then PAIRS times goes back to BASE and, in random order,
// opens TARGET (a subdirectory of BASE) and lists it with a raw readdir, the floor. One
// line per pair: "program_seconds floor_seconds"; then "shown FILES DIRECTORIES".
//
// "memory BASE TARGET TRIPS FILTER" starts the same way and prints, in KiB: the resident
// set with BASE shown, the peak while TARGET is opened and painted, the resident set
// then, and the resident set after TRIPS round trips (TARGET and back) ending in BASE;
// then the number of files and subdirectories TARGET showed.
#include "files/free_memory.h"
#include "platform/drives.h"
#include "qt/main_window.h"
#include "qt/message_boxes.h"
#include "qt/qt_name_rules.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;

xcb_connection_t* connection() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 == nullptr ? nullptr : x11->connection();
}

// Returns once the server has carried out every request sent before, the frames'
// images among them.
void roundTrip() {
    xcb_connection_t* x = connection();
    const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
        xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr), &std::free);
}

// Counts the key presses and the paint events of every widget.
class EventCounter : public QObject {
public:
    EventCounter() { qApp->installEventFilter(this); }
    int keys = 0;
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        } else if (event->type() == QEvent::KeyPress) {
            ++keys;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Runs the event loop until the keys-th key press has arrived and been followed by a
// frame, and then nothing has been painted for a while (with keys negative, only the
// latter). Returns when the last frame was on the server; nullopt when none came.
std::optional<Clock::time_point> untilLastFrame(const EventCounter& events, int keys) {
    constexpr auto quiet = std::chrono::milliseconds(150);
    constexpr auto busy = std::chrono::milliseconds(20);
    constexpr auto limit = std::chrono::seconds(60);
    const Clock::time_point start = Clock::now();
    std::optional<Clock::time_point> lastFrame;
    Clock::time_point lastActivity = start;
    for (;;) {
        const int before = events.paints;
        const int keysBefore = events.keys;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const bool hasKey = events.keys >= keys;
        if (hasKey && events.paints != before) {
            roundTrip();
            lastFrame = Clock::now();
            lastActivity = *lastFrame;
            continue;
        }
        const Clock::time_point now = Clock::now();
        // A key handled is activity too: the frame it posts is due at once, and a
        // sleep before it would count the probe's rest as the program's time.
        if (events.keys != keysBefore) {
            lastActivity = now;
        }
        if (((lastFrame || keys < 0) && now - lastActivity > quiet) || now - start > limit) {
            return lastFrame;
        }
        // Right after a frame the next one may be due at once (a delayed layout);
        // later on, a short sleep leaves the processor to the rest of the machine.
        if (now - lastActivity > busy) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

// The keycode that the server's keyboard map gives the Return key.
xcb_keycode_t returnKeycode() {
    constexpr xcb_keysym_t returnKeysym = 0xff0d;
    xcb_connection_t* x = connection();
    const xcb_setup_t* setup = xcb_get_setup(x);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapping(
        xcb_get_keyboard_mapping_reply(
            x, xcb_get_keyboard_mapping(x, setup->min_keycode, static_cast<std::uint8_t>(count)),
            nullptr),
        &std::free);
    xcb_keycode_t found = 0;
    if (mapping != nullptr) {
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
        const int perCode = mapping->keysyms_per_keycode;
        for (int code = 0; code < count && found == 0; ++code) {
            for (int column = 0; column < perCode; ++column) {
                if (symbols[code * perCode + column] == returnKeysym) {
                    found = static_cast<xcb_keycode_t>(setup->min_keycode + code);
                    break;
                }
            }
        }
    }
    return found;
}

// Presses and releases a key in the window through the server, as a keyboard would
// have it delivered.
void pressKey(const QWidget& window, xcb_keycode_t keycode) {
    xcb_connection_t* x = connection();
    const auto target = static_cast<xcb_window_t>(window.winId());
    for (const std::uint8_t type : {XCB_KEY_PRESS, XCB_KEY_RELEASE}) {
        xcb_key_press_event_t event{};
        event.response_type = type;
        event.detail = keycode;
        event.time = XCB_CURRENT_TIME;
        event.root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
        event.event = target;
        event.child = XCB_NONE;
        event.same_screen = 1;
        xcb_send_event(x, 0, target,
                       type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS
                                             : XCB_EVENT_MASK_KEY_RELEASE,
                       reinterpret_cast<const char*>(&event));
    }
    xcb_flush(x);
}

long statusKib(const char* name) {
    std::ifstream status("/proc/self/status");
    std::string field;
    while (status >> field) {
        if (field == name) {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return 0;
}

// The floor of every listing: readdir, keeping each name, one after another in one
// buffer, and the type it comes with.
std::size_t rawListing(const std::filesystem::path& directory) {
    std::string names;
    std::vector<std::size_t> ends;
    std::vector<unsigned char> types;
    DIR* handle = ::opendir(directory.c_str());
    if (handle == nullptr) {
        return 0;
    }
    while (const dirent* entry = ::readdir(handle)) {
        if (entry->d_name[0] != '.') {
            names += entry->d_name;
            ends.push_back(names.size());
            types.push_back(entry->d_type);
        }
    }
    ::closedir(handle);
    // The names read, so that no copy can be left out.
    return names.size() >= ends.size() && types.size() == ends.size() ? ends.size() : 0;
}

class Probe {
public:
    Probe(const std::filesystem::path& base, int filter)
        : base_(base)
        , window_(base, vellicor::systemDrives(base, vellicor::QtNameRules()), messageBoxes_)
        , keycode_(returnKeycode()) {
        auto* filters = window_.findChild<QComboBox*>(QStringLiteral("cboFileTypes"));
        filters->setCurrentIndex(filter);
        Q_EMIT filters->activated(filter);
        directories_ = window_.findChild<QTreeView*>(QStringLiteral("Directory"));
        files_ = window_.findChild<QAbstractItemView*>(QStringLiteral("File"));
        window_.show();
        window_.activateWindow();
        (void)untilLastFrame(events_, -1);
    }

    [[nodiscard]] bool isReady() const { return keycode_ != 0 && directories_->hasFocus(); }

    // Enter on the shown directory's subdirectory of that name; the seconds from the
    // key to the last frame drawn, or a negative number when there is no such entry.
    double open(const std::string& name) {
        const QModelIndex shown = directories_->currentIndex();
        const QAbstractItemModel* model = directories_->model();
        for (int row = 0; row < model->rowCount(shown); ++row) {
            const QModelIndex entry = model->index(row, 0, shown);
            if (entry.data().toString().toStdString() == name) {
                return pressOn(entry);
            }
        }
        return -1;
    }

    // Enter on the shown directory's parent.
    double openParent() { return pressOn(directories_->currentIndex().parent()); }

    [[nodiscard]] std::string shownName() const {
        return directories_->currentIndex().data().toString().toStdString();
    }
    [[nodiscard]] int fileRows() const { return files_->model()->rowCount(); }
    [[nodiscard]] int directoryRows() const {
        return directories_->model()->rowCount(directories_->currentIndex());
    }

private:
    double pressOn(const QModelIndex& entry) {
        if (!entry.isValid()) {
            return -1;
        }
        directories_->setCurrentIndex(entry);
        (void)untilLastFrame(events_, -1);
        const int keys = events_.keys + 1;
        const Clock::time_point start = Clock::now();
        pressKey(window_, keycode_);
        const std::optional<Clock::time_point> last = untilLastFrame(events_, keys);
        return last ? std::chrono::duration<double>(*last - start).count() : -1;
    }

    std::filesystem::path base_;
    vellicor::WidgetMessageBoxes messageBoxes_;
    EventCounter events_;
    vellicor::MainMenu window_;
    QTreeView* directories_ = nullptr;
    QAbstractItemView* files_ = nullptr;
    xcb_keycode_t keycode_ = 0;
};

int timePairs(Probe& probe, const std::filesystem::path& target, int pairs) {
    const std::string name = target.filename().string();
    std::minstd_rand coin(20261225);
    for (int pair = 0; pair < pairs; ++pair) {
        double program = 0;
        double floor = 0;
        const bool floorFirst = (coin() & 1U) != 0;
        if (floorFirst) {
            const Clock::time_point start = Clock::now();
            (void)rawListing(target);
            floor = std::chrono::duration<double>(Clock::now() - start).count();
        }
        program = probe.open(name);
        if (program < 0 || probe.shownName() != name) {
            std::fprintf(stderr, "cannot open %s\n", name.c_str());
            return 1;
        }
        if (!floorFirst) {
            const Clock::time_point start = Clock::now();
            (void)rawListing(target);
            floor = std::chrono::duration<double>(Clock::now() - start).count();
        }
        std::printf("%.9f %.9f\n", program, floor);
        const int files = probe.fileRows();
        const int directories = probe.directoryRows();
        if (pair + 1 == pairs) {
            std::printf("shown %d %d\n", files, directories);
        }
        if (probe.openParent() < 0) {
            std::fprintf(stderr, "cannot go back\n");
            return 1;
        }
    }
    return 0;
}

int measureMemory(Probe& probe, const std::filesystem::path& target, int trips) {
    const std::string name = target.filename().string();
    const long start = statusKib("VmRSS:");
    // From here on the peak is this listing's.
    std::ofstream("/proc/self/clear_refs") << "5";
    if (probe.open(name) < 0) {
        return 1;
    }
    const long peak = statusKib("VmHWM:");
    const long listed = statusKib("VmRSS:");
    const int files = probe.fileRows();
    const int directories = probe.directoryRows();
    for (int trip = 0; trip < trips; ++trip) {
        if ((trip > 0 && probe.open(name) < 0) || probe.openParent() < 0) {
            return 1;
        }
    }
    const long after = statusKib("VmRSS:");
    std::printf("%ld %ld %ld %ld %d %d\n", start, peak, listed, after, files, directories);
    return 0;
}

// The offscreen notice is not expected on X; anything else is passed on.
void dropSizeHintNotice(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!text.startsWith(QStringLiteral("This plugin does not support"))) {
        qt_message_output(type, context, text);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6 || (std::strcmp(argv[1], "time") != 0 && std::strcmp(argv[1], "memory") != 0)) {
        std::fprintf(stderr, "usage: %s time|memory BASE TARGET COUNT FILTER\n", argv[0]);
        return 2;
    }
    // As the program's main does, before any thread starts.
    vellicor::useOneHeap();
    qInstallMessageHandler(dropSizeHintNotice);
    int qtArgumentCount = 1;
    QApplication application(qtArgumentCount, argv);
    if (connection() == nullptr) {
        std::fprintf(stderr, "needs an X server (QT_QPA_PLATFORM=xcb)\n");
        return 2;
    }
    const std::filesystem::path base = argv[2];
    const std::filesystem::path target = argv[3];
    const int count = std::atoi(argv[4]);
    Probe probe(base, std::atoi(argv[5]));
    if (!probe.isReady()) {
        std::fprintf(stderr, "the directory list has no focus, or the server no Return key\n");
        return 1;
    }
    return std::strcmp(argv[1], "time") == 0 ? timePairs(probe, target, count)
                                             : measureMemory(probe, target, count);
}
