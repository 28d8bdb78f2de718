#pragma once

#include "search/search_files.h"

#include <filesystem>

namespace vellicor {

// The search's files on this system: the input read through InputFile, the results
// file replaced through ReplacementFile in a fixed working directory.
class NativeSearchFiles final : public SearchFiles {
public:
    explicit NativeSearchFiles(std::filesystem::path workingDirectory);

    [[nodiscard]] std::error_code readInput(const std::filesystem::path& path, std::size_t limit,
                                            std::string& content) override;
    [[nodiscard]] std::error_code replaceResults(std::string_view fileName,
                                                 std::string_view bytes) override;
    [[nodiscard]] std::filesystem::path workingDirectory() const override {
        return workingDirectory_;
    }

private:
    std::filesystem::path workingDirectory_;
};

} // namespace vellicor
