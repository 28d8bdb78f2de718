#pragma once

#include "form/main_view.h"

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace vellicor::test {

// A MainView that writes down what it is told, one line each, and answers boxes from
// a preset queue (Yes when it is empty). Paths below base read as "BASE", with "/"
// as the separator on every system.
//   "status: Ready...", "box [exclamation] Error: Drive error!", "drive: 1",
//   "files: a.cfg b.cfg", "dirs: work > [sub]", "open help", "end"
class ScriptedMainView final : public MainView {
public:
    explicit ScriptedMainView(std::string base = {});

    std::vector<std::string> log;
    std::deque<Answer> answers;
    int selectedRow = -1;

    void showStatus(std::string_view text) override;
    Answer showMessageBox(const BoxRequest& box) override;
    void showPath(std::string_view path) override;
    void showDirectoryRows(const DirectoryRows& rows) override;
    void showFileRows(const FileRows& rows) override;
    [[nodiscard]] int selectedFileRow() const override { return selectedRow; }
    void showDrives(const std::vector<std::string>& labels) override;
    void chooseDrive(int index) override;
    void showFilters(std::span<const std::string_view> texts) override;
    void chooseFilter(int index) override;
    void showResultsText(std::string_view text) override;
    void showHelpText(std::string_view text) override;
    void openWindow(SecondaryForm window) override;
    void closeWindow(SecondaryForm window) override;
    void end() override;

    // A directory list's row as it was shown.
    struct DirectoryRow {
        std::string text;
        std::size_t depth;
        bool isOpen;
    };

    // What the lists show now, copied.
    std::vector<std::string> fileRows;
    std::vector<DirectoryRow> directoryRows;
    std::size_t currentDirectoryRow = 0;
    std::string helpText;
    std::string resultsText;

private:
    [[nodiscard]] std::string shown(std::string_view path) const;

    std::string base_;
};

} // namespace vellicor::test
