#pragma once

#include "form/list_rows.h"
#include "search/search_host.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vellicor {

enum class BoxIcon { information, exclamation, question, critical };
enum class BoxButtons { ok, yesNo };

// A modal message box: the view shows it and returns when the user closes it.
struct BoxRequest {
    BoxIcon icon;
    std::string_view title;
    std::string text;
    BoxButtons buttons;
    // Yes for the questions; OK boxes have one button.
    Answer defaultAnswer = Answer::Yes;
};

enum class SecondaryForm { results, help, about };

// What the main window's form logic asks of the window that shows it. Texts are
// UTF-8. Lists are dumb: they show the rows' texts and report row indexes; the form
// keeps what each row stands for. Nothing here notifies a change back: a change the form
// makes runs the form's own handler where one is due.
class MainView {
public:
    virtual ~MainView() = default;

    virtual void showStatus(std::string_view text) = 0;
    // The answer: Yes or No for a question; an OK box returns Yes.
    virtual Answer showMessageBox(const BoxRequest& box) = 0;

    // txtDirName.
    virtual void showPath(std::string_view path) = 0;
    // The directory list, with the row of the directory shown (rows.currentRow())
    // highlighted. The rows are the form's, valid until the next call here; a view
    // reads what it shows from them.
    virtual void showDirectoryRows(const DirectoryRows& rows) = 0;
    // The file list, nothing selected; the rows likewise.
    virtual void showFileRows(const FileRows& rows) = 0;
    // The file list's selected row; -1 when none is.
    [[nodiscard]] virtual int selectedFileRow() const = 0;

    // The drive list's entries, once at start; then the drive shown, by index.
    virtual void showDrives(const std::vector<std::string>& labels) = 0;
    virtual void chooseDrive(int index) = 0;
    // The filter list's entries, once at start; then the filter shown, by index.
    virtual void showFilters(std::span<const std::string_view> texts) = 0;
    virtual void chooseFilter(int index) = 0;

    // The results window's text (line breaks as "\n"), whether it is open or not.
    virtual void showResultsText(std::string_view text) = 0;
    // The help window's text (line breaks as "\n").
    virtual void showHelpText(std::string_view text) = 0;
    // Disables the main window, then shows that secondary window in front of it.
    virtual void openWindow(SecondaryForm window) = 0;
    // Enables the main window, hides that secondary window and brings the main window
    // to the front; nothing when it is hidden already.
    virtual void closeWindow(SecondaryForm window) = 0;

    // Ends the program at once: every window closes and nothing further runs.
    virtual void end() = 0;
};

} // namespace vellicor
