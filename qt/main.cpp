#include "files/free_memory.h"
#include "files/standard_descriptors.h"
#include "files/working_directory.h"
#include "platform/drives.h"
#include "qt/application_start.h"
#include "qt/main_window.h"
#include "qt/message_boxes.h"
#include "qt/qt_name_rules.h"
#include "qt/vellicor_icon.h"

#include <QApplication>

#include <filesystem>
#include <memory>
#include <utility>

int main(int argc, char* argv[]) {
    vellicor::useOneHeap();
    vellicor::openClosedStandardDescriptors();
    const std::unique_ptr<QApplication> app = vellicor::startApplication(argc, argv);
    // Lets the desktop match the windows to org.example.Vellicor.desktop (its
    // icon, its name, the end of the start-up notice).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Vellicor"));

    // The one base for gauges.txt and Help.ned, held open: browsing never changes it,
    // and renaming or moving it takes the files along.
    vellicor::WorkingDirectory workingDirectory = vellicor::WorkingDirectory::current();
    const std::filesystem::path shownPath = workingDirectory.displayPath();

    vellicor::WidgetMessageBoxes messageBoxes;
    const vellicor::QtNameRules rules;
    vellicor::MainMenu mainMenu(std::move(workingDirectory),
                                vellicor::systemDrives(shownPath, rules), messageBoxes);
    QObject::connect(&mainMenu, &vellicor::MainMenu::endRequested, app.get(),
                     &QCoreApplication::quit);
    vellicor::setWindowIconAfterFirstPaint(mainMenu);
    mainMenu.show();
    return QApplication::exec();
}
