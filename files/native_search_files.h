#pragma once

#include "files/working_directory.h"
#include "search/search_files.h"

#include <filesystem>

namespace vellicor {

// The search's files on this system: the input read through InputFile, the results
// file replaced through replaceFile in the working directory held at start.
class NativeSearchFiles final : public SearchFiles {
public:
    explicit NativeSearchFiles(WorkingDirectory workingDirectory);
    explicit NativeSearchFiles(const std::filesystem::path& workingDirectory);

    [[nodiscard]] std::error_code readInput(const std::filesystem::path& directory,
                                            const std::filesystem::path& name,
                                            std::span<char> buffer, std::size_t& size) override;
    [[nodiscard]] ReplaceError replaceResults(std::string_view fileName,
                                              std::string_view bytes) override;
    [[nodiscard]] std::filesystem::path workingDirectory() const override {
        return workingDirectory_.displayPath();
    }
    [[nodiscard]] std::string reasonText(const std::error_code& error) const override;

    // The directory itself, for the other files that belong in it.
    [[nodiscard]] const WorkingDirectory& heldDirectory() const { return workingDirectory_; }

private:
    WorkingDirectory workingDirectory_;
};

} // namespace vellicor
