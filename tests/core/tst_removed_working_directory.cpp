// A working directory removed before the program starts keeps its name for display,
// so that the window can show where it was and list the nearest directory left.
#include "files/working_directory.h"
#include "scratch_directory.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(RemovedWorkingDirectory, KeepsItsName) {
    const vellicor::test::ScratchDirectory scratch;
    const fs::path removed = scratch.path() / "gone";
    fs::create_directory(removed);
    const fs::path before = fs::current_path();
    ASSERT_EQ(::chdir(removed.c_str()), 0);
    fs::remove(removed);

    const vellicor::WorkingDirectory directory = vellicor::WorkingDirectory::current();
    ASSERT_EQ(::chdir(before.c_str()), 0);
    EXPECT_EQ(directory.displayPath(), removed);
}
