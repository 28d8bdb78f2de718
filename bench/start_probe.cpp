// Starts as the program starts and ends once its window has first been painted:
// "main" builds the main window the way app/main.cpp does, "bare" shows an empty
// QMainWindow, "label" one holding a single label, the least window that draws
// text. The benchmark times the whole process, from spawn to exit.
#include "platform/drives.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"
#include "ui/vellicor_icon.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// Ends the event loop at the window's first paint.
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

int showUntilPainted(QWidget& window) {
    auto* watcher = new FirstPaint(&window);
    window.installEventFilter(watcher);
    window.show();
    // A window that never paints fails the run instead of hanging it.
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, qApp, &QCoreApplication::quit);
    timeout.start(10000);
    QApplication::exec();
    return watcher->painted ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const bool isKnown =
        argc == 2 && (std::strcmp(argv[1], "main") == 0 || std::strcmp(argv[1], "bare") == 0 ||
                      std::strcmp(argv[1], "label") == 0);
    if (!isKnown) {
        std::fprintf(stderr, "usage: %s main|bare|label\n", argv[0]);
        return 2;
    }
    qInstallMessageHandler(dropSizeHintNotice);
    int qtArgumentCount = 1;
    QApplication app(qtArgumentCount, argv);
    if (std::strcmp(argv[1], "bare") == 0) {
        QMainWindow window;
        return showUntilPainted(window);
    }
    if (std::strcmp(argv[1], "label") == 0) {
        QMainWindow window;
        window.setCentralWidget(new QLabel(QStringLiteral("Ready..."), &window));
        return showUntilPainted(window);
    }
    QApplication::setWindowIcon(vellicor::vellicorIcon());
    std::error_code error;
    const std::filesystem::path workingDirectory = std::filesystem::current_path(error);
    vellicor::WidgetMessageBoxes messageBoxes;
    vellicor::MainMenu mainMenu(workingDirectory, vellicor::systemDrives(workingDirectory),
                                messageBoxes);
    return showUntilPainted(mainMenu);
}
