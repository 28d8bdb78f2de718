#pragma once

#include <filesystem>
#include <system_error>

namespace vellicor {

// The directory the program was started in, held so that the files named in it
// (gauges.txt, Help.ned) stay there even when it is renamed or moved meanwhile, and
// however deep it lies. On POSIX it is an open descriptor and every file in it is
// reached relative to that; on Windows it is the path. The path kept beside it is
// for display only.
class WorkingDirectory {
public:
    // The current directory.
    [[nodiscard]] static WorkingDirectory current();
    explicit WorkingDirectory(const std::filesystem::path& directory);
    WorkingDirectory(WorkingDirectory&& other) noexcept;
    WorkingDirectory& operator=(WorkingDirectory&& other) noexcept;
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;
    ~WorkingDirectory();

    // The directory as it was named when it was opened, for messages.
    [[nodiscard]] const std::filesystem::path& displayPath() const { return displayPath_; }
    // Why the directory could not be held; every file in it then fails with this.
    [[nodiscard]] std::error_code openError() const { return openError_; }

#ifdef _WIN32
    [[nodiscard]] std::filesystem::path pathOf(const std::filesystem::path& name) const {
        return displayPath_ / name;
    }
#else
    // A descriptor for the *at calls; AT_FDCWD's meaning never applies here.
    [[nodiscard]] int descriptor() const {
        return descriptor_;
    }
#endif

private:
    WorkingDirectory() = default;
    void open(const std::filesystem::path& directory);

    std::filesystem::path displayPath_;
    std::error_code openError_;
#ifndef _WIN32
    int descriptor_ = -1;
#endif
};

} // namespace vellicor
