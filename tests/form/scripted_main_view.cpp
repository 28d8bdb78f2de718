/*
 * Turns what the form tells its view into log lines that a test compares whole. File rows,
 * directory rows, results and help text are also kept as copies, each replaced by the next call of
 * its kind, so a test can look up rows afterwards. Only two things flow back to the form: the
 * selected row, which a test sets, and the box answers, taken from the front of the queue.
 */
#include "scripted_main_view.h"

#include <algorithm>
#include <utility>

namespace vellicor::test {

namespace {

std::string nameOf(SecondaryForm window) {
    switch (window) {
    case SecondaryForm::results:
        return "results";
    case SecondaryForm::help:
        return "help";
    case SecondaryForm::about:
        return "about";
    }
    return "?";
}

std::string nameOf(BoxIcon icon) {
    switch (icon) {
    case BoxIcon::information:
        return "information";
    case BoxIcon::exclamation:
        return "exclamation";
    case BoxIcon::question:
        return "question";
    case BoxIcon::critical:
        return "critical";
    }
    return "?";
}

} // namespace

ScriptedMainView::ScriptedMainView(std::string base)
    : base_(std::move(base)) {}

std::string ScriptedMainView::shown(std::string_view path) const {
    std::string text(path);
    // An empty base would be found at every position and the loop would not end. With base
    // "/tmp/x", the text "/tmp/x/a and /tmp/x/b" becomes "BASE/a and BASE/b".
    for (std::size_t at = 0; !base_.empty() && (at = text.find(base_, at)) != std::string::npos;) {
        text.replace(at, base_.size(), "BASE");
    }
    // Done after the search, since base_ keeps the separators it was given.
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

void ScriptedMainView::showStatus(std::string_view text) {
    log.push_back("status: " + std::string(text));
}

Answer ScriptedMainView::showMessageBox(const BoxRequest& box) {
    std::string line =
        "box [" + nameOf(box.icon) + "] " + std::string(box.title) + ": " + shown(box.text);
    if (box.buttons == BoxButtons::yesNo) {
        line += box.defaultAnswer == Answer::Yes ? " (Yes*/No)" : " (Yes/No*)";
    }
    Answer answer = Answer::Yes;
    // A box without a choice returns Yes and leaves the queue alone. The arrow is written only for
    // a preset answer, so the log tells it from the default Yes.
    if (box.buttons == BoxButtons::yesNo && !answers.empty()) {
        answer = answers.front();
        answers.pop_front();
        line += answer == Answer::Yes ? " -> Yes" : " -> No";
    }
    log.push_back(line);
    return answer;
}

void ScriptedMainView::showPath(std::string_view path) {
    log.push_back("path: " + shown(path));
}

void ScriptedMainView::showDirectoryRows(const DirectoryRows& rows) {
    directoryRows.clear();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        directoryRows.push_back({std::string(rows.text(row)), rows.depth(row), rows.isOpen(row)});
    }
    const std::size_t currentRow = rows.currentRow();
    currentDirectoryRow = currentRow;
    // The shown directory's own row, highlighted, then its subdirectories.
    std::string line = "dirs:";
    // Rows above the current one stay in directoryRows but out of the line, which would otherwise
    // depend on where the scratch directory lies.
    for (std::size_t row = currentRow; row < directoryRows.size(); ++row) {
        const std::string& text = directoryRows[row].text;
        line += row == currentRow ? " [" + text + "]" : " " + text;
    }
    log.push_back(line);
}

void ScriptedMainView::showFileRows(const FileRows& rows) {
    fileRows.clear();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        fileRows.emplace_back(rows.text(row));
    }
    // New rows drop the selection, so a test has to set selectedRow after the last filter or
    // directory change.
    selectedRow = -1;
    std::string line = "files:";
    for (const std::string& row : fileRows) {
        line += " " + row;
    }
    log.push_back(line);
}

void ScriptedMainView::showDrives(const std::vector<std::string>& labels) {
    std::string line = "drives:";
    for (const std::string& label : labels) {
        line += " " + label;
    }
    log.push_back(line);
}

void ScriptedMainView::chooseDrive(int index) {
    log.push_back("drive: " + std::to_string(index));
}

void ScriptedMainView::showFilters(std::span<const std::string_view> texts) {
    std::string line = "filters:";
    for (const std::string_view text : texts) {
        // The semicolon ends each text, as the texts hold spaces themselves.
        line += " " + std::string(text) + ";";
    }
    log.push_back(line);
}

void ScriptedMainView::chooseFilter(int index) {
    log.push_back("filter: " + std::to_string(index));
}

void ScriptedMainView::showResultsText(std::string_view text) {
    resultsText = text;
    // The brackets keep an empty text visible, as "results: []".
    log.push_back("results: [" + std::string(text) + "]");
}

void ScriptedMainView::showHelpText(std::string_view text) {
    helpText = text;
    log.emplace_back("help text");
}

void ScriptedMainView::openWindow(SecondaryForm window) {
    log.push_back("open " + nameOf(window));
}

void ScriptedMainView::closeWindow(SecondaryForm window) {
    log.push_back("close " + nameOf(window));
}

void ScriptedMainView::end() {
    log.emplace_back("end");
}

} // namespace vellicor::test
