#pragma once

#include <string_view>

// Every text the search shows. They are the program's own words, odd spelling included.
namespace vellicor::texts {

inline constexpr std::string_view statusReady = "Ready...";
inline constexpr std::string_view statusCheckingSelection = "Checking if a file was selected...";
inline constexpr std::string_view statusNoFileSelected = "No file selected!";
inline constexpr std::string_view statusCheckingFileType = "Checking file type...";
inline constexpr std::string_view statusNotPanelFile =
    "File isn't a panel configuration file (panel.cfg)!";
inline constexpr std::string_view statusSearching = "Searching file...";
inline constexpr std::string_view statusFinished = "Finished searching procedure!";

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

} // namespace vellicor::texts
