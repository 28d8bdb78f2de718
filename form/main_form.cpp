#include "main_form.h"

#include "files/directory_reader.h"
#include "files/error_reason.h"
#include "files/free_memory.h"
#include "files/path_rules.h"
#include "form/list_rows.h"
#include "form/window_texts.h"
#include "platform/drives.h"
#include "search/shown_name.h"
#include "search/texts.h"

#include <utility>

namespace vellicor {

namespace {

// Hands a listing's names to the orders of the lists as they are read, so that a
// large listing is ordered meanwhile rather than after.
class ListingOrders final : public ListingWatcher {
public:
    ListingOrders(ListingOrder* files, ListingOrder* directories)
        : files_(files)
        , directories_(directories) {}

    void filesRead(const NameList& files, std::size_t from) override {
        if (files_ != nullptr) {
            files_->read(files, from);
        }
    }
    void directoriesRead(const NameList& directories, std::size_t from) override {
        if (directories_ != nullptr) {
            directories_->read(directories, from);
        }
    }

private:
    ListingOrder* files_;
    ListingOrder* directories_;
};

} // namespace

MainForm::MainForm(MainView& view, const NameRules& rules, WorkingDirectory workingDirectory,
                   std::vector<DriveEntry> drives, std::filesystem::path installedDirectory)
    : view_(view)
    , rules_(rules)
    , searchFiles_(std::move(workingDirectory))
    , search_(searchFiles_)
    , workingPath_(searchFiles_.heldDirectory().displayPath())
    , installedDirectory_(std::move(installedDirectory))
    , drives_(std::move(drives)) {
    for (DriveEntry& drive : drives_) {
        drive.root = normalizedPath(drive.root);
        currentDirectories_.push_back(drive.root);
    }
}

MainForm::~MainForm() = default;

void MainForm::Form_Load() {
    std::vector<std::string> labels;
    labels.reserve(drives_.size());
    for (const DriveEntry& drive : drives_) {
        labels.push_back(drive.label);
    }
    view_.showDrives(labels);
    view_.showStatus(texts::statusReady);
    startOnWorkingDirectory();

    std::vector<std::string_view> filters;
    filters.reserve(texts::fileTypeFilters.size());
    for (const texts::FileTypeFilter& filter : texts::fileTypeFilters) {
        filters.push_back(filter.text);
    }
    view_.showFilters(filters);
    view_.chooseFilter(0);
    cboFileTypes_Click(0);
    view_.showPath(rules_.decodedPath(path_));
}

void MainForm::startOnWorkingDirectory() {
    const std::error_code error = setDirectory(workingPath_);
    if (!error) {
        return;
    }
    // A working directory that cannot be listed (removed, or not readable) leaves the
    // lists on its nearest ancestor that can be, at worst on a drive's root, and the
    // status line says why.
    std::filesystem::path ancestor = normalizedPath(workingPath_);
    bool shown = false;
    while (!shown && ancestor.has_relative_path()) {
        ancestor = ancestor.parent_path();
        shown = !setDirectory(ancestor);
    }
    if (!shown && !drives_.empty()) {
        const int drive = driveIndexOf(workingPath_);
        (void)setDirectory(drives_[static_cast<std::size_t>(drive >= 0 ? drive : 0)].root);
    }
    std::string status(texts::workingDirectoryErrorPrefix);
    status += errorReason(error);
    view_.showStatus(status);
}

void MainForm::cboFileTypes_Click(int index) {
    if (index < 0 || index >= static_cast<int>(texts::fileTypeFilters.size())) {
        return;
    }
    shownFilter_ = index;
    // Every choice the user makes reads the directory anew, so that files written or
    // copied there meanwhile show; the program's own first choice at start uses the
    // listing it has just made.
    if (!isListingUnused_) {
        std::unique_ptr<ListingOrder> fileOrder = fileOrderFor(shownFilter_);
        ListingOrders orders(fileOrder.get(), nullptr);
        DirectoryContents contents;
        if (const std::error_code error = readDirectory(path_, contents, &orders)) {
            showFileRows();
            showDirectoryError(path_, error);
            return;
        }
        takeFiles(contents.files);
        fileOrder_ = std::move(fileOrder);
        fileOrderPattern_ = patternOf(shownFilter_);
    }
    showFileRows();
}

std::string_view MainForm::patternOf(int filter) {
    return filter >= 0 ? texts::fileTypeFilters.at(static_cast<std::size_t>(filter)).pattern
                       : std::string_view();
}

std::unique_ptr<ListingOrder> MainForm::fileOrderFor(int filter) const {
    const std::string_view pattern = patternOf(filter);
    return pattern.empty() ? nullptr : rules_.matchingListingOrder(pattern);
}

void MainForm::showFileRows() {
    isListingUnused_ = false;
    const std::string_view pattern = patternOf(shownFilter_);
    // The order made while the files were read serves once, and only for its pattern.
    const std::unique_ptr<ListingOrder> readOrder = std::move(fileOrder_);
    // Written over the last rows, whose storage serves again.
    const bool gaveBack = fillFileRows(
        fileRows_, files_, pattern, rules_,
        readOrder != nullptr && fileOrderPattern_ == pattern ? readOrder.get() : nullptr);
    view_.showFileRows(fileRows_);
    // After the view, which lets go of what it built for the last rows.
    if (gaveBack) {
        giveBackFreedMemory();
    }
}

namespace {

// Swapped out and freed, not moved over: a string moved from a short one keeps its
// own storage, so a small listing would keep all of the last large one's names.
void freeNames(NameList& names) {
    NameList last;
    std::swap(last, names);
}

} // namespace

void MainForm::takeFiles(NameList& files) {
    std::swap(files_, files);
    // The last listing's names go now, before the rows built from the new one give
    // back what is freed.
    freeNames(files);
}

std::error_code MainForm::setDirectory(const std::filesystem::path& path) {
    const std::filesystem::path target = normalizedPath(path);
    const std::unique_ptr<ListingOrder> directoryOrder = rules_.listingOrder();
    std::unique_ptr<ListingOrder> fileOrder = fileOrderFor(shownFilter_);
    ListingOrders orders(fileOrder.get(), directoryOrder.get());
    DirectoryContents contents;
    if (const std::error_code error = readDirectory(target, contents, &orders)) {
        return error;
    }
    // The rows take the new subdirectories' names and hand back the last ones.
    const bool gaveBack =
        fillDirectoryRows(rows_, target, contents.directories, rules_, directoryOrder.get());
    view_.showDirectoryRows(rows_);
    freeNames(contents.directories);
    if (gaveBack) {
        giveBackFreedMemory();
    }

    path_ = target;
    takeFiles(contents.files);
    fileOrder_ = std::move(fileOrder);
    fileOrderPattern_ = patternOf(shownFilter_);
    isListingUnused_ = true;
    Directory_Change();
    return {};
}

void MainForm::Directory_Change() {
    // Before the first filter is chosen the listing waits for it.
    if (shownFilter_ >= 0) {
        showFileRows();
    }
    view_.showPath(rules_.decodedPath(path_));
    const int drive = driveIndexOf(path_);
    if (drive >= 0) {
        currentDirectories_[static_cast<std::size_t>(drive)] = path_;
        shownDrive_ = drive;
        view_.chooseDrive(drive);
    }
}

void MainForm::Directory_DblClick(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) {
        return;
    }
    const std::filesystem::path directory = rows_.path(static_cast<std::size_t>(row));
    if (const std::error_code error = setDirectory(directory)) {
        showDirectoryError(directory, error);
        // The list shows the directory it stayed on, not the row that failed.
        view_.showDirectoryRows(rows_);
    }
}

