#pragma once

#include "qt/lists/drop_down_list.h"

#include <string>
#include <vector>

namespace vellicor {

// The drive list: a drop-down of the drives' labels. The user's choice, by mouse,
// keys or wheel, also of the drive already shown, comes as activated(index); where
// that goes, and each drive's current directory, are the form's business.
class DriveList : public DropDownList {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DriveList)

public:
    explicit DriveList(QWidget* parent);

    // The drives' labels, by index, none shown yet.
    void showDrives(const std::vector<std::string>& labels);
};

} // namespace vellicor
