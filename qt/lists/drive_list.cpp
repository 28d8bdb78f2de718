#include "drive_list.h"

#include "qt/native_path.h"

namespace vellicor {

DriveList::DriveList(std::vector<DriveEntry> drives, QWidget* parent)
    : DropDownList(parent)
    , drives_(std::move(drives)) {
    const QSignalBlocker blocker(this);
    for (DriveEntry& drive : drives_) {
        drive.root = normalizedPath(drive.root);
        currentDirectories_.push_back(drive.root);
        addItem(QString::fromStdString(drive.label));
    }
    setCurrentIndex(-1);
    // The user's choice, by mouse, keys or wheel; choosing the shown drive again goes
    // there again.
    connect(this, &QComboBox::activated, this, &DriveList::driveChanged);
}

void DriveList::setDrive(int index) {
    if (index == currentIndex()) {
        return;
    }
    setCurrentIndex(index);
    Q_EMIT driveChanged();
}

int DriveList::driveIndexOf(const std::filesystem::path& path) const {
    if (path.empty()) {
        return -1;
    }
    int best = -1;
    std::size_t bestDepth = 0;
    for (std::size_t i = 0; i < drives_.size(); ++i) {
        const std::filesystem::path& root = drives_[i].root;
        const auto depth = static_cast<std::size_t>(std::distance(root.begin(), root.end()));
        if (isWithin(path, root) && (best < 0 || depth > bestDepth)) {
            best = static_cast<int>(i);
            bestDepth = depth;
        }
    }
    return best;
}

std::filesystem::path DriveList::root(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < drives_.size()
               ? drives_[static_cast<std::size_t>(index)].root
               : std::filesystem::path();
}

std::filesystem::path DriveList::currentDirectory(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < currentDirectories_.size()
               ? currentDirectories_[static_cast<std::size_t>(index)]
               : std::filesystem::path();
}

void DriveList::followDirectory(const std::filesystem::path& directory) {
    const int index = driveIndexOf(directory);
    if (index < 0) {
        return;
    }
    currentDirectories_[static_cast<std::size_t>(index)] = normalizedPath(directory);
    setCurrentIndex(index);
}

} // namespace vellicor