void MainForm::showDirectoryError(const std::filesystem::path& directory,
                                  const std::error_code& error) {
    std::string text(texts::directoryErrorPrefix);
    text += isolatedName(rules_.decodedPath(directory));
    text += texts::directoryErrorSuffix;
    text += errorReason(error);
    (void)view_.showMessageBox(
        {BoxIcon::critical, texts::directoryErrorTitle, std::move(text), BoxButtons::ok});
}

void MainForm::Drive_Change(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= drives_.size()) {
        return;
    }
    shownDrive_ = index;
    const auto drive = static_cast<std::size_t>(index);
    // A current directory removed meanwhile falls back to the drive's root.
    if (!setDirectory(currentDirectories_[drive]) || !setDirectory(drives_[drive].root)) {
        return;
    }
    (void)view_.showMessageBox({BoxIcon::exclamation, texts::driveErrorTitle,
                                std::string(texts::driveErrorText), BoxButtons::ok});
    // Back to the drive of the directory shown, which runs this handler again: the
    // directory list has not moved, so the second time the drive is already right and
    // it ends there, even when that drive fails too.
    const int back = driveIndexOf(path_);
    if (back >= 0 && back != shownDrive_) {
        view_.chooseDrive(back);
        Drive_Change(back);
    }
}

void MainForm::File_DblClick() {
    cmdSearch_Click();
}

