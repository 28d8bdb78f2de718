#include "win32/message_boxes.h"
#include "win32/message_loop.h"
#include "win32/resource_ids.h"

#include <commctrl.h>
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                        ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    vellicor::win32::SystemMessageBoxes messageBoxes;
    (void)messageBoxes;
    const HACCEL shortcuts = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDA_MAIN_MENU));
    return vellicor::win32::runMessageLoop(nullptr, shortcuts);
}
