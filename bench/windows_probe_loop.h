#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <windows.h>

// What the Windows probes share: the message loop, run as the program runs it, until
// the windows have painted; and the line that tells the benchmark, which runs them
// under Wine and times each line's arrival on their standard output.
namespace vellicor::bench {

// The probes' clock: QueryPerformanceCounter, in seconds.
[[nodiscard]] double secondsNow();

// Writes text to the standard output at once. False when there is none to write to.
bool writeOutput(std::string_view text);

class MessagePump {
public:
    // The keyboard goes through the program's own translation (its shortcuts and the
    // dialog manager) for mainWindow; with none, through the dialog manager alone.
    // firstIdle runs the first time the queue is empty, as in the program's loop.
    explicit MessagePump(HWND mainWindow = nullptr, HACCEL shortcuts = nullptr,
                         std::function<void()> firstIdle = {});

    // Handles every message that is waiting, and returns once the queue is empty:
    // nothing is left to paint then. The PeekMessage that finds the queue empty is
    // also where Wine puts what the windows painted on the X server and flushes it.
    // False when WM_QUIT came.
    bool drain();

    // Runs until the keys-th key press has come and been handled, and then until
    // nothing has been painted for a while (with keys negative, only the latter).
    // Returns the time (secondsNow) at which the last pass that painted had emptied
    // the queue; nullopt when none came within a minute.
    std::optional<double> untilLastFrame(int keys);

    // Key presses (WM_KEYDOWN) and paints (WM_PAINT) handled so far.
    [[nodiscard]] int keys() const { return keys_; }
    [[nodiscard]] int paints() const { return paints_; }

private:
    HWND mainWindow_;
    HACCEL shortcuts_;
    std::function<void()> firstIdle_;
    int keys_ = 0;
    int paints_ = 0;
};

} // namespace vellicor::bench
