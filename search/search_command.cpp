#include "search_command.h"

#include "search/gauge_scanner.h"
#include "search/native_file.h"
#include "search/results_file.h"
#include "search/search_texts.h"

#include <string>

namespace vellicor {

namespace {

// u8string keeps the name's own bytes on POSIX and never throws on Windows.
std::string displayName(const std::filesystem::path& path) {
    const std::u8string name = path.u8string();
    return {name.begin(), name.end()};
}

bool isPanelFileName(const std::filesystem::path& name) {
    // Plain ASCII upper case: a locale's rules must not make another name pass.
    std::string upper = displayName(name);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper == texts::panelFileName;
}

std::string withReason(std::string text, const std::error_code& error) {
    text += texts::reasonSeparator;
    text += error.message();
    return text;
}

} // namespace

SearchCommand::SearchCommand(std::filesystem::path workingDirectory)
    : workingDirectory_(std::move(workingDirectory)) {}

void SearchCommand::run(SearchHost& host) const {
    host.setStatus(texts::statusCheckingSelection);
    const std::filesystem::path name = host.selectedFileName();
    if (name.empty()) {
        host.setStatus(texts::statusNoFileSelected);
        host.showInformation(texts::noSelectionText, texts::noSelectionTitle);
        host.setStatus(texts::statusReady);
        return;
    }

    host.setStatus(texts::statusCheckingFileType);
    if (!isPanelFileName(name)) {
        host.setStatus(texts::statusNotPanelFile);
        if (host.askWarning(texts::notPanelFileText, texts::warningTitle) == Answer::No) {
            host.setStatus(texts::statusReady);
            return;
        }
    }

    host.setStatus(texts::statusSearching);
    host.setResultsText({});

    const auto fail = [&host](const std::string& text) {
        host.showError(text, texts::errorTitle);
        host.setStatus(texts::statusReady);
    };
    const auto unreadable = [&name](const std::error_code& error) {
        return withReason(std::string(texts::fileUnreadablePrefix) + displayName(name) +
                              std::string(texts::fileUnreadableSuffix),
                          error);
    };
    const auto unwritable = [this](const std::error_code& error) {
        return withReason(
            std::string(texts::resultsUnwritablePrefix) + displayName(workingDirectory_), error);
    };

    InputFile input;
    if (const std::error_code error = input.open(host.fileListDirectory() / name)) {
        fail(unreadable(error));
        return;
    }
    ResultsFile results(workingDirectory_);
    if (const std::error_code error = results.open()) {
        input.close();
        fail(unwritable(error));
        return;
    }

    // One byte past the bound tells a longer file from one of exactly that length,
    // without ever holding more than that in memory.
    std::string content(maxScanLength + 1, '\0');
    std::error_code readError;
    content.resize(input.read(content.data(), content.size(), readError));
    input.close();
    if (readError) {
        results.close();
        fail(unreadable(readError));
        return;
    }
    const bool isTruncated = content.size() > maxScanLength;
    const std::string resultText = scanGauges(content);

    if (const std::error_code error = results.writeRecord(resultText)) {
        fail(unwritable(error));
        return;
    }
    host.setStatus(texts::statusFinished);
    host.setResultsText(resultText);
    if (isTruncated) {
        host.showWarning(texts::fileTooLongText, texts::warningTitle);
    }
    host.showResults();
}

} // namespace vellicor
