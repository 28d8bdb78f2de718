#pragma once

#include "platform/drives.h"
#include "qt/lists/drop_down_list.h"

#include <filesystem>
#include <vector>

namespace vellicor {

// The drive list: a drop-down of drives, each with its current directory, the last
// directory visited on it (at first its root). Choosing a drive, or setDrive(),
// emits driveChanged; going there is the window's business.
class DriveList : public DropDownList {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DriveList)

public:
    DriveList(std::vector<DriveEntry> drives, QWidget* parent);

    // The drive that holds path, by the longest root; -1 when none does.
    [[nodiscard]] int driveIndexOf(const std::filesystem::path& path) const;
    [[nodiscard]] std::filesystem::path root(int index) const;
    [[nodiscard]] std::filesystem::path currentDirectory(int index) const;

    // The program's change of drive: shows drive index and emits driveChanged, unless
    // it is shown already.
    void setDrive(int index);
    // Records directory as the current directory of the drive that holds it and shows
    // that drive, without driveChanged: the directory is already where it goes.
    void followDirectory(const std::filesystem::path& directory);

Q_SIGNALS:
    void driveChanged();

private:
    std::vector<DriveEntry> drives_;
    std::vector<std::filesystem::path> currentDirectories_;
};

} // namespace vellicor
