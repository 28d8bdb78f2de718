// Starts as the program starts and ends once its window has first been painted:
// "main" builds the main window the way app/main.cpp does ("icons" the same, but
// ends once its folder icons are painted too), "bare" shows an empty
// QMainWindow, "label" one holding a single label, the least window that draws
// text. The benchmark times each process from its spawn to that first paint.
// "entries DIR" starts as "main" does, in an empty folder with "All files" chosen,
// then opens DIR, and prints the resident set before and after (KiB) and the number
// of files shown. "help DIR" opens the help window on DIR's Help.ned over a bare
// window and prints the peak resident set (KiB) once it is painted.
#include "platform/drives.h"
#include "qt/help_window.h"
#include "qt/lists/directory_list.h"
#include "qt/main_window.h"
#include "qt/message_boxes.h"
#include "qt/qt_name_rules.h"
#include "qt/vellicor_icon.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QListView>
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

int measureEntries(vellicor::MainMenu& window, const std::filesystem::path& directory) {
    // "All files", as the user chooses it.
    auto* filter = window.findChild<QComboBox*>(QStringLiteral("cboFileTypes"));
    filter->setCurrentIndex(2);
    Q_EMIT filter->activated(2);
    if (showUntilPainted(window, false) != 0) {
        return 1;
    }
    const long empty = statusKib("VmRSS:");
    auto* directories = window.findChild<vellicor::DirectoryList*>(QStringLiteral("Directory"));
    Q_EMIT directories->openRequested(directory);
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    window.repaint();
    const long full = statusKib("VmRSS:");
    const int shown = window.findChild<QListView*>(QStringLiteral("File"))->model()->rowCount();
    std::printf("%ld %ld %d\n", empty, full, shown);
    return directories->path() == directory ? 0 : 1;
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
    const bool isEntries = argc == 3 && std::strcmp(argv[1], "entries") == 0;
    const bool isHelp = argc == 3 && std::strcmp(argv[1], "help") == 0;
    const bool isKnown =
        isEntries || isHelp ||
        (argc == 2 && (std::strcmp(argv[1], "main") == 0 || std::strcmp(argv[1], "icons") == 0 ||
                       std::strcmp(argv[1], "bare") == 0 || std::strcmp(argv[1], "label") == 0));
    if (!isKnown) {
        std::fprintf(stderr, "usage: %s main|icons|bare|label|entries DIRECTORY|help DIRECTORY\n",
                     argv[0]);
        return 2;
    }
    qInstallMessageHandler(dropSizeHintNotice);
    int qtArgumentCount = 1;
    QApplication app(qtArgumentCount, argv);
    if (isHelp) {
        return measureHelp(argv[2]);
    }
    if (std::strcmp(argv[1], "bare") == 0) {
        QMainWindow window;
        return showUntilPainted(window, true);
    }
    if (std::strcmp(argv[1], "label") == 0) {
        QMainWindow window;
        window.setCentralWidget(new QLabel(QStringLiteral("Ready..."), &window));
        return showUntilPainted(window, true);
    }
    std::error_code error;
    const std::filesystem::path workingDirectory = std::filesystem::current_path(error);
    vellicor::WidgetMessageBoxes messageBoxes;
    vellicor::MainMenu mainMenu(workingDirectory,
                                vellicor::systemDrives(workingDirectory, vellicor::QtNameRules()),
                                messageBoxes);
    vellicor::setWindowIconAfterFirstPaint(mainMenu);
    if (isEntries) {
        return measureEntries(mainMenu, argv[2]);
    }
    return std::strcmp(argv[1], "icons") == 0 ? showUntilIconsPainted(mainMenu)
                                              : showUntilPainted(mainMenu, true);
}
