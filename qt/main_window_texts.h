/*
 * Keeps the main window's wording as compile-time constants, from captions, tips and menu items to
 * file filters and message texts. Each is a view of a string literal, so nothing is allocated for
 * it, and inline lets several source files include the header and share one definition. The views
 * read one byte as one Latin-1 character, so a character outside ASCII typed in a UTF-8 source
 * would show as two or more wrong ones. Messages with a variable part are kept as pieces for the
 * caller to join.
 */
#pragma once

#include <QLatin1StringView>

#include <array>

// Every text of the main window. They are the program's own words, odd spelling
// included.
namespace vellicor::windowTexts {

inline constexpr QLatin1StringView mainWindowTitle("Vellicor");

inline constexpr QLatin1StringView directoriesCaption("Directories:");
inline constexpr QLatin1StringView filesCaption("Files:");
// In button and menu texts Qt takes the ampersand as marking the next letter as the mnemonic, here
// S; a literal ampersand must be written twice.
inline constexpr QLatin1StringView searchCaption("&Search for gauges");
inline constexpr QLatin1StringView exitCaption("&Exit");

inline constexpr QLatin1StringView dirNameTip("Type here a directory name.");
inline constexpr QLatin1StringView
    directoryTip("Select the directory in which resides the panel.cfg you are seasching for.");
inline constexpr QLatin1StringView
    driveTip("Select the drive in which you'll search for panel.cfg.");
inline constexpr QLatin1StringView fileTip("Choose the panel.cfg file you want to search.");
inline constexpr QLatin1StringView fileTypesTip("Select the type of files displayed.");
inline constexpr QLatin1StringView
    searchTip("Click here to search the file you chosen for gauges.");
inline constexpr QLatin1StringView exitTip("Click here to exit from Vellicor");
inline constexpr QLatin1StringView
    statusTip("Here you'll see information about the program status.");

// The controls' accessible names, for screen readers.
inline constexpr QLatin1StringView dirNameName("Current directory");
inline constexpr QLatin1StringView directoryName("Directories");
inline constexpr QLatin1StringView driveName("Drives");
inline constexpr QLatin1StringView fileName("Files");
inline constexpr QLatin1StringView fileTypesName("File types");

inline constexpr QLatin1StringView programMenu("&Program");
// Mnemonics must differ within one menu: S here and X for the exit item.
inline constexpr QLatin1StringView startSearchingItem("&Start searching!");
inline constexpr QLatin1StringView exitItem("E&xit");
inline constexpr QLatin1StringView helpMenu("&Help");
inline constexpr QLatin1StringView helpItem("&Help");
inline constexpr QLatin1StringView aboutItem("&About...");

// The filters of cboFileTypes, by index, with the file list's pattern of each.
struct FileTypeFilter {
    QLatin1StringView text;
    // Kept apart from text: the pattern in the label's parentheses is wording only, so a change to
    // one must be made in the other.
    QLatin1StringView pattern;
};
// The array's size follows from its entries, but their order matters, since a filter is chosen by
// index: 0 is PANEL.CFG, 2 is *.*.
inline constexpr std::array fileTypeFilters = {
    FileTypeFilter{QLatin1StringView("Panel files (panel.cfg)"), QLatin1StringView("PANEL.CFG")},
    FileTypeFilter{QLatin1StringView("Configuration files (*.cfg)"), QLatin1StringView("*.CFG")},
    FileTypeFilter{QLatin1StringView("All files (*.*)"), QLatin1StringView("*.*")},
};

inline constexpr QLatin1StringView driveErrorText("Drive error!");
inline constexpr QLatin1StringView driveErrorTitle("Error");

// "The directory PATH could not be opened: REASON"
inline constexpr QLatin1StringView directoryErrorPrefix("The directory ");
// The spaces at both ends separate the joined parts: with the path /sim it reads "The directory
// /sim could not be opened: " and then the reason.
inline constexpr QLatin1StringView directoryErrorSuffix(" could not be opened: ");
inline constexpr QLatin1StringView directoryErrorTitle("Error");

// The status line at start when the working directory cannot be listed: "... REASON".
inline constexpr QLatin1StringView
    workingDirectoryErrorPrefix("The working directory could not be opened: ");

inline constexpr QLatin1StringView exitQuestionText("Are you sure you want to exit from quillfen?");
inline constexpr QLatin1StringView exitQuestionTitle("Exit warning");

} // namespace vellicor::windowTexts
