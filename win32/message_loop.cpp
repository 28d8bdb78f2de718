#include "win32/message_loop.h"

namespace vellicor::win32 {

bool translateProgramMessage(HWND mainWindow, HACCEL shortcuts, MSG& message) {
    if (message.hwnd == nullptr) {
        return false;
    }
    HWND topLevel = GetAncestor(message.hwnd, GA_ROOT);
    // TranslateAccelerator sends its command to the window it is given whatever
    // window the key was for: a shortcut typed in a secondary window must not reach
    // the disabled main window.
    if (topLevel == mainWindow && IsWindowEnabled(mainWindow) != FALSE && shortcuts != nullptr &&
        TranslateAcceleratorW(mainWindow, shortcuts, &message) != 0) {
        return true;
    }
    return topLevel != nullptr && IsDialogMessageW(topLevel, &message) != FALSE;
}

int runMessageLoop(HWND mainWindow, HACCEL shortcuts, const std::function<void()>& firstIdle) {
    MSG message{};
    bool isIdleSeen = !firstIdle;
    for (;;) {
        if (!isIdleSeen && PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) == FALSE) {
            isIdleSeen = true;
            firstIdle();
            continue;
        }
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            break;
        }
        if (!translateProgramMessage(mainWindow, shortcuts, message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return static_cast<int>(message.wParam);
}

} // namespace vellicor::win32
