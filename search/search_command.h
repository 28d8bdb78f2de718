#pragma once

#include "search/search_files.h"
#include "search/search_host.h"

namespace vellicor {

// The search the user starts from the main window: checks the selection, asks before
// searching a file not named panel.cfg, scans the file, stores the result text in
// gauges.txt in the working directory and hands it to the results window. Every
// failure ends in a message box and "Ready..."; gauges.txt then stays as it was.
class SearchCommand {
public:
    explicit SearchCommand(SearchFiles& files);

    void run(SearchHost& host) const;

private:
    SearchFiles& files_;
};

} // namespace vellicor
