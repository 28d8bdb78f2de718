#pragma once

#include <array>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace vellicor::test {

// Runs body in a forked child, for what cannot be undone in the test's own process
// (becoming another user, mounts of its own). The child's failures print as usual and
// fail the test; a body that sets skip skips it with that reason, which this returns.
// A child that has not ended within a minute is stopped and fails.
[[nodiscard]] inline std::string runInChild(const std::function<void(std::string& skip)>& body) {
    std::array<int, 2> reasons{-1, -1};
    if (::pipe(reasons.data()) != 0) {
        ADD_FAILURE() << "no pipe for the child";
        return {};
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(reasons[0]);
        ::alarm(60);
        std::string skip;
        body(skip);
        std::fflush(stdout);
        if (!skip.empty()) {
            [[maybe_unused]] const ssize_t ignored = ::write(reasons[1], skip.data(), skip.size());
            ::_exit(77);
        }
        ::_exit(testing::Test::HasFailure() ? 1 : 0);
    }
    ::close(reasons[1]);
    std::string skip;
    std::array<char, 256> buffer{};
    for (ssize_t count = 0; (count = ::read(reasons[0], buffer.data(), buffer.size())) > 0;) {
        skip.append(buffer.data(), static_cast<std::size_t>(count));
    }
    ::close(reasons[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
        return skip;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the child failed (status " << status << ")";
    return {};
}

} // namespace vellicor::test
