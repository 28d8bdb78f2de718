#pragma once

#include <array>
#include <string_view>

// Every text the program shows, in every window and in the search, in UTF-8. They are
// the program's own words, odd spelling included; no front end writes a text of its
// own. They sit here, below the search and the windows, because the search is the
// lowest layer that shows any.
namespace vellicor::texts {

// The status line.
inline constexpr std::string_view statusReady = "Ready...";
inline constexpr std::string_view statusCheckingSelection = "Checking if a file was selected...";
inline constexpr std::string_view statusNoFileSelected = "No file selected!";
inline constexpr std::string_view statusCheckingFileType = "Checking file type...";
inline constexpr std::string_view statusNotPanelFile =
    "File isn't a panel configuration file (panel.cfg)!";
inline constexpr std::string_view statusSearching = "Searching file...";
inline constexpr std::string_view statusFinished = "Finished searching procedure!";
// At start when the working directory cannot be listed: "... REASON".
inline constexpr std::string_view workingDirectoryErrorPrefix =
    "The working directory could not be opened: ";

// The search's boxes.
inline constexpr std::string_view panelFileName = "PANEL.CFG";

inline constexpr std::string_view noSelectionText = "You must select a file first!";
inline constexpr std::string_view noSelectionTitle = "Information:";

inline constexpr std::string_view notPanelFileText =
    "This is not a panel.cfg file.If you try to search it for gauges the program may stop "
    "responding.Proceed anyway?";
inline constexpr std::string_view warningTitle = "Warning";

inline constexpr std::string_view fileTooLongText =
    "This file is longer than 32,767 bytes. Only its first 32,767 bytes were searched for "
    "gauges.";

inline constexpr std::string_view errorTitle = "Error";
// "The file NAME could not be read: REASON"
inline constexpr std::string_view fileUnreadablePrefix = "The file ";
inline constexpr std::string_view fileUnreadableSuffix = " could not be read";
// "The results file gauges.txt could not be written in DIR: REASON"
inline constexpr std::string_view resultsUnwritablePrefix =
    "The results file gauges.txt could not be written in ";
// "... could not be written in DIR (it leads to TARGET): REASON", for a link
inline constexpr std::string_view resultsLeadsToPrefix = " (it leads to ";
inline constexpr std::string_view resultsLeadsToSuffix = ")";
// "The results file gauges.txt in DIR may be damaged: writing it stopped part way: REASON"
inline constexpr std::string_view resultsDamagedPrefix = "The results file gauges.txt in ";
inline constexpr std::string_view resultsDamagedSuffix =
    " may be damaged: writing it stopped part way";
inline constexpr std::string_view reasonSeparator = ": ";

// The main window.
inline constexpr std::string_view mainWindowTitle = "Vellicor";

inline constexpr std::string_view directoriesCaption = "Directories:";
inline constexpr std::string_view filesCaption = "Files:";
inline constexpr std::string_view searchCaption = "&Search for gauges";
inline constexpr std::string_view exitCaption = "&Exit";

inline constexpr std::string_view dirNameTip = "Type here a directory name.";
inline constexpr std::string_view directoryTip =
    "Select the directory in which resides the panel.cfg you are seasching for.";
inline constexpr std::string_view driveTip =
    "Select the drive in which you'll search for panel.cfg.";
inline constexpr std::string_view fileTip = "Choose the panel.cfg file you want to search.";
inline constexpr std::string_view fileTypesTip = "Select the type of files displayed.";
inline constexpr std::string_view searchTip =
    "Click here to search the file you chosen for gauges.";
inline constexpr std::string_view exitTip = "Click here to exit from Vellicor";
inline constexpr std::string_view statusTip =
    "Here you'll see information about the program status.";

// The controls' accessible names, for screen readers.
inline constexpr std::string_view dirNameName = "Current directory";
inline constexpr std::string_view directoryName = "Directories";
inline constexpr std::string_view driveName = "Drives";
inline constexpr std::string_view fileName = "Files";
inline constexpr std::string_view fileTypesName = "File types";

inline constexpr std::string_view programMenu = "&Program";
inline constexpr std::string_view startSearchingItem = "&Start searching!";
inline constexpr std::string_view exitItem = "E&xit";
inline constexpr std::string_view helpMenu = "&Help";
inline constexpr std::string_view helpItem = "&Help";
inline constexpr std::string_view aboutItem = "&About...";

// The filters of cboFileTypes, by index, with the file list's pattern of each.
struct FileTypeFilter {
    std::string_view text;
    std::string_view pattern;
};
inline constexpr std::array fileTypeFilters = {
    FileTypeFilter{"Panel files (panel.cfg)", "PANEL.CFG"},
    FileTypeFilter{"Configuration files (*.cfg)", "*.CFG"},
    FileTypeFilter{"All files (*.*)", "*.*"},
};

inline constexpr std::string_view driveErrorText = "Drive error!";
inline constexpr std::string_view driveErrorTitle = "Error";

// "The directory PATH could not be opened: REASON"
inline constexpr std::string_view directoryErrorPrefix = "The directory ";
inline constexpr std::string_view directoryErrorSuffix = " could not be opened: ";
inline constexpr std::string_view directoryErrorTitle = "Error";

inline constexpr std::string_view exitQuestionText = "Are you sure you want to exit from quillfen?";
inline constexpr std::string_view exitQuestionTitle = "Exit warning";

// The results window.
inline constexpr std::string_view resultsWindowTitle = "Search Results";
inline constexpr std::string_view resultsFrameCaption = "Found these gauges:";
inline constexpr std::string_view resultsTip =
    "Here you see which gauges were found in the searched file.";
inline constexpr std::string_view resultsName = "Gauges found";
inline constexpr std::string_view resultsCloseCaption = "Close";
inline constexpr std::string_view resultsCloseTip = "Click here to close this dialog box.";

// The help window.
inline constexpr std::string_view helpWindowTitle = "Help";
inline constexpr std::string_view helpFileName = "Help.ned";
inline constexpr std::string_view helpName = "Help text";
inline constexpr std::string_view helpDescription = "The content of the help file Help.ned";
inline constexpr std::string_view helpCloseCaption = "&Close";
inline constexpr std::string_view helpCloseTip = "Click here to close the help window.";
// "The help file Help.ned could not be read from DIR: REASON", or, when neither the
// working directory nor the installed copy's has it, "... from DIR or from DIR: REASON"
inline constexpr std::string_view helpUnreadablePrefix =
    "The help file Help.ned could not be read from ";
inline constexpr std::string_view helpPlacesSeparator = " or from ";
// After a help file cut at its bound.
inline constexpr std::string_view helpCutNotice =
    "\n\n[The help file Help.ned is longer than 1 MiB: only its first 1 MiB is shown.]";

// The about window.
inline constexpr std::string_view aboutWindowTitle = "Quillfen";
inline constexpr std::string_view aboutFrameCaption = "About Vellicor";
inline constexpr std::string_view aboutName = "About text";
inline constexpr std::string_view logoName = "Vellicor logo, a torch";
inline constexpr std::string_view aboutCloseCaption = "&Close";
// The notice: "Vellicor, version VERSION" and then this.
inline constexpr std::string_view aboutVersionPrefix = "Vellicor, version ";
inline constexpr std::string_view aboutNoticeBody =
    "\n\nFinds the gauges named in a panel configuration file (panel.cfg), lists them and "
    "stores them in gauges.txt.\n\nFree software under the MIT licence.";

} // namespace vellicor::texts
