/*
 * Each label becomes one item in the order given, so an item's index is its label's position.
 */
#include "drive_list.h"

namespace vellicor {

DriveList::DriveList(QWidget* parent)
    : DropDownList(parent) {}

void DriveList::showDrives(const std::vector<std::string>& labels) {
    clear();
    for (const std::string& label : labels) {
        addItem(QString::fromStdString(label));
    }
    // Qt makes the first item added to an empty combo box current; this takes that choice back.
    setCurrentIndex(-1);
}

} // namespace vellicor
