#include "platform/drives.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"
#include "ui/vellicor_icon.h"

#include <QApplication>

#include <filesystem>
#include <system_error>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(vellicor::vellicorIcon());
    // Lets the desktop match the windows to org.example.Vellicor.desktop (its
    // icon, its name, the end of the start-up notice).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Vellicor"));

    // The one base for gauges.txt and Help.ned; browsing never changes it.
    std::error_code error;
    const std::filesystem::path workingDirectory = std::filesystem::current_path(error);

    vellicor::WidgetMessageBoxes messageBoxes;
    vellicor::MainMenu mainMenu(workingDirectory, vellicor::systemDrives(workingDirectory),
                                messageBoxes);
    QObject::connect(&mainMenu, &vellicor::MainMenu::endRequested, &app, &QCoreApplication::quit);
    mainMenu.show();
    return QApplication::exec();
}
