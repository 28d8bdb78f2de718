#pragma once

#include "search/search_host.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vellicor::test {

// Stands in for the windows: answers with what the test preset and records every
// call in order, so a test sees which status shows while a box is open. The events
// read, for example:
//   "status: Searching file..."
//   "question [Warning] This is not a panel.cfg file...."
//   "results: [ abc, d,]"   (the result's raw bytes)
//   "show results"
class ScriptedSearchHost : public SearchHost {
public:
    std::filesystem::path selectedName;
    std::filesystem::path directory;
    // The answer to every question.
    Answer answer = Answer::Yes;
    // Runs while each box is open, after it was recorded.
    std::function<void()> onBox;
    std::vector<std::string> events;

    [[nodiscard]] std::filesystem::path selectedFileName() const override;
    [[nodiscard]] std::filesystem::path fileListDirectory() const override;
    void setStatus(std::string_view status) override;
    void showInformation(std::string_view message, std::string_view title) override;
    Answer askWarning(std::string_view message, std::string_view title) override;
    void showWarning(std::string_view message, std::string_view title) override;
    void showError(std::string_view message, std::string_view title) override;
    void setResultsText(std::string_view result) override;
    void showResults() override;

private:
    void box(std::string_view kind, std::string_view message, std::string_view title);
};

} // namespace vellicor::test
