// Descriptors 0, 1 and 2 closed at start are opened on /dev/null, so that nothing
// the program opens later lands on them; those open stay as they are.
#include "files/standard_descriptors.h"

#include <array>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Closed {
    std::string name;
    std::array<bool, 3> closed;
};

class StandardDescriptors : public testing::TestWithParam<Closed> {};

bool isDevNull(int descriptor) {
    struct stat shown {};
    struct stat null {};
    return ::fstat(descriptor, &shown) == 0 && ::stat("/dev/null", &null) == 0 &&
           S_ISCHR(shown.st_mode) && shown.st_rdev == null.st_rdev;
}

// The lowest free descriptor above 2, found by duplicating an open one.
int lowestFreeAbove2(int open) {
    const int probe = ::fcntl(open, F_DUPFD, 3);
    ::close(probe);
    return probe;
}

// In a child process, so that the test's own descriptors stay; the exit status says
// which descriptor came out wrong (10 + its number), 0 when all are right.
int runInChild(const std::array<bool, 3>& closed) {
    const pid_t child = ::fork();
    if (child == 0) {
        // A pipe stands for an open descriptor, so that it is told from /dev/null.
        std::array<int, 2> pipe{};
        if (::pipe(pipe.data()) != 0) {
            ::_exit(2);
        }
        for (int descriptor = 0; descriptor < 3; ++descriptor) {
            if (closed.at(static_cast<std::size_t>(descriptor))) {
                ::close(descriptor);
            } else {
                ::dup2(pipe[1], descriptor);
            }
        }
        ::close(pipe[1]);
        const int freeBefore = lowestFreeAbove2(pipe[0]);
        vellicor::openClosedStandardDescriptors();
        for (int descriptor = 0; descriptor < 3; ++descriptor) {
            const bool wasClosed = closed.at(static_cast<std::size_t>(descriptor));
            if (::fcntl(descriptor, F_GETFD) == -1 || isDevNull(descriptor) != wasClosed) {
                ::_exit(10 + descriptor);
            }
        }
        // Nothing beyond the three was left open.
        ::_exit(lowestFreeAbove2(pipe[0]) == freeBefore ? 0 : 3);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

} // namespace

TEST_P(StandardDescriptors, ClosedOnesOnDevNull) {
    EXPECT_EQ(runInChild(GetParam().closed), 0);
}

INSTANTIATE_TEST_SUITE_P(, StandardDescriptors,
                         testing::Values(Closed{"none", {false, false, false}},
                                         Closed{"stdin", {true, false, false}},
                                         Closed{"stderr", {false, false, true}},
                                         Closed{"stdout_and_stderr", {false, true, true}},
                                         Closed{"all_three", {true, true, true}}),
                         [](const testing::TestParamInfo<Closed>& info) {
                             return info.param.name;
                         });
