/*
 * Builds one drive list entry per letter, in the order given, pairing the root as received with
 * the text made from it.
 */
#include "drive_labels.h"

namespace vellicor {

std::vector<DriveEntry> driveLetterEntries(const std::vector<DriveLetter>& letters,
                                           const NameRules& rules) {
    std::vector<DriveEntry> entries;
    entries.reserve(letters.size());
    for (const DriveLetter& letter : letters) {
        std::string label = rules.decodedPath(letter.root);
        if (!letter.label.empty()) {
            label += " [" + letter.label + "]";
        }
        entries.push_back({letter.root, std::move(label)});
    }
    return entries;
}

} // namespace vellicor
