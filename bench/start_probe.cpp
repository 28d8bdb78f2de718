// Starts as the program starts and ends once its window has first been painted:
// "main" builds the main window the way app/main.cpp does, "bare" shows an empty
// QMainWindow, "label" one holding a single label, the least window that draws
// text. The benchmark times the whole process, from spawn to exit.
// "entries DIR" starts as "main" does, in an empty folder with "All files" chosen,
// then opens DIR, and prints the resident set before and after (KiB) and the number
// of files shown. "help DIR" opens the help window on DIR's Help.ned over a bare
// window and prints the peak resident set (KiB) once it is painted.
#include "platform/drives.h"
#include "ui/help_window.h"
#include "ui/lists/directory_list.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"
#include "ui/vellicor_icon.h"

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

// Ends the event loop at the window's first paint. The quit is queued, so the whole
// window is painted and flushed to the screen first.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QObject* parent)
        : QObject(parent) {}
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            QMetaObject::invokeMethod(qApp, "quit", Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
};

// The offscreen platform says so for every window it shows; nothing to act on.
void dropSizeHintNotice(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!text.startsWith(QStringLiteral("This plugin does not support propagateSizeHints"))) {
        qt_message_output(type, context, text);
    }
}

// With announces, says "painted" on the standard output once the window is: the
// moment the benchmark times.
int showUntilPainted(QWidget& window, bool announces) {
    auto* watcher = new FirstPaint(&window);
    window.installEventFilter(watcher);
    if (announces) {
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, watcher, [watcher] {
            if (watcher->painted) {
                std::fputs("painted\n", stdout);
                std::fflush(stdout);
            }
        });
    }
    window.show();
    // A window that never paints fails the run instead of hanging it.
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, qApp, &QCoreApplication::quit);
    timeout.start(10000);
    QApplication::exec();
    return watcher->painted ? 0 : 1;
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
    auto* watcher = new FirstPaint(&help);
    help.installEventFilter(watcher);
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
        (argc == 2 && (std::strcmp(argv[1], "main") == 0 || std::strcmp(argv[1], "bare") == 0 ||
                       std::strcmp(argv[1], "label") == 0));
    if (!isKnown) {
        std::fprintf(stderr, "usage: %s main|bare|label|entries DIRECTORY|help DIRECTORY\n",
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
    QApplication::setWindowIcon(vellicor::vellicorIcon());
    std::error_code error;
    const std::filesystem::path workingDirectory = std::filesystem::current_path(error);
    vellicor::WidgetMessageBoxes messageBoxes;
    vellicor::MainMenu mainMenu(workingDirectory, vellicor::systemDrives(workingDirectory),
                                messageBoxes);
    return isEntries ? measureEntries(mainMenu, argv[2]) : showUntilPainted(mainMenu, true);
}
