#pragma once

#include "files/name_list.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace vellicor::test {

// A fresh directory, removed with all it holds.
class ScratchDirectory {
public:
    // In the system's temporary directory, or in base: a test that needs what a
    // tmpfs may lack (extended attributes before Linux 6.6) takes the build's own.
    explicit ScratchDirectory(
        const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
        std::random_device seed;
        for (;;) {
            path_ = base / ("vellicor-test-" + std::to_string(seed()));
            if (std::filesystem::create_directory(path_)) {
                break;
            }
        }
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory() { remove(); }

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }
    void remove() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

private:
    std::filesystem::path path_;
};

// The names in the directory, hidden ones included, sorted.
inline std::vector<std::string> entries(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::u8string name = entry->path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A listing's names, sorted, as paths.
inline std::vector<std::filesystem::path> namesOf(const NameList& list) {
    std::vector<std::filesystem::path> names;
    for (std::size_t index = 0; index < list.size(); ++index) {
        names.emplace_back(list[index]);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace vellicor::test
