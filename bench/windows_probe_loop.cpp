/*
 * Works a thread's message queue and finds out when its windows last painted. untilLastFrame calls
 * drain again and again, compares the key and paint counts before and after each call, and stamps
 * a pass that painted with secondsNow. The counts run over the pump's whole life, so the keys
 * argument is a total since its construction, not a number of further presses.
 */
#include "bench/windows_probe_loop.h"

#include "win32/message_loop.h"

#include <climits>
#include <utility>

namespace vellicor::bench {

double secondsNow() {
    static const double frequency = [] {
        LARGE_INTEGER perSecond{};
        QueryPerformanceFrequency(&perSecond);
        return static_cast<double>(perSecond.QuadPart);
    }();
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / frequency;
}

bool writeOutput(std::string_view text) {
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    // The length check keeps the cast to DWORD below from cutting the size.
    if (output == nullptr || output == INVALID_HANDLE_VALUE || text.size() > INT_MAX) {
        return false;
    }
    DWORD written = 0;
    return WriteFile(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) !=
               FALSE &&
           written == text.size();
}

MessagePump::MessagePump(HWND mainWindow, HACCEL shortcuts, std::function<void()> firstIdle)
    : mainWindow_(mainWindow)
    , shortcuts_(shortcuts)
    , firstIdle_(std::move(firstIdle)) {}

bool MessagePump::drain() {
    MSG message{};
    for (;;) {
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) == FALSE) {
            if (!firstIdle_) {
                return true;
            }
            // Emptied before the call, so it runs once even if it comes back into drain. The queue
            // is then looked at again, since the callback may have posted messages or left
            // something to paint.
            std::exchange(firstIdle_, {})();
            continue;
        }
        if (message.message == WM_QUIT) {
            return false;
        }
        if (message.message == WM_KEYDOWN) {
            ++keys_;
        } else if (message.message == WM_PAINT) {
            ++paints_;
        }
        const bool isTranslated =
            mainWindow_ != nullptr
                ? win32::translateProgramMessage(mainWindow_, shortcuts_, message)
                : message.hwnd != nullptr &&
                      IsDialogMessageW(GetAncestor(message.hwnd, GA_ROOT), &message) != FALSE;
        if (!isTranslated) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

std::optional<double> MessagePump::untilLastFrame(int keys) {
    constexpr double quiet = 0.150;
    constexpr double limit = 60;
    const double start = secondsNow();
    std::optional<double> lastFrame;
    double lastActivity = start;
    bool hasKey = keys < 0;
    for (;;) {
        const int keysBefore = keys_;
        const int paintsBefore = paints_;
        if (!drain()) {
            return lastFrame;
        }
        const double now = secondsNow();
        // The pass that handled the key counts as a frame even when it painted through
        // UpdateWindow alone, which sends WM_PAINT past the queue.
        const bool isKeyPass = !hasKey && keys_ >= keys && keys_ != keysBefore;
        hasKey = hasKey || keys_ >= keys;
        if (hasKey && (isKeyPass || paints_ != paintsBefore)) {
            lastFrame = now;
            lastActivity = now;
            continue;
        }
        // Ends after 150 ms without a paint, but only once a frame was seen or no key was awaited;
        // the 60 s limit covers a key or paint that does not come. A last frame at 2.0 s is
        // returned as 2.0, shortly after 2.15.
        if (((lastFrame || keys < 0) && now - lastActivity > quiet) || now - start > limit) {
            return lastFrame;
        }
        MsgWaitForMultipleObjectsEx(0, nullptr, 1, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

} // namespace vellicor::bench
