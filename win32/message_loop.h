#pragma once

#include <functional>
#include <windows.h>

namespace vellicor::win32 {

// The keyboard handling of one message, as the program's loop does it: the main
// window's shortcuts (Ctrl+S, Ctrl+X) only for a message to the main window while it
// is enabled, then the dialog manager (Tab, Enter, Esc, access keys) for the
// top-level window the message is for. True when the message was handled.
bool translateProgramMessage(HWND mainWindow, HACCEL shortcuts, MSG& message);

// Runs the loop until the program ends; returns WM_QUIT's exit code. firstIdle runs
// once, the first time the queue is empty: every window has painted by then, and
// Windows (Wine too) has what they painted for the screen.
int runMessageLoop(HWND mainWindow, HACCEL shortcuts, const std::function<void()>& firstIdle = {});

} // namespace vellicor::win32
