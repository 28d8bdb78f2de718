#pragma once

#include <QString>

#include <filesystem>
#include <vector>

namespace vellicor {

// One entry of the file list: the name as shown and as the system spells it.
struct ListedFile {
    QString text;
    std::filesystem::path name;
};

// The names among files that match pattern (see matchesWildcard), in the order the
// file list shows them: by name without regard to case.
//   matchingFiles({"b.cfg", "A.CFG", "c.txt"}, u"*.CFG") -> "A.CFG", "b.cfg"
[[nodiscard]] std::vector<ListedFile> matchingFiles(const std::vector<std::filesystem::path>& files,
                                                    const QString& pattern);

} // namespace vellicor
