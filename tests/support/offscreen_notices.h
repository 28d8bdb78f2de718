#pragma once

// The offscreen platform cannot raise a window or grab the keyboard, and says so at
// every opening of a window; those notices would drown a test's own output.
namespace vellicor::test {

class OffscreenNoticeFilter {
public:
    static void install();
    static void remove();
};

} // namespace vellicor::test