void MainForm::cmdSearch_Click() {
    search_.run(*this);
}

void MainForm::mnuSearch_Click() {
    cmdSearch_Click();
}

void MainForm::cmdExit_Click() {
    mnuExit_Click();
}

void MainForm::mnuExit_Click() {
    if (view_.showMessageBox({BoxIcon::question, texts::exitQuestionTitle,
                              std::string(texts::exitQuestionText), BoxButtons::yesNo,
                              Answer::Yes}) == Answer::No) {
        return;
    }
    view_.end();
}

void MainForm::mnuHelp_Click() {
    // Read at the first opening; until a read succeeds, every opening tries again.
    if (!isHelpRead_) {
        HelpText help = helpText(searchFiles_.heldDirectory(), installedDirectory_, rules_);
        isHelpRead_ = help.isRead;
        view_.showHelpText(help.text);
    }
    open(SecondaryForm::help);
}

void MainForm::mnuAbout_Click() {
    open(SecondaryForm::about);
}

bool MainForm::Form_Unload() {
    if (openWindow_) {
        return false;
    }
    view_.end();
    return true;
}

void MainForm::cmdClose_Click(SecondaryForm window) {
    if (openWindow_ != window) {
        return;
    }
    openWindow_.reset();
    view_.closeWindow(window);
    if (window == SecondaryForm::results) {
        view_.showStatus(texts::statusReady);
    }
}

void MainForm::open(SecondaryForm window) {
    openWindow_ = window;
    view_.openWindow(window);
}

std::filesystem::path MainForm::currentDirectory(int drive) const {
    return drive >= 0 && static_cast<std::size_t>(drive) < currentDirectories_.size()
               ? currentDirectories_[static_cast<std::size_t>(drive)]
               : std::filesystem::path();
}

int MainForm::driveIndexOf(const std::filesystem::path& path) const {
    return vellicor::driveIndexOf(drives_, path);
}

std::filesystem::path MainForm::fileRowName(std::size_t row) const {
    return row < fileRows_.size() ? std::filesystem::path(files_[fileRows_.file(row)])
                                  : std::filesystem::path();
}

std::filesystem::path MainForm::selectedFileName() const {
    const int row = view_.selectedFileRow();
    return row < 0 ? std::filesystem::path() : fileRowName(static_cast<std::size_t>(row));
}

std::filesystem::path MainForm::fileListDirectory() const {
    return path_;
}

void MainForm::setStatus(std::string_view text) {
    view_.showStatus(text);
}

void MainForm::showInformation(std::string_view text, std::string_view title) {
    (void)view_.showMessageBox({BoxIcon::information, title, std::string(text), BoxButtons::ok});
}

Answer MainForm::askWarning(std::string_view text, std::string_view title) {
    return view_.showMessageBox(
        {BoxIcon::exclamation, title, std::string(text), BoxButtons::yesNo, Answer::Yes});
}

void MainForm::showWarning(std::string_view text, std::string_view title) {
    (void)view_.showMessageBox({BoxIcon::exclamation, title, std::string(text), BoxButtons::ok});
}

void MainForm::showError(std::string_view text, std::string_view title) {
    (void)view_.showMessageBox({BoxIcon::critical, title, std::string(text), BoxButtons::ok});
}

void MainForm::setResultsText(std::string_view resultBytes) {
    view_.showResultsText(resultsText(resultBytes));
}

void MainForm::showResults() {
    open(SecondaryForm::results);
}

} // namespace vellicor
