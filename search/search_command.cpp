#include "search_command.h"

#include "search/gauge_scanner.h"
#include "search/results_file.h"
#include "search/shown_name.h"
#include "search/texts.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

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

std::string withReason(std::string text, const std::string& reason) {
    text += texts::reasonSeparator;
    text += reason;
    return text;
}

} // namespace

SearchCommand::SearchCommand(SearchFiles& files)
    : files_(files) {}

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
    const auto unreadable = [this, &name](const std::error_code& error) {
        return withReason(std::string(texts::fileUnreadablePrefix) +
                              isolatedName(displayName(name)) +
                              std::string(texts::fileUnreadableSuffix),
                          files_.reasonText(error));
    };
    const auto unwritable = [this](const ReplaceError& error) {
        std::string text = error.mayBeDamaged ? std::string(texts::resultsDamagedPrefix)
                                              : std::string(texts::resultsUnwritablePrefix);
        text += isolatedName(displayName(files_.workingDirectory()));
        if (!error.leadsTo.empty()) {
            text += texts::resultsLeadsToPrefix;
            text += isolatedName(displayName(error.leadsTo));
            text += texts::resultsLeadsToSuffix;
        }
        if (error.mayBeDamaged) {
            text += texts::resultsDamagedSuffix;
        }
        return withReason(std::move(text), files_.reasonText(error.reason));
    };

    // One byte past the bound tells a longer file from one of exactly that length,
    // without ever holding more than that in memory. The input is read whole before
    // gauges.txt is touched at all. One allocation holds the input and then the record,
    // neither cleared first: each is written before it is read.
    constexpr std::size_t inputLimit = maxScanLength + 1;
    constexpr std::size_t bufferSize = inputLimit + resultsHeaderSize + maxScanLength;
    const auto buffer =
        std::make_unique_for_overwrite<char[]>(bufferSize); // NOLINT(modernize-avoid-c-arrays)
    std::size_t inputSize = 0;
    if (const std::error_code error = files_.readInput(
            host.fileListDirectory(), name, std::span<char>(buffer.get(), inputLimit), inputSize)) {
        fail(unreadable(error));
        return;
    }
    const bool isTruncated = inputSize > maxScanLength;
    // The text goes straight into the record, after the room for its header.
    char* const recordStart = buffer.get() + inputLimit;
    const std::size_t textSize =
        writeGauges(std::string_view(buffer.get(), inputSize), recordStart + resultsHeaderSize);
    writeResultsHeader(recordStart, textSize);
    const std::string_view record(recordStart, resultsHeaderSize + textSize);
    const std::string_view resultText = record.substr(resultsHeaderSize);

    if (const ReplaceError error = files_.replaceResults(resultsFileName, record)) {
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
