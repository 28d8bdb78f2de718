#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>

namespace vellicor::test {

// Runs call on a thread of its own and waits for it at most limit. A call that does
// not return by then hangs, and a hung thread cannot be stopped: the test program
// says so and ends at once, failed, instead of waiting for ctest's timeout.
inline void callWithin(std::chrono::seconds limit, const char* what,
                       const std::function<void()>& call) {
    std::packaged_task<void()> task(call);
    std::future<void> done = task.get_future();
    std::thread worker(std::move(task));
    if (done.wait_for(limit) == std::future_status::timeout) {
        std::fprintf(stderr, "FAILED: %s did not return within %lld s: it hangs\n", what,
                     static_cast<long long>(limit.count()));
        std::fflush(stderr);
        std::_Exit(1);
    }
    worker.join();
    done.get();
}

} // namespace vellicor::test
