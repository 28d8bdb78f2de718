/*
 * Creates the program's window, shows it and runs the message loop, whose result is the exit code;
 * a null window handle gives 1.
 */
#include "win32/message_boxes.h"
#include "win32/message_loop.h"
#include "win32/program_start.h"

#include <memory>
#include <windows.h>

int WINAPI wWinMain(HINSTANCE /*hInstance*/, HINSTANCE /*hPrevInstance*/, LPWSTR /*lpCmdLine*/,
                    int nShowCmd) {
    // Declared before the window, so it is destroyed after it.
    vellicor::win32::SystemMessageBoxes messageBoxes;
    const std::unique_ptr<vellicor::win32::MainWindow> window =
        vellicor::win32::createProgramWindow(messageBoxes);
    if (window->handle() == nullptr) {
        return 1;
    }
    window->showFirst(nShowCmd);
    return vellicor::win32::runMessageLoop(window->handle(), window->shortcuts(),
                                           [&window] { window->afterFirstPaint(); });
}
