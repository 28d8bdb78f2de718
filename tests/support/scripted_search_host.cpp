/*
 * Replaces the search's user interface with a log of strings. Calls that set or show something
 * append one event each, and the four kinds of box go through box, which records first and then
 * runs onBox. The two path getters return preset fields and leave no event.
 */
#include "support/scripted_search_host.h"

namespace vellicor::test {

std::filesystem::path ScriptedSearchHost::selectedFileName() const {
    return selectedName;
}

std::filesystem::path ScriptedSearchHost::fileListDirectory() const {
    return directory;
}

void ScriptedSearchHost::setStatus(std::string_view status) {
    events.push_back("status: " + std::string(status));
}

void ScriptedSearchHost::showInformation(std::string_view message, std::string_view title) {
    box("information", message, title);
}

// Logged as "question", which tells it apart from showWarning's "warning". The answer is read
// after onBox has run, so that callback can still change it.
Answer ScriptedSearchHost::askWarning(std::string_view message, std::string_view title) {
    box("question", message, title);
    return answer;
}

void ScriptedSearchHost::showWarning(std::string_view message, std::string_view title) {
    box("warning", message, title);
}

void ScriptedSearchHost::showError(std::string_view message, std::string_view title) {
    box("error", message, title);
}

void ScriptedSearchHost::setResultsText(std::string_view result) {
    // The brackets make spaces at either end of the result visible, and an empty result reads
    // "results: []".
    events.push_back("results: [" + std::string(result) + ']');
}

void ScriptedSearchHost::showResults() {
    events.emplace_back("show results");
}

void ScriptedSearchHost::box(std::string_view kind, std::string_view message,
                             std::string_view title) {
    events.push_back(std::string(kind) + " [" + std::string(title) + "] " + std::string(message));
    if (onBox) {
        onBox();
    }
}

} // namespace vellicor::test
