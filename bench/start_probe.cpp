// Starts as the program starts and ends once its window has first been painted:
// "main" builds the main window the way qt/main.cpp does ("icons" the same, but
// ends once its folder icons are painted too), "widgets" shows a window with the
// same widgets, empty (see same_widgets.h). The benchmark times each process from
// its spawn to that first paint. "help DIR" opens the help window on DIR's Help.ned
// over a bare window and prints the peak resident set (KiB) once it is painted.
#include "bench/same_widgets.h"
#include "platform/drives.h"
#include "qt/help_window.h"
#include "qt/lists/directory_list.h"
#include "qt/main_window.h"
#include "qt/message_boxes.h"
#include "qt/qt_name_rules.h"
#include "qt/vellicor_icon.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

namespace {

// Ends the event loop once the widget has been painted, after armed() (from the
// start by default). The quit is queued, so the whole paint pass and its flush to the
// screen come first, and so does an announcement of the moment the benchmark times,
// but no work that the paint itself queues for later.
class PaintWatcher : public QObject {
public:
    PaintWatcher(QWidget& watched, bool announces)
        : QObject(&watched)
        , announces_(announces) {
        watched.installEventFilter(this);
    }
    bool painted = false;
    bool armed = true;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && armed && !painted) {
            painted = true;
            QMetaObject::invokeMethod(
                qApp,
                [this] {
                    if (announces_) {
                        std::fputs("painted\n", stdout);
                        std::fflush(stdout);
                    }
                    QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool announces_;
};

// The offscreen platform says so for every window it shows; nothing to act on.
void dropSizeHintNotice(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!text.startsWith(QStringLiteral("This plugin does not support propagateSizeHints"))) {
        qt_message_output(type, context, text);
    }
}

// Shows window and runs until watcher has seen its paint.
int runUntilPainted(QWidget& window, const PaintWatcher& watcher) {
    window.show();
    // A window that never paints fails the run instead of hanging it.
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, qApp, &QCoreApplication::quit);
    timeout.start(10000);
    QApplication::exec();
    return watcher.painted ? 0 : 1;
}

// With announces, says "painted" on the standard output once the window is.
int showUntilPainted(QWidget& window, bool announces) {
    return runUntilPainted(window, *new PaintWatcher(window, announces));
}

// Says "painted" once the directory list has been painted with its folder icons,
// which come after the window's first paint.
int showUntilIconsPainted(vellicor::MainMenu& window) {
    auto* directories = window.findChild<vellicor::DirectoryList*>(QStringLiteral("Directory"));
    auto* watcher = new PaintWatcher(*directories->viewport(), true);
    watcher->armed = false;
    QObject::connect(directories->model(), &QAbstractItemModel::dataChanged, watcher,
                     [watcher](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                         watcher->armed = watcher->armed || roles.contains(Qt::DecorationRole);
                     });
    return runUntilPainted(window, *watcher);
}

// A field of the process's status in KiB: "VmRSS:" now, "VmHWM:" at its peak.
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

int measureHelp(const char* directory) {
    QWidget mainWindow;
    vellicor::HelpWindow help(mainWindow, QString::fromLocal8Bit(directory));
    auto* watcher = new PaintWatcher(help, false);
    help.showOverMainWindow();
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, qApp, &QCoreApplication::quit);
    timeout.start(10000);
    QApplication::exec();
    std::printf("%ld %lld\n", statusKib("VmHWM:"), static_cast<long long>(help.helpText().size()));
    return watcher->painted ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const bool isHelp = argc == 3 && std::strcmp(argv[1], "help") == 0;
    const bool isKnown = isHelp || (argc == 2 && (std::strcmp(argv[1], "main") == 0 ||
                                                  std::strcmp(argv[1], "icons") == 0 ||
                                                  std::strcmp(argv[1], "widgets") == 0));
    if (!isKnown) {
        std::fprintf(stderr, "usage: %s main|icons|widgets|help DIRECTORY\n", argv[0]);
        return 2;
    }
    qInstallMessageHandler(dropSizeHintNotice);
    int qtArgumentCount = 1;
    QApplication app(qtArgumentCount, argv);
    if (isHelp) {
        return measureHelp(argv[2]);
    }
    if (std::strcmp(argv[1], "widgets") == 0) {
        const std::unique_ptr<QMainWindow> window = vellicor::bench::sameWidgetsWindow();
        return showUntilPainted(*window, true);
    }
    std::error_code error;
    const std::filesystem::path workingDirectory = std::filesystem::current_path(error);
    vellicor::WidgetMessageBoxes messageBoxes;
    vellicor::MainMenu mainMenu(workingDirectory,
                                vellicor::systemDrives(workingDirectory, vellicor::QtNameRules()),
                                messageBoxes);
    vellicor::setWindowIconAfterFirstPaint(mainMenu);
    return std::strcmp(argv[1], "icons") == 0 ? showUntilIconsPainted(mainMenu)
                                              : showUntilPainted(mainMenu, true);
}
