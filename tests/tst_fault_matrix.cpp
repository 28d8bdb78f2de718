// What the file system and the files can throw at the program, each fault driven
// through the real main window. Every row checks the boxes shown, the status line,
// the window being usable afterwards, the working directory (gauges.txt included)
// byte for byte as it was or holding just the new record, and that no descriptor
// is left open.
//
// A fault is one row of faultRows(), and adding a fault is adding a row. A row runs
//   prepare  before the window starts: files and directories beyond the start files
//            (FaultScene::startFiles), which it may change or drop;
//   inject   once the window shows FaultScene::data (under "All files" when the row
//            sets allFiles) and, for a search, has the file selected: the fault
//            proper; it may set skipReason where the fault cannot be made;
//   act      the user's action, FaultScene::perform(), inside whatever must hold
//            while the program runs it (rights dropped, a watchdog, a size limit);
//   expect   what the user sees afterwards and the record gauges.txt then holds.
// An empty prepare or inject does nothing; an empty act just performs the action.
#include "platform/drives.h"
#include "qt/help_window.h"
#include "qt/lists/directory_list.h"
#include "qt/main_window.h"
#include "qt/message_boxes.h"
#include "qt/native_path.h"
#include "qt/text_box.h"
#include "search/results_file.h"
#include "support/file_rights.h"
#include "support/fixture_files.h"
#include "support/offscreen_notices.h"
#include "support/process_probe.h"
#include "support/scripted_message_boxes.h"
#include "support/top_level_windows.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The helpers below fail through QVERIFY, which returns from the helper only.
#define VELLICOR_STOP_ON_FAILURE()                                                                 \
    if (QTest::currentTestFailed()) {                                                              \
        return;                                                                                    \
    }

namespace fs = std::filesystem;
using namespace std::string_view_literals;
using vellicor::MainMenu;
using vellicor::MessageBoxRequest;

namespace {

using vellicor::test::child;
using vellicor::test::openDescriptors;
using vellicor::test::peakResidentKiB;
using vellicor::test::resetPeakResident;
using vellicor::test::visibleSecondaryWindow;
using vellicor::test::WithoutFileRights;
using vellicor::test::writeFile;

// Each entry contributes its value up to the first comma, with a space before it and the comma
// kept: gauge00=abc,1 gives " abc," and gauge01=de f,2 gives " de f,", together panelResult.
constexpr std::string_view panelContent = "[Window00]\r\ngauge00=abc,1\r\ngauge01=de f,2\r\n";
constexpr std::string_view panelResult = " abc, de f,";
// Differs from panelResult, so a record left alone can be told from one written again by the row's
// search.
constexpr std::string_view previousResult = " from an earlier search,";
constexpr std::string_view helpContent = "How to use Vellicor\r\n";

// A file's bytes, or for a file too large to hold twice (a sparse Help.ned of a GB)
// its size and time of last change, which any write moves.
std::string contentOf(const fs::path& path) {
    // stat() follows links, so a link is described by what it leads to. The limit is 16 MiB (16 <<
    // 20 = 16,777,216 bytes); up to that the bytes themselves are compared. A path that cannot be
    // opened, such as a dangling link, gives an empty string.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && info.st_size > (off_t{16} << 20)) {
        return "(" + std::to_string(info.st_size) + " bytes, changed " +
               std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) +
               ")";
    }
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Everything below a directory, file contents included; "absent" when it is gone.
std::map<std::string, std::string> snapshot(const fs::path& directory) {
    std::map<std::string, std::string> entries;
    std::error_code error;
    // The marker entry tells a removed directory from an empty one. When a row removes the working
    // directory, both snapshots hold just this entry, so a directory created again by the program
    // would show as a difference.
    if (!fs::is_directory(directory, error)) {
        entries["(absent)"] = {};
        return entries;
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory)) {
        // Lexically: a symbolic link keeps its own name.
        const std::string name = entry.path().lexically_relative(directory).string();
        // These tests follow links, but the iterator does not descend into a linked directory. A
        // FIFO has to be recognised before contentOf() is reached, because opening it for reading
        // would wait for a writer.
        if (entry.is_directory()) {
            entries[name] = "(directory)";
        } else if (entry.is_fifo()) {
            entries[name] = "(fifo)";
        } else {
            entries[name] = contentOf(entry.path());
        }
    }
    return entries;
}

// The names whose entries differ between two snapshots, for a failure's message.
QString differences(const std::map<std::string, std::string>& actual,
                    const std::map<std::string, std::string>& expected) {
    // The first pass names entries that are new or changed, the second those that only the
    // expected snapshot has. The maps are compared as a whole elsewhere; this text only explains
    // an inequality.
    QStringList names;
    for (const auto& [name, content] : actual) {
        const auto other = expected.find(name);
        if (other == expected.end() || other->second != content) {
            names.append(QString::fromStdString(name));
        }
    }
    for (const auto& [name, content] : expected) {
        if (actual.find(name) == actual.end()) {
            names.append(QStringLiteral("missing ") + QString::fromStdString(name));
        }
    }
    return names.join(QStringLiteral(", "));
}

// A file system of 16 KiB mounted for the life of the object, where root may mount.
class TinyFileSystem {
public:
    // A refused mount is not a failure: isMounted() then says false, and the row uses
    // FileSizeLimit instead. The mount hides what the directory held before, so it has to come
    // before any file is written there.
    explicit TinyFileSystem(const fs::path& mountPoint)
        : mountPoint_(mountPoint)
        , mounted_(::mount("vellicor-test", mountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                           "size=16k,mode=0755") == 0) {}
    TinyFileSystem(const TinyFileSystem&) = delete;
    TinyFileSystem& operator=(const TinyFileSystem&) = delete;
    ~TinyFileSystem() {
        // The process still has its current directory on this mount when the scene ends, so a
        // plain unmount would be refused as busy. MNT_DETACH takes the mount out of the tree at
        // once and releases it when its last use ends.
        if (mounted_) {
            ::umount2(mountPoint_.c_str(), MNT_DETACH);
        }
    }
    [[nodiscard]] bool isMounted() const { return mounted_; }

    // Takes the last free byte with a file of its own.
    void fill() const {
        const int handle =
            ::open((mountPoint_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(handle >= 0);
        // Blocks of 4,096 bytes take most of the space quickly; when no further block can be
        // written, single bytes use up any rest.
        const std::string block(4096, 'f');
        while (::write(handle, block.data(), block.size()) > 0) {
        }
        while (::write(handle, block.data(), 1) > 0) {
        }
        // Makes sure that the loops ended because the disk is full and not through some other
        // write error, which would leave room for the record.
        QCOMPARE(errno, ENOSPC);
        ::close(handle);
    }

private:
    fs::path mountPoint_;
    bool mounted_ = false;
};

// Where no file system can be mounted: the process may not write files past one
// byte, so the record's write fails part way, as on a full disk.
class FileSizeLimit {
public:
    // Going past the limit sends SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with EFBIG instead, and the program can report it. The limit holds
    // for the whole process, so an object of this class should live only as long as the action.
    FileSizeLimit()
        : previousHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        // Only the soft limit is lowered. The hard limit keeps its value, so the destructor can
        // raise the soft one again without special rights.
        rlimit tiny = previous_;
        tiny.rlim_cur = 1;
        ::setrlimit(RLIMIT_FSIZE, &tiny);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    // Undoes the constructor in reverse: the limit goes back first, so there is no moment at which
    // the signal has its old effect while the tiny limit still holds.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

// Unblocks the program when it has not come back within ten seconds, so that a
// program blocked on its input fails its row instead of hanging the whole test.
class Watchdog {
public:
    // The unblock function runs on the watchdog's own thread, because the thread under test may be
    // stuck in a system call. It must therefore not touch widgets.
    explicit Watchdog(std::function<void()> unblock)
        : thread_([this, unblock = std::move(unblock)] { watch(unblock); }) {}
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    ~Watchdog() { finish(); }

    // Whether the program blocked until the watchdog stepped in.
    bool finish() {
        {
            // done_ changes under the mutex, so the waiting thread cannot test it, miss the
            // notification and then sleep for a full ten seconds.
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        returned_.notify_all();
        // finish() may run twice, once from the row that wants the answer and again from the
        // destructor; the second time there is no thread left to join.
        if (thread_.joinable()) {
            thread_.join();
        }
        // Read without the lock, since the thread that writes it has ended by now.
        return blocked_;
    }

private:
    void watch(const std::function<void()>& unblock) {
        std::unique_lock lock(mutex_);
        // wait_for returns false only when ten seconds have passed and done_ is still false. The
        // loop then waits again, so a program that blocks a second time is released a second time.
        // A row that returns in time wakes the wait at once and leaves blocked_ false.
        while (!returned_.wait_for(lock, std::chrono::seconds(10), [this] { return done_; })) {
            blocked_ = true;
            unblock();
        }
    }

    std::mutex mutex_;
    std::condition_variable returned_;
    bool done_ = false;
    bool blocked_ = false;
    // Declared last, so the mutex, the condition variable and the flags exist before the thread
    // that uses them starts.
    std::thread thread_;
};

// Opens the writing end of a FIFO, as a writer would.
void openWritingEnd(const fs::path& fifo) {
    // With O_NONBLOCK this open fails at once when nobody is reading, so the watchdog cannot block
    // here itself. If the program is waiting in its own open, this call releases it, and closing
    // the handle then gives it the end of the file.
    const int handle = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (handle >= 0) {
        ::close(handle);
    }
}

// The gauge number starts again after 99, which keeps the lines equally long, while the six-digit
// name stays distinct: entry 105 reads gauge05=Instrument_000105,1,1.
std::string thirtyThousandEntries() {
    std::string content;
    for (int entry = 0; entry < 30000; ++entry) {
        // 31 bytes a line: the first 1,057 lines fill the 32,767 scanned bytes exactly.
        content += QStringLiteral("gauge%1=Instrument_%2,1,1\r\n")
                       .arg(entry % 100, 2, 10, QLatin1Char('0'))
                       .arg(entry, 6, 10, QLatin1Char('0'))
                       .toStdString();
    }
    return content;
}

// What the search must find in thirtyThousandEntries(): 1,057 names of 19 characters each with
// their space and comma, 20,083 in all. A scan that stopped a line early or ran a line further
// would change this text.
std::string firstThousandFiftySevenNames() {
    std::string result;
    for (int entry = 0; entry < 1057; ++entry) {
        result +=
            QStringLiteral(" Instrument_%1,").arg(entry, 6, 10, QLatin1Char('0')).toStdString();
    }
    return result;
}

// What the user does once the fault is in place.
enum class Action { Search, OpenHelp, ChooseDrive, OpenDirectory };

// Shared by the rows that deny access through a mode. Each of them first makes a real attempt at
// the denied operation and skips with this text when it succeeds.
constexpr const char* cannotDeny =
    "Root cannot be denied access here: its file-system identity cannot be switched to an "
    "unprivileged user, so a mode denies nothing.";

// One row's world: the directories, the window and what the boxes were asked.
class FaultScene {
public:
    // The base directory must exist already. The working directory and the shown one are siblings
    // below it, so what happens to the list's directory stays out of the working directory's
    // snapshot.
    explicit FaultScene(const fs::path& base, vellicor::test::ScriptedMessageBoxes& boxes)
        : work(base / "work")
        , data(base / "data")
        , boxes_(boxes) {
        fs::create_directory(work);
        fs::create_directory(data);
    }
    FaultScene(const FaultScene&) = delete;
    FaultScene& operator=(const FaultScene&) = delete;
    // The order matters: the boxes hold a pointer to the window's status label, so it is cleared
    // before the window is destroyed, and the window goes before the file systems under its
    // directories are detached.
    ~FaultScene() {
        boxes_.status = nullptr;
        window.reset();
        tinyFileSystem.reset();
        for (const fs::path& mountPoint : mounted) {
            ::umount2(mountPoint.c_str(), MNT_DETACH);
        }
    }

    // The files every row starts from, written after its prepare; a row that makes
    // one of them itself, or wants it absent, clears it.
    struct StartFiles {
        // An empty optional means that the file is not written at all, an empty string that it is
        // written with no content; the rows for a missing and an empty Help.ned differ in just
        // this.
        std::optional<std::string> results = vellicor::resultsRecord(previousResult);
        std::optional<std::string> help = std::string(helpContent);
        std::optional<std::string> selected = std::string(panelContent);
    };

    void writeStartFiles();
    void startWindow();
    // Double-clicks the directory's entry in the directory list, hop by hop from work.
    void openDirectory(const fs::path& directory);
    void chooseAllFiles();
    void selectFile(const fs::path& name);
    // The row's action, as the user does it.
    void perform();
    void closeSecondaryWindow();
    // The row's texts with %WORK%, %DATA%, %NAME% and %DISK_FULL% filled in.
    [[nodiscard]] QString expand(QString text) const;

    // A row may point this at another directory, in prepare or in inject. The later steps and the
    // cleanup read it anew, so it has to name the place where the directory is now.
    fs::path work;
    // The directory the file list shows when the fault comes.
    fs::path data;
    fs::path selected = "panel.cfg";
    StartFiles startFiles;
    // The first drive is the root, the one the window starts on. A row that chooses another drive
    // appends it in prepare, before the window is made.
    std::vector<vellicor::DriveEntry> drives{{"/", "/"}};
    Action action = Action::Search;
    std::unique_ptr<TinyFileSystem> tinyFileSystem;
    // File systems the row mounted, detached when the row ends.
    std::vector<fs::path> mounted;
    QString diskFullReason;
    // A text here does not stop the row at once. fault() looks at it after inject, so the steps up
    // to then must still work when prepare sets it.
    QString skipReason;
    bool blockedOnFifo = false;
    std::unique_ptr<MainMenu> window;

private:
    vellicor::test::ScriptedMessageBoxes& boxes_;
};

void FaultScene::writeStartFiles() {
    if (startFiles.results) {
        QVERIFY(writeFile(work / vellicor::resultsFileName, *startFiles.results));
    }
    if (startFiles.help) {
        QVERIFY(writeFile(work / "Help.ned", *startFiles.help));
    }
    // Uses the directory and the name as prepare left them, so a row that changes either gets its
    // file in the right place without further work.
    if (startFiles.selected) {
        QVERIFY(writeFile(data / selected, *startFiles.selected));
    }
}

void FaultScene::startWindow() {
    // The working directory is the current one, as when the program starts.
    fs::current_path(work);
    window = std::make_unique<MainMenu>(work, drives, boxes_);
    // The boxes get the live label, which is why the destructor clears this pointer before the
    // window goes.
    boxes_.status = &child<QLabel>(*window, "lblStatus");
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(child<QLabel>(*window, "lblStatus").text(), QStringLiteral("Ready..."));
}

void FaultScene::openDirectory(const fs::path& directory) {
    auto& list = child<vellicor::DirectoryList>(*window, "Directory");
    // The way leads through the common parent: from base/work to base/data the relative path is
    // ../data, which gives two hops, first up to base and then down to data.
    const auto hops = fs::relative(directory, work);
    fs::path reached = work;
    for (const fs::path& hop : hops) {
        // The parent is worked out here instead of appending "..", because the entries carry plain
        // paths and base/work/.. would equal none of them.
        reached = hop == ".." ? reached.parent_path() : reached / hop;
        QModelIndex entry;
        // Searches the whole tree, since the next hop may be an ancestor as well as a
        // subdirectory. Entries are compared by path and not by their text, which also works for
        // names that are not valid UTF-8. The list is built afresh by each double-click, so no
        // index is kept from one hop to the next.
        std::vector<QModelIndex> pending{list.model()->index(0, 0)};
        while (!pending.empty()) {
            const QModelIndex next = pending.back();
            pending.pop_back();
            if (vellicor::DirectoryList::entryPath(next) == reached) {
                entry = next;
            }
            for (int row = 0; row < list.model()->rowCount(next); ++row) {
                pending.push_back(list.model()->index(row, 0, next));
            }
        }
        QVERIFY2(entry.isValid(), reached.c_str());
        // The click goes to a position in the viewport, so the entry has to be scrolled into it
        // first.
        list.scrollTo(entry);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(entry).center());
    }
    QCOMPARE(child<QLineEdit>(*window, "txtDirName").text(), vellicor::toDisplayString(directory));
}

void FaultScene::chooseAllFiles() {
    auto& filter = child<QComboBox>(*window, "cboFileTypes");
    filter.setFocus();
    // The End key goes to the last filter; the comparison after it fails if another filter is ever
    // added behind "All files".
    QTest::keyClick(&filter, Qt::Key_End);
    QCOMPARE(filter.currentText(), QStringLiteral("All files (*.*)"));
}

void FaultScene::selectFile(const fs::path& name) {
    auto& list = child<QListView>(*window, "File");
    const QAbstractItemModel& model = *list.model();
    // The -1 asks for every match instead of the first one, so that the size check also catches a
    // name listed twice.
    const QModelIndexList entries = model.match(
        model.index(0, 0), Qt::DisplayRole, vellicor::toDisplayString(name), -1, Qt::MatchExactly);
    QCOMPARE(entries.size(), 1);
    list.scrollTo(entries.first());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualRect(entries.first()).center());
    // Compared as a path, that is byte by byte. The list was searched by display text, where a
    // byte that is not valid UTF-8 may have been replaced, so this shows that the real name came
    // through.
    QCOMPARE(window->selectedFileName(), name);
}

void FaultScene::perform() {
    switch (action) {
    case Action::Search:
        QTest::mouseClick(&child<QPushButton>(*window, "cmdSearch"), Qt::LeftButton);
        break;
    // Alt+H opens the menu and a second H picks the entry in it. The open menu is a popup window
    // of its own, so the second key has to be sent to it and not to the main window.
    case Action::OpenHelp: {
        QTest::keyClick(window.get(), Qt::Key_H, Qt::AltModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        QCOMPARE(menu->objectName(), QStringLiteral("Help"));
        QTest::keyClick(menu, Qt::Key_H);
        break;
    }
    // Down moves from the first drive to the next one, so the row must have added a second drive
    // in prepare.
    case Action::ChooseDrive: {
        auto& drive = child<QComboBox>(*window, "Drive");
        drive.setFocus();
        QTest::keyClick(&drive, Qt::Key_Down);
        break;
    }
    // The search is recursive because "sub" lies at the end of the chain of ancestors, below the
    // shown directory. Its entry was listed before inject removed the directory, so it is still
    // there to be double-clicked.
    case Action::OpenDirectory: {
        auto& list = child<vellicor::DirectoryList>(*window, "Directory");
        const QModelIndexList entries =
            list.model()->match(list.model()->index(0, 0), Qt::DisplayRole, QStringLiteral("sub"),
                                -1, Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(entries.size(), 1);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {},
                           list.visualRect(entries.first()).center());
        break;
    }
    }
}

// An open secondary window keeps the main window disabled. Closing it with its own button must
// enable the main window again, or the checks that follow could not click there.
void FaultScene::closeSecondaryWindow() {
    QDialog* shown = visibleSecondaryWindow();
    QVERIFY(shown != nullptr);
    QTest::mouseClick(&child<QPushButton>(*shown, "cmdClose"), Qt::LeftButton);
    QVERIFY(!shown->isVisible());
    QVERIFY(window->isEnabled());
}

// Works on its own copy of the text, so the shared table keeps its placeholders. It is called
// after inject, when a renamed working directory and the reason for the full disk are known.
QString FaultScene::expand(QString text) const {
    return text.replace(QStringLiteral("%WORK%"), vellicor::toDisplayString(work))
        .replace(QStringLiteral("%DATA%"), vellicor::toDisplayString(data))
        .replace(QStringLiteral("%INSTALLED%"),
                 QDir::toNativeSeparators(vellicor::installedDataDirectory()))
        .replace(QStringLiteral("%NAME%"), vellicor::toDisplayString(selected))
        .replace(QStringLiteral("%DISK_FULL%"), diskFullReason);
}

// Sets skipReason when the file opens even without rights.
void skipWhenReadable(FaultScene& scene, const fs::path& file) {
    // The rights are dropped only until the end of this function. If the file still opens, its
    // mode denies nothing here and the row could not produce its fault.
    const WithoutFileRights withoutRights;
    const int handle = ::open(file.c_str(), O_RDONLY);
    if (handle >= 0) {
        ::close(handle);
        scene.skipReason = QLatin1String(cannotDeny);
    }
}

void actWithoutRights(FaultScene& scene) {
    // Only the action runs without rights. They are back when this returns, since the snapshot and
    // the checks have to read files that the row may have closed to others.
    const WithoutFileRights withoutRights;
    scene.perform();
}

// What the user sees right after the action, and the record gauges.txt then holds.
struct Expected {
    // Each entry reads "icon | title | text", in the order in which the boxes must appear. An
    // empty list means that no box may appear at all.
    QStringList boxes{};
    QString status{};
    // The secondary window left open, and the text it shows; empty when none is.
    QString window{};
    QString windowText{};
    // Null: gauges.txt must stay as it was.
    QByteArray record{};
};

// The steps are plain function pointers, so their lambdas cannot capture anything; whatever one
// step leaves for another goes through FaultScene. The table uses designated initializers, which
// have to follow the order of the members here.
struct FaultRow {
    const char* name;
    Action action = Action::Search;
    // Shows every file, not only panel files, before selecting.
    bool allFiles = false;
    void (*prepare)(FaultScene&) = nullptr;
    void (*inject)(FaultScene&) = nullptr;
    void (*act)(FaultScene&) = nullptr;
    Expected expect{};
    // The row's own checks of what it set up, after the common ones.
    void (*check)(FaultScene&) = nullptr;
};

// Where a row keeps what lies outside the working directory: a link's target, a
// second hard link.
fs::path elsewhere(const FaultScene& s) {
    // Beside the working directory and so outside its snapshot: a row that uses it has to check
    // its contents itself. It lies under the row's temporary base and is removed with it. The rows
    // create it when they need it.
    return s.work.parent_path() / "elsewhere";
}

struct stat statOf(const fs::path& path) {
    struct stat info {};
    // lstat() describes a link itself and not its target. On failure the mode is 0, so a later
    // comparison with an expected mode fails instead of reading leftover values.
    if (::lstat(path.c_str(), &info) != 0) {
        info.st_mode = 0;
    }
    return info;
}

mode_t currentUmask() {
    // umask() can only report the old mask while setting a new one, so the old one is put back
    // straight away.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The names a directory holds, hidden ones included: a temporary would show here.
QStringList namesIn(const fs::path& directory) {
    QStringList names;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
        names.append(vellicor::toDisplayString(entry.path().filename()));
    }
    // A directory is read in no fixed order; sorting makes the list comparable.
    names.sort();
    return names;
}

QByteArray bytesOf(const fs::path& path) {
    const std::string bytes = vellicor::test::readFile(path);
    // The size is passed along because the bytes may hold NULs, at which a plain C string would
    // end.
    return {bytes.data(), static_cast<qsizetype>(bytes.size())};
}

// Makes the French locale in charmap for the row, in a directory of its own, so that
// nothing is installed on the system; sets skipReason where it cannot be made.
void makeFrenchLocale(FaultScene& s, const char* charmap) {
    // The compiled locale goes to locales/fr_FR.<charmap> under the row's base directory, the
    // place to which FrenchLocale points LOCPATH. The two therefore have to agree on the directory
    // and on the name.
    const fs::path locales = s.work.parent_path() / "locales";
    fs::create_directory(locales);
    const std::string command = std::string("localedef -i fr_FR -f ") + charmap + " " +
                                (locales / (std::string("fr_FR.") + charmap)).string() +
                                " >/dev/null 2>&1";
    // A locale that cannot be made skips the row instead of failing it; inject still goes on after
    // this call.
    if (std::system(command.c_str()) != 0) {
        s.skipReason = QStringLiteral("The locale fr_FR.%1 cannot be generated here (localedef "
                                      "and the locales data of Debian's locales package are "
                                      "needed).")
                           .arg(QLatin1String(charmap));
    }
}

// While alive, the process runs in the French locale made by makeFrenchLocale.
class FrenchLocale {
public:
    FrenchLocale(const FaultScene& s, const char* charmap) {
        // For translated messages LANGUAGE goes before the locale, so with it set the reasons
        // could come out in another language. Its value is kept for the destructor.
        if (const char* language = std::getenv("LANGUAGE")) {
            language_ = language;
            ::unsetenv("LANGUAGE");
        }
        ::setenv("LOCPATH", (s.work.parent_path() / "locales").c_str(), 1);
        // setlocale returns null when the locale cannot be loaded and then leaves the old one in
        // force; rows ask isActive() before they act, so that they do not compare French text with
        // another language.
        active_ = std::setlocale(LC_ALL, (std::string("fr_FR.") + charmap).c_str()) != nullptr;
    }
    FrenchLocale(const FrenchLocale&) = delete;
    FrenchLocale& operator=(const FrenchLocale&) = delete;
    // The environment is put in order before setlocale(LC_ALL, ""), which takes the locale from
    // it.
    ~FrenchLocale() {
        ::unsetenv("LOCPATH");
        if (language_) {
            ::setenv("LANGUAGE", language_->c_str(), 1);
        }
        std::setlocale(LC_ALL, "");
    }
    [[nodiscard]] bool isActive() const { return active_; }

private:
    std::optional<std::string> language_;
    bool active_ = false;
};

// The working directory on a file system of its own, made read-only once the start
// files are in it.
void mountWorkingDirectory(FaultScene& s) {
    // Run as prepare, so the start files are written onto the new file system while it can still
    // be written to. Run as inject, the mount would hide them.
    if (::mount("vellicor-test", s.work.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                "size=64k,mode=0755") != 0) {
        s.skipReason = QStringLiteral("No file system can be mounted here (root is needed).");
        return;
    }
    // Noted for the scene's destructor, which detaches it; an entry here also tells the read-only
    // step that there is something to remount.
    s.mounted.push_back(s.work);
}

void remountWorkingDirectoryReadOnly(FaultScene& s) {
    // Without a mount the row has its skipReason already, and a remount would only turn the skip
    // into a failure.
    if (s.mounted.empty()) {
        return;
    }
    // A remount sets the flags anew, so MS_NOSUID and MS_NODEV are repeated here; only MS_RDONLY
    // is meant to change.
    QVERIFY(::mount("vellicor-test", s.work.c_str(), "tmpfs",
                    MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0);
}

// The help text a file of that many bytes shows when its content beyond a first
// line "Start\r\n" reads as U+FFFD each: the first MiB, in lines of at most 1,024
// characters, then the line that says it is cut.
QString cutHelpText(qsizetype fileSize) {
    constexpr qsizetype shownBytes = 1 << 20;
    // The first line takes 7 bytes in the file but 6 characters in the text, as its CR LF is shown
    // as a single line feed.
    QString text = QStringLiteral("Start\n");
    // For a file of 1 MiB or more this is 1,048,576 - 7 = 1,048,569 characters. The loop makes
    // 1,024 lines of them: 1,023 with 1,024 characters and a last one with 1,017.
    const qsizetype replaced = std::min(fileSize, shownBytes) - 7;
    for (qsizetype done = 0; done < replaced; done += 1024) {
        if (done > 0) {
            text += QLatin1Char('\n');
        }
        text += QString(std::min<qsizetype>(1024, replaced - done), QChar::ReplacementCharacter);
    }
    // A file of exactly 1 MiB is shown whole and gets no such line; the rows of 1 GB and of 1 MiB
    // test the two sides of this limit.
    if (fileSize > shownBytes) {
        text += QStringLiteral("\n\n[The help file Help.ned is longer than 1 MiB: only its first "
                               "1 MiB is shown.]");
    }
    return text;
}

QByteArray record(std::string_view text) {
    const std::string bytes = vellicor::resultsRecord(text);
    return {bytes.data(), static_cast<qsizetype>(bytes.size())};
}

// The table is built once, on the first call, and depends on no scene, so directories and names
// that change from run to run stand in it as placeholders for FaultScene::expand(). fault_data()
// hands on only a row's index, which fault() looks up here again.
const std::vector<FaultRow>& faultRows() {
    const QString ready = QStringLiteral("Ready...");
    const QString finished = QStringLiteral("Finished searching procedure!");
    const QString notPanelFile = QStringLiteral(
        "exclamation | Warning | This is not a panel.cfg file.If you try to search it for gauges "
        "the program may stop responding.Proceed anyway?");
    const QString tooLong =
        QStringLiteral("exclamation | Warning | This file is longer than 32,767 bytes. Only its "
                       "first 32,767 bytes were searched for gauges.");
    // U+2068 and U+2069 isolate the name, so that its writing direction cannot reorder the
    // sentence around it. They are part of the message and must stand in the expected text too.
    const QString unreadable =
        QStringLiteral("critical | Error | The file \u2068%NAME%\u2069 could not be read: ");
    const QString unwritable = QStringLiteral("critical | Error | The results file gauges.txt "
                                              "could not be written in \u2068%WORK%\u2069: ");
    const QString helpUnreadable =
        QStringLiteral("The help file Help.ned could not be read from \u2068%WORK%\u2069: ");
    const QString results = QStringLiteral("frmResults");
    const QString help = QStringLiteral("frmHelp");

    static const std::vector<FaultRow> rows = {
        {
            .name = "selected file removed after listing",
            .inject = [](FaultScene& s) { fs::remove(s.data / s.selected); },
            .expect = {.boxes = {unreadable + QStringLiteral("No such file or directory")},
                       .status = ready},
        },
        {
            .name = "selected file replaced by a directory after listing",
            .inject =
                [](FaultScene& s) {
                    // The list still shows the entry as the file it was, so the click succeeds and
                    // only the search meets the directory.
                    fs::remove(s.data / s.selected);
                    fs::create_directory(s.data / s.selected);
                },
            .expect = {.boxes = {unreadable + QStringLiteral("Is a directory")}, .status = ready},
        },
        {
            .name = "selected file replaced by a FIFO after listing",
            .inject =
                [](FaultScene& s) {
                    // Opening a FIFO for reading normally waits for a writer, and there is none
                    // here. The expected reason, "Not a regular file", requires the program to
                    // look at the kind of file and not just to open it.
                    fs::remove(s.data / s.selected);
                    QVERIFY(::mkfifo((s.data / s.selected).c_str(), 0644) == 0);
                },
            .expect = {.boxes = {unreadable + QStringLiteral("Not a regular file")},
                       .status = ready},
        },
        {
            .name = "no read permission",
            .inject =
                [](FaultScene& s) {
                    // The mode changes only after the file has been listed and selected.
                    // skipWhenReadable() then tries whether it really denies anything.
                    fs::permissions(s.data / s.selected, fs::perms::none);
                    skipWhenReadable(s, s.data / s.selected);
                },
            .act = actWithoutRights,
            .expect = {.boxes = {unreadable + QStringLiteral("Permission denied")},
                       .status = ready},
        },
        {
            .name = "a directory named gauges.txt",
            .prepare =
                [](FaultScene& s) {
                    // The directory is not empty, so it can be neither removed nor replaced by a
                    // rename, and the snapshot shows whether keep.txt survived. The start record
                    // is cleared because its name is taken.
                    fs::create_directory(s.work / vellicor::resultsFileName);
                    QVERIFY(writeFile(s.work / vellicor::resultsFileName / "keep.txt", "kept"));
                    s.startFiles.results.reset();
                },
            .expect = {.boxes = {unwritable + QStringLiteral("Is a directory")}, .status = ready},
        },
        {
            // With a writable gauges.txt there, it is written over in place (below).
            .name = "read-only working directory without gauges.txt",
            .prepare = [](FaultScene& s) { s.startFiles.results.reset(); },
            .inject =
                [](FaultScene& s) {
                    // Set in inject, because an ordinary user could not write the start files into
                    // a directory with this mode. cleanup() gives the write permission back before
                    // it removes the directory.
                    fs::permissions(s.work, fs::perms(0555));
                    const WithoutFileRights withoutRights;
                    // A real attempt: access() would ask with the real identity, not this one.
                    const fs::path probe = s.work / "probe";
                    // O_EXCL makes the open succeed only by creating a new name, which is the very
                    // right that the mode should deny. A probe that does get created is removed
                    // again, so the snapshot does not hold it.
                    const int handle = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                    if (handle >= 0) {
                        ::close(handle);
                        ::unlink(probe.c_str());
                        s.skipReason = QLatin1String(cannotDeny);
                    }
                },
            .act = actWithoutRights,
            .expect = {.boxes = {unwritable + QStringLiteral("Permission denied")},
                       .status = ready},
        },
        {
            .name = "full disk while writing",
            .prepare =
                [](FaultScene& s) { s.tinyFileSystem = std::make_unique<TinyFileSystem>(s.work); },
            .inject =
                [](FaultScene& s) {
                    if (s.tinyFileSystem->isMounted()) {
                        // Filled only now, since the start files had to fit first. The filler is
                        // in place before the snapshot is taken and so counts as part of the
                        // directory.
                        s.tinyFileSystem->fill();
                        s.diskFullReason = QStringLiteral("No space left on device");
                    } else {
                        qInfo("No file system can be mounted here; a file size limit fails the "
                              "write.");
                        s.diskFullReason = QStringLiteral("File too large");
                    }
                },
            .act =
                [](FaultScene& s) {
                    // The limit is set only when there is no full file system, and the optional
                    // keeps it alive until the action has returned.
                    std::optional<FileSizeLimit> sizeLimit;
                    if (!s.tinyFileSystem->isMounted()) {
                        sizeLimit.emplace();
                    }
                    s.perform();
                },
            .expect = {.boxes = {unwritable + QStringLiteral("%DISK_FULL%")}, .status = ready},
        },
        {
            .name = "working directory removed while running",
            .inject = [](FaultScene& s) { fs::remove_all(s.work); },
            .expect = {.boxes = {unwritable + QStringLiteral("No such file or directory")},
                       .status = ready},
        },
        {
            .name = "2 GB sparse file under All files",
            .allFiles = true,
            .prepare =
                [](FaultScene& s) {
                    s.selected = "big.img";
                    s.startFiles.selected.reset();
                    const fs::path big = s.data / s.selected;
                    // Only this first entry may be found. It ends at a comma within the first few
                    // bytes, which gives " big,".
                    QVERIFY(writeFile(big, "gauge00=big,\r\n"));
                    // An entry far past the 32,767 bytes, which must not be found.
                    std::ofstream out(big, std::ios::binary | std::ios::in);
                    // Opened with ios::in as well, the stream keeps the line already written; with
                    // ios::out alone it would empty the file. Writing at 1 GiB leaves a hole
                    // before it that reads as NULs and takes hardly any disk space.
                    out.seekp(1LL << 30);
                    out << "gauge01=beyond,\r\n";
                    out.close();
                    // Lengthens the file to 2 GiB with a second hole. A program that read it whole
                    // would go far over the bound on peak memory that fault() checks.
                    fs::resize_file(big, 2LL << 30);
                },
            .expect = {.boxes = {notPanelFile, tooLong},
                       .status = finished,
                       .window = results,
                       .windowText = QStringLiteral(" big,"),
                       .record = record(" big,")},
        },
        {
            .name = "binary file",
            .allFiles = true,
            .prepare =
                [](FaultScene& s) {
                    s.selected = "blob.bin";
                    std::string bytes;
                    for (int round = 0; round < 4; ++round) {
                        for (int byte = 0; byte < 256; ++byte) {
                            // Without g the filler cannot contain the word gauge, and without a
                            // comma it cannot end an entry. The only entry is then the one
                            // appended below. Four rounds of 254 bytes make 1,016.
                            if (byte != 'g' && byte != ',') {
                                bytes.push_back(static_cast<char>(byte));
                            }
                        }
                    }
                    // NULs and bytes over 0x7F in the entry's free bytes and in its name.
                    bytes += "gauge\0\xff=\x01\0\x80\xfe\r\n\x7f,"sv;
                    // Repeats filler only: the first 600 bytes lie before the entry, which starts
                    // at 1,016. The search thus has bytes after the entry to go through and must
                    // find nothing more there.
                    bytes += bytes.substr(0, 600);
                    s.startFiles.selected = bytes;
                },
            .expect = {.boxes = {notPanelFile},
                       .status = finished,
                       .window = results,
                       .windowText = vellicor::textBoxText(" \x01\0\x80\xfe\r\n\x7f,"sv),
                       .record = record(" \x01\0\x80\xfe\r\n\x7f,"sv)},
        },
        {
            .name = "file of 30,000 entries",
            .prepare = [](FaultScene& s) { s.startFiles.selected = thirtyThousandEntries(); },
            .expect = {.boxes = {tooLong},
                       .status = finished,
                       .window = results,
                       .windowText = QString::fromStdString(firstThousandFiftySevenNames()),
                       .record = record(firstThousandFiftySevenNames())},
        },
        {
            .name = "file name not valid UTF-8",
            .allFiles = true,
            .prepare =
                [](FaultScene& s) {
                    // In UTF-8 the byte E9 begins a sequence of three bytes, which a full stop
                    // cannot continue, so the name is invalid. It is not panel.cfg either, hence
                    // the warning that the row expects.
                    s.selected = "panel\xe9.cfg";
                    s.startFiles.selected = "gauge00=latin1,1\r\n";
                },
            .expect = {.boxes = {notPanelFile},
                       .status = finished,
                       .window = results,
                       .windowText = QStringLiteral(" latin1,"),
                       .record = record(" latin1,")},
        },
        {
            .name = "file name not valid UTF-8, removed after listing",
            .allFiles = true,
            .prepare =
                [](FaultScene& s) {
                    // The same name as in the row before, but the file is gone when the search
                    // starts, so the name also has to appear in a box. There it is the display
                    // form, which %NAME% gives, since the raw bytes are no valid text.
                    s.selected = "panel\xe9.cfg";
                    s.startFiles.selected = "gauge00=latin1,1\r\n";
                },
            .inject = [](FaultScene& s) { fs::remove(s.data / s.selected); },
            .expect = {.boxes = {notPanelFile,
                                 unreadable + QStringLiteral("No such file or directory")},
                       .status = ready},
        },
        {
            .name = "directory name not valid UTF-8",
            .prepare =
                [](FaultScene& s) {
                    // Lengthens the path to a directory inside data, so openDirectory() makes
                    // three hops: up to the base, down to data and down to this one. The start
                    // files come later and so land here.
                    s.data /= "r\xe9pertoire";
                    fs::create_directory(s.data);
                },
            .expect = {.status = finished,
                       .window = results,
                       .windowText = QString::fromUtf8(panelResult),
                       .record = record(panelResult)},
        },
        {
            .name = "Help.ned missing",
            .action = Action::OpenHelp,
            .prepare = [](FaultScene& s) { s.startFiles.help.reset(); },
            .expect = {.status = ready,
                       .window = help,
                       .windowText = QStringLiteral("The help file Help.ned could not be read "
                                                    "from \u2068%WORK%\u2069 or from "
                                                    "\u2068%INSTALLED%\u2069: No such file or "
                                                    "directory")},
        },
        {
            .name = "Help.ned empty",
            .action = Action::OpenHelp,
            .prepare = [](FaultScene& s) { s.startFiles.help = ""; },
            .expect = {.status = ready, .window = help, .windowText = QStringLiteral("")},
        },
        {
            .name = "Help.ned a directory",
            .action = Action::OpenHelp,
            .prepare =
                [](FaultScene& s) {
                    // The name is taken by the directory, so the start file of that name has to be
                    // cleared. The help window must then give the reason and not look like one
                    // with an empty file.
                    fs::create_directory(s.work / "Help.ned");
                    s.startFiles.help.reset();
                },
            .expect = {.status = ready,
                       .window = help,
                       .windowText = helpUnreadable + QStringLiteral("Is a directory")},
        },
        {
            .name = "Help.ned unreadable",
            .action = Action::OpenHelp,
            .prepare =
                [](FaultScene& s) {
                    // Written here and not as a start file: those come after prepare, and an
                    // ordinary user could no longer write to a file without any permissions.
                    QVERIFY(writeFile(s.work / "Help.ned", helpContent));
                    fs::permissions(s.work / "Help.ned", fs::perms::none);
                    s.startFiles.help.reset();
                },
            .inject = [](FaultScene& s) { skipWhenReadable(s, s.work / "Help.ned"); },
            .act = actWithoutRights,
            .expect = {.status = ready,
                       .window = help,
                       .windowText = helpUnreadable + QStringLiteral("Permission denied")},
        },
        {
            .name = "Help.ned a FIFO",
            .action = Action::OpenHelp,
            .prepare =
                [](FaultScene& s) {
                    QVERIFY(::mkfifo((s.work / "Help.ned").c_str(), 0644) == 0);
                    s.startFiles.help.reset();
                },
            .act =
                [](FaultScene& s) {
                    // The action runs on this thread, so if the program waits in its open, only
                    // the watchdog's thread can let it go on by opening the other end.
                    Watchdog watchdog([fifo = s.work / "Help.ned"] { openWritingEnd(fifo); });
                    s.perform();
                    // Asked before the lambda ends, since the answer is lost with the watchdog.
                    // fault() turns it into a failure, also when the window shows the right text
                    // after the rescue.
                    s.blockedOnFifo = watchdog.finish();
                },
            .expect = {.status = ready,
                       .window = help,
                       .windowText = helpUnreadable + QStringLiteral("Not a regular file")},
        },
        {
            .name = "drive that cannot be listed",
            .action = Action::ChooseDrive,
            .prepare =
                [](FaultScene& s) {
                    // The drive has to exist while the window starts, and inject removes it
                    // afterwards. fault() then also checks that the drive list has gone back to
                    // the first entry.
                    s.drives.push_back({s.data.parent_path() / "drive", "drive"});
                    fs::create_directory(s.drives.back().root);
                },
            .inject = [](FaultScene& s) { fs::remove(s.drives.back().root); },
            .expect = {.boxes = {QStringLiteral("exclamation | Error | Drive error!")},
                       .status = ready},
        },
        {
            .name = "directory removed between listing and opening",
            .action = Action::OpenDirectory,
            .prepare = [](FaultScene& s) { fs::create_directory(s.data / "sub"); },
            .inject = [](FaultScene& s) { fs::remove(s.data / "sub"); },
            .expect = {.boxes = {QStringLiteral(
                           "critical | Error | The directory \u2068%DATA%/sub\u2069 could not be "
                           "opened: No such file or directory")},
                       .status = ready},
        },

        {
            .name = "gauges.txt a symbolic link: the target replaced, the link kept",
            .prepare =
                [](FaultScene& s) {
                    fs::create_directory(elsewhere(s));
                    QVERIFY(writeFile(elsewhere(s) / "results.bin",
                                      vellicor::resultsRecord(previousResult)));
                    // A relative target counts from the directory that holds the link, so this
                    // leads from the working directory to its sibling.
                    fs::create_symlink("../elsewhere/results.bin", s.work / "gauges.txt");
                    s.startFiles.results.reset();
                },
            .expect = {.status = finished,
                       .window = results,
                       .windowText = QString::fromUtf8(panelResult),
                       .record = record(panelResult)},
            .check =
                [](FaultScene& s) {
                    QVERIFY(fs::is_symlink(s.work / "gauges.txt"));
                    QCOMPARE(fs::read_symlink(s.work / "gauges.txt"),
                             fs::path("../elsewhere/results.bin"));
                    QCOMPARE(bytesOf(elsewhere(s) / "results.bin"), record(panelResult));
                    // Outside the working directory no snapshot is taken, so a temporary file left
                    // beside the target would only show here.
                    QCOMPARE(namesIn(elsewhere(s)), QStringList{QStringLiteral("results.bin")});
                },
        },
        {
            .name = "gauges.txt a dangling symbolic link: the target created",
            .prepare =
                [](FaultScene& s) {
                    fs::create_directory(elsewhere(s));
                    // The target's directory exists but the target does not, so a search that
                    // follows the link has to create the file there.
                    fs::create_symlink(elsewhere(s) / "new.bin", s.work / "gauges.txt");
                    s.startFiles.results.reset();
                },
            .expect = {.status = finished,
                       .window = results,
                       .windowText = QString::fromUtf8(panelResult),
                       .record = record(panelResult)},
            .check =
                [](FaultScene& s) {
                    QVERIFY(fs::is_symlink(s.work / "gauges.txt"));
                    QCOMPARE(bytesOf(elsewhere(s) / "new.bin"), record(panelResult));
                    // The mask keeps the permission, set-ID and sticky bits and drops the kind of
                    // file, which st_mode also holds. With a umask of 022 the expected mode is
                    // 0644.
                    QCOMPARE(statOf(elsewhere(s) / "new.bin").st_mode & 07777,
                             0666 & ~currentUmask());
                    QCOMPARE(namesIn(elsewhere(s)), QStringList{QStringLiteral("new.bin")});
                },
        },
        {
            .name = "gauges.txt of mode 0600 keeps it",
            .inject =
                [](FaultScene& s) { fs::permissions(s.work / "gauges.txt", fs::perms(0600)); },
            .expect = {.status = finished,
                       .window = results,
                       .windowText = QString::fromUtf8(panelResult),
                       .record = record(panelResult)},
            .check =
                [](FaultScene& s) {
                    // Had the record been put into a new file with default rights, the mode would
                    // follow the umask; 0600 shows that the old file's mode was carried over.
                    QCOMPARE(statOf(s.work / "gauges.txt").st_mode & 07777, mode_t{0600});
                },
        },
        {
            .name = "gauges.txt of mode 0640 keeps it and its group",
            .inject =
                [](FaultScene& s) {
                    const fs::path file = s.work / "gauges.txt";
                    fs::permissions(file, fs::perms(0640));
                    // A group other than the user's own that the user may still set.
                    std::vector<gid_t> groups(static_cast<std::size_t>(::getgroups(0, nullptr)));
                    // The first call asks only for the number of groups, the second fills them in.
                    // The vector is then cut to what the second call really returned.
                    groups.resize(static_cast<std::size_t>(
                        ::getgroups(static_cast<int>(groups.size()), groups.data())));
                    gid_t other = getegid();
                    // Root may give a file to any group, so a fixed one serves when the list below
                    // offers no other. An ordinary user may only choose among the groups to which
                    // it belongs.
                    if (geteuid() == 0) {
                        other = 100;
                    }
                    for (const gid_t group : groups) {
                        if (group != getegid()) {
                            other = group;
                        }
                    }
                    // When only the process's own group is left, the row proves nothing and is
                    // skipped, and the chown is not even tried. The owner argument of -1 leaves
                    // the owner as it is.
                    if (other == getegid() ||
                        ::chown(file.c_str(), static_cast<uid_t>(-1), other) != 0) {
                        s.skipReason = QStringLiteral(
                            "This user belongs to no second group to give gauges.txt.");
                    }
                },
            .expect = {.status = finished,
                       .window = results,
                       .windowText = QString::fromUtf8(panelResult),
                       .record = record(panelResult)},
            .check =
                [](FaultScene& s) {
                    const struct stat info = statOf(s.work / "gauges.txt");
                    QCOMPARE(info.st_mode & 07777, mode_t{0640});
                    // A newly created file would normally take the process's group, so another
                    // group here shows that the old one was kept.
                    QVERIFY(info.st_gid != getegid());
                },
        },
        {
            .name = "a new gauges.txt gets 0666 less the umask",
            .prepare = [](FaultScene& s) { s.startFiles.results.reset(); },
            .act =
                [](FaultScene& s) {
                    // 0666 without the bits of 027 is 0640, the mode that the check expects. The
                    // umask belongs to the whole process, so it is set for the action only and put
                    // back right after it.
                    const mode_t previous = ::umask(027);
                    s.perform();
                    ::umask(previous);
                },
            .expect = {.status = finished,
                       .window = results,
                       .windowText = QString::fromUtf8(panelResult),
                       .record = record(panelResult)},
            .check =
                [](FaultScene& s) {
                    QCOMPARE(statOf(s.work / "gauges.txt").st_mode & 07777, mode_t{0640});
                },
        },
        {
            .name = "gauges.txt without write permission is refused and kept",
            .inject =
                [](FaultScene& s) {
                    // The directory would allow a rename; only the file's mode refuses.
                    fs::permissions(s.work, fs::perms(0777));
                    fs::permissions(s.work / "gauges.txt", fs::perms(0444));
                    const WithoutFileRights withoutRights;
                    // Opening with O_WRONLY alone asks for write access without creating or
                    // emptying anything, so the record is still whole if the open succeeds.
                    const int handle = ::open((s.work / "gauges.txt").c_str(), O_WRONLY);
                    if (handle >= 0) {
                        ::close(handle);
                        s.skipReason = QLatin1String(cannotDeny);
                    }
                },
            .act = actWithoutRights,
            .expect = {.boxes = {unwritable + QStringLiteral("Permission denied")},
                       .status = ready},
            .check =
                [](FaultScene& s) {
                    QCOMPARE(statOf(s.work / "gauges.txt").st_mode & 07777, mode_t{0444});
                },
        },
        {
            .name = "working directory not writable, gauges.txt writable: written in place",
            .inject =
                [](FaultScene& s) {
                    // The file takes new contents while its directory takes no new names. A
                    // temporary file beside it cannot be created, so the record can only be
                    // written over the old one.
                    fs::permissions(s.work / "gauges.txt", fs::perms(0666));
                    fs::permissions(s.work, fs::perms(0555));
                    const WithoutFileRights withoutRights;
                    const fs::path probe = s.work / "probe";
                    // Tests the directory and not gauges.txt: if a new name can be created despite
                    // the mode, the program would not be forced to write in place.
                    const int handle = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                    if (handle >= 0) {
                        ::close(handle);
                        ::unlink(probe.c_str());
                        s.skipReason = QLatin1String(cannotDeny);
                    }
                },
            .act = actWithoutRights,
            .expect = {.status = finished,
                       .window = results,
                       .windowText = QString::fromUtf8(panelResult),
                       .record = record(panelResult)},
            .check =
                [](FaultScene& s) {
                    QCOMPARE(statOf(s.work / "gauges.txt").st_mode & 07777, mode_t{0666});
                },
        },
        {
            .name = "gauges.txt with a second hard link: both names get the record",
            .inject =
                [](FaultScene& s) {
                    fs::create_directory(elsewhere(s));
                    // Replacing gauges.txt by a rename would give only that name the new record
                    // and leave the old one under the second name.
                    fs::create_hard_link(s.work / "gauges.txt", elsewhere(s) / "second");
                },
            .expect = {.status = finished,
                       .window = results,
                       .windowText = QString::fromUtf8(panelResult),
                       .record = record(panelResult)},
            .check =
                [](FaultScene& s) {
                    const struct stat first = statOf(s.work / "gauges.txt");
                    const struct stat second = statOf(elsewhere(s) / "second");
                    // One inode with two links shows that the file itself was rewritten and
                    // neither name was put on a new file.
                    QCOMPARE(first.st_ino, second.st_ino);
                    QCOMPARE(first.st_nlink, nlink_t{2});
                    QCOMPARE(bytesOf(elsewhere(s) / "second"), record(panelResult));
                },
        },
        {
            .name = "gauges.txt owned by someone else: written in place, owner kept",
            .inject =
                [](FaultScene& s) {
                    // A file newly created by the program would belong to the user it runs as, so
                    // the check can tell writing in place from replacing by the owner alone.
                    if (::chown((s.work / "gauges.txt").c_str(), 4242, 4242) != 0) {
                        s.skipReason =
                            QStringLiteral("Only root can give gauges.txt to another user here.");
                    }
                },
            .expect = {.status = finished,
                       .window = results,
                       .windowText = QString::fromUtf8(panelResult),
                       .record = record(panelResult)},
            .check =
                [](FaultScene& s) {
                    const struct stat info = statOf(s.work / "gauges.txt");
                    QCOMPARE(info.st_uid, uid_t{4242});
                    QCOMPARE(info.st_gid, gid_t{4242});
                    QCOMPARE(info.st_mode & 07777, mode_t{0644});
                },
        },
        {
            .name = "working directory renamed while running: gauges.txt follows it",
            .inject =
                [](FaultScene& s) {
                    // The process's current directory stays the same directory through a rename,
                    // while an absolute path remembered from the start no longer leads to it. The
                    // record must turn up in the moved directory, and the error and snapshot paths
                    // follow because the scene's work is changed too.
                    const fs::path moved = s.work.parent_path() / "moved" / "deeper";
                    fs::create_directories(moved.parent_path());
                    fs::rename(s.work, moved);
                    s.work = moved;
                },
            .expect = {.status = finished,
                       .window = results,
                       .windowText = QString::fromUtf8(panelResult),
                       .record = record(panelResult)},
            .check =
                [](FaultScene& s) {
                    // Two levels above the moved directory is the row's base. The old name must
                    // not have been created again there.
                    QVERIFY(!fs::exists(s.work.parent_path().parent_path() / "work"));
                },
        },
        {
            .name = "input that blocks when read (trace_pipe): refused, nothing created",
            .allFiles = true,
            // The file list shows a link to the pipe: links count as what they lead to.
            .prepare =
                [](FaultScene& s) {
                    const fs::path tracing = s.work.parent_path() / "tracing";
                    fs::create_directory(tracing);
                    if (::mount("nodev", tracing.c_str(), "tracefs", 0, nullptr) != 0) {
                        s.skipReason = QStringLiteral(
                            "tracefs cannot be mounted here (root is needed), so no file blocks "
                            "on read.");
                        // Returning early leaves panel.cfg as the selected file with its usual
                        // content, so the window can still start and select it before fault()
                        // skips the row.
                        return;
                    }
                    // Noted before anything else can go wrong, so the scene detaches the mount
                    // however the row ends. cleanup() removes the base directory only after that.
                    s.mounted.push_back(tracing);
                    s.selected = "trace_pipe";
                    s.startFiles.selected.reset();
                    fs::create_symlink(tracing / "trace_pipe", s.data / s.selected);
                },
            .inject =
                [](FaultScene& s) {
                    // trace_pipe takes one reader at a time: another test may hold it.
                    const int probe =
                        ::open((s.data / s.selected).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                    // On success the probe is closed before the action, as the program itself
                    // needs the only reader's place.
                    if (probe < 0) {
                        s.skipReason = QStringLiteral("trace_pipe cannot be opened now: %1")
                                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
                        return;
                    }
                    ::close(probe);
                },
            .act =
                [](FaultScene& s) {
                    // Writing to the tracing buffer's marker gives trace_pipe something to read.
                    Watchdog watchdog([marker = s.work.parent_path() / "tracing" / "trace_marker"] {
                        std::ofstream(marker) << "gauge00=unblocked,\n";
                    });
                    // The expected box shows that the program refused without waiting; the
                    // watchdog only keeps a program that does wait from hanging the whole test.
                    s.perform();
                    QVERIFY2(!watchdog.finish(), "the program blocked reading trace_pipe");
                },
            .expect = {.boxes = {notPanelFile,
                                 unreadable + QStringLiteral("It cannot be read now: reading it "
                                                             "would wait for data")},
                       .status = ready},
        },
        {
            .name = "read-only file system, reasons in fr_FR.UTF-8",
            .prepare = mountWorkingDirectory,
            .inject =
                [](FaultScene& s) {
                    // Either call may set skipReason, and the second one returns at once when
                    // there was no mount. fault() skips after both.
                    makeFrenchLocale(s, "UTF-8");
                    remountWorkingDirectoryReadOnly(s);
                },
            .act =
                [](FaultScene& s) {
                    const FrenchLocale french(s, "UTF-8");
                    // On failure this leaves the lambda before the action, and the destructor
                    // still puts the old locale back.
                    QVERIFY(french.isActive());
                    s.perform();
                },
            .expect = {.boxes = {unwritable + QStringLiteral("Syst\u00e8me de fichiers "
                                                             "accessible en lecture seulement")},
                       .status = ready},
        },
        {
            .name = "read-only file system, reasons in fr_FR.ISO-8859-1",
            .prepare = mountWorkingDirectory,
            .inject =
                [](FaultScene& s) {
                    // Here the system's message holds the e with grave accent as the single byte
                    // E8, in UTF-8 as C3 A8. The expected box is the same in both rows, so the
                    // program has to decode the message by the locale's character set.
                    makeFrenchLocale(s, "ISO-8859-1");
                    remountWorkingDirectoryReadOnly(s);
                },
            .act =
                [](FaultScene& s) {
                    const FrenchLocale french(s, "ISO-8859-1");
                    QVERIFY(french.isActive());
                    s.perform();
                },
            .expect = {.boxes = {unwritable + QStringLiteral("Syst\u00e8me de fichiers "
                                                             "accessible en lecture seulement")},
                       .status = ready},
        },
        {
            .name = "working directory name not valid UTF-8: Help.ned found",
            .action = Action::OpenHelp,
            .prepare =
                [](FaultScene& s) {
                    // Moves the scene to a second directory beside the one that the constructor
                    // made. The start files, the window and the current directory all follow,
                    // because they read work after prepare.
                    s.work = s.work.parent_path() / "travail-\xe9t\xe9";
                    fs::create_directory(s.work);
                },
            .expect = {.status = ready,
                       .window = help,
                       .windowText = QStringLiteral("How to use Vellicor\n")},
        },
        {
            .name = "Help.ned of 1 GB, sparse: its first MiB shown, said to be cut",
            .action = Action::OpenHelp,
            .prepare =
                [](FaultScene& s) {
                    QVERIFY(writeFile(s.work / "Help.ned", "Start\r\n"));
                    // The rest of the file is a hole that reads as NULs, each of which is shown as
                    // U+FFFD. At this size contentOf() notes only the size and the time of change,
                    // so the snapshot does not load a gigabyte.
                    fs::resize_file(s.work / "Help.ned", std::uintmax_t{1} << 30);
                    s.startFiles.help.reset();
                },
            .expect = {.status = ready, .window = help, .windowText = cutHelpText(1 << 30)},
        },
        {
            .name = "Help.ned of 1 MiB of NULs: shown as replacement characters",
            .action = Action::OpenHelp,
            .prepare =
                [](FaultScene& s) {
                    std::string content = "Start\r\n";
                    // The 7 bytes of the first line count towards the total, so the file is
                    // exactly 1 MiB long, the largest that is still shown without the line about
                    // being cut.
                    content.resize(std::size_t{1} << 20, '\0');
                    QVERIFY(writeFile(s.work / "Help.ned", content));
                    s.startFiles.help.reset();
                },
            .expect = {.status = ready, .window = help, .windowText = cutHelpText(1 << 20)},
        },
    };
    return rows;
}

} // namespace

// QtTest calls init() and cleanup() around each row, so each fault gets a new base directory and a
// new scene. The boxes live as long as the test object, and their answers are set once in
// initTestCase().
class TestFaultMatrix : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void fault_data();
    void fault();

private:
    std::unique_ptr<QTemporaryDir> base_;
    fs::path previousDirectory_;
    vellicor::test::ScriptedMessageBoxes boxes_;
    std::unique_ptr<FaultScene> scene_;
};

void TestFaultMatrix::initTestCase() {
    vellicor::test::OffscreenNoticeFilter::install();
    // The user goes on with any file and stays in the program.
    boxes_.answer = [](const MessageBoxRequest& request) {
        // A box without a Yes button only informs and gets OK. Of those that ask, only the exit
        // question is answered with No, so the last click of a row does not close the window.
        if (!request.buttons.testFlag(QMessageBox::Yes)) {
            return QMessageBox::Ok;
        }
        return request.title == QLatin1String("Exit warning") ? QMessageBox::No : QMessageBox::Yes;
    };
}

void TestFaultMatrix::cleanupTestCase() {
    vellicor::test::OffscreenNoticeFilter::remove();
}

void TestFaultMatrix::init() {
    // Remembered because startWindow() moves the whole process into the row's working directory,
    // which is deleted afterwards.
    previousDirectory_ = fs::current_path();
    base_ = std::make_unique<QTemporaryDir>();
    QVERIFY(base_->isValid());
    const fs::path base = vellicor::fromNativeBytes(QFile::encodeName(base_->path()));
    // Reachable by a user without rights, so that a denial is the file's own.
    fs::permissions(base, fs::perms(0755));
    boxes_.clear();
    boxes_.status = nullptr;
    // Made after the boxes have been cleared, so that no box or label from the row before remains
    // when the scene takes hold of them.
    scene_ = std::make_unique<FaultScene>(base, boxes_);
}

void TestFaultMatrix::cleanup() {
    // Copied before the scene goes, since a row may have changed it to another directory.
    const fs::path work = scene_->work;
    // Destroys the window and detaches the row's mounts first, so the removal below does not walk
    // into a mounted file system.
    scene_.reset();
    fs::current_path(previousDirectory_);
    std::error_code ignored;
    // A directory left with mode 0555 would not let an ordinary user remove what is in it. The row
    // may also have deleted the directory, so an error here does not matter.
    fs::permissions(work, fs::perms(0755), ignored);
    // QTemporaryDir cannot remove a name that is not valid UTF-8.
    fs::remove_all(base_->path().toStdString(), ignored);
    base_.reset();
}

void TestFaultMatrix::fault_data() {
    // Only the index travels through QTest's table, so FaultRow needs no registration as a
    // meta-type.
    QTest::addColumn<int>("row");
    const std::vector<FaultRow>& rows = faultRows();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        QTest::newRow(rows[row].name) << static_cast<int>(row);
    }
}

void TestFaultMatrix::fault() {
    QFETCH(int, row);
    const FaultRow& fault = faultRows().at(static_cast<std::size_t>(row));
    const Expected& expect = fault.expect;
    FaultScene& scene = *scene_;
    scene.action = fault.action;

    // prepare comes before the start files, so that it can still change or drop them, and before
    // the window, so that the first listing already shows what it made.
    if (fault.prepare != nullptr) {
        fault.prepare(scene);
        VELLICOR_STOP_ON_FAILURE()
    }
    scene.writeStartFiles();
    VELLICOR_STOP_ON_FAILURE()
    scene.startWindow();
    VELLICOR_STOP_ON_FAILURE()
    scene.openDirectory(scene.data);
    VELLICOR_STOP_ON_FAILURE()
    if (fault.allFiles) {
        scene.chooseAllFiles();
        VELLICOR_STOP_ON_FAILURE()
    }
    // Only a search needs a selected file; the other actions work on the menu, the drives or the
    // directories.
    if (fault.action == Action::Search) {
        scene.selectFile(scene.selected);
        VELLICOR_STOP_ON_FAILURE()
    }
    MainMenu& window = *scene.window;
    // Taken before the fault, to be compared after a drive or directory that could not be opened:
    // the shown directory must not have moved.
    const QString directoryShown = child<QLineEdit>(window, "txtDirName").text();

    if (fault.inject != nullptr) {
        fault.inject(scene);
        VELLICOR_STOP_ON_FAILURE()
    }
    // Looked at only here, because both prepare and inject may set it.
    if (!scene.skipReason.isEmpty()) {
        QSKIP(qPrintable(scene.skipReason));
    }
    // Taken after inject, so the changes made by the fault itself are not held against the
    // program. The count of descriptors likewise starts from a window that is already open.
    const std::map<std::string, std::string> before = snapshot(scene.work);
    const int descriptorsBefore = openDescriptors();
    // Resetting the peak makes the figure start from the present use, so that the growth measured
    // at the end is not hidden by an earlier, larger row.
    resetPeakResident();
    const long peakBefore = peakResidentKiB();

    if (fault.act != nullptr) {
        fault.act(scene);
    } else {
        scene.perform();
    }
    VELLICOR_STOP_ON_FAILURE()
    QVERIFY2(!scene.blockedOnFifo, "the program blocked on opening a FIFO");

    // What the user sees right after the action.
    QStringList expectedBoxes;
    // The placeholders are filled in only now, with the directories and reasons as inject left
    // them.
    for (const QString& box : expect.boxes) {
        expectedBoxes.append(scene.expand(box));
    }
    QCOMPARE(boxes_.summaries(), expectedBoxes);
    const auto& lblStatus = child<QLabel>(window, "lblStatus");
    QCOMPARE(lblStatus.text(), expect.status);
    // Unless the search ends with its results, the status line must not have claimed success at
    // any moment, not even behind a box that was closed before the final status could be read.
    if (expect.window != QLatin1String("frmResults")) {
        for (const vellicor::test::ScriptedMessageBoxes::Asked& asked : boxes_.asked) {
            QVERIFY(asked.status != QStringLiteral("Finished searching procedure!"));
        }
    }
    QDialog* shown = visibleSecondaryWindow();
    // An empty name demands that no secondary window is open and that the main window takes input
    // again.
    if (expect.window.isEmpty()) {
        QVERIFY2(shown == nullptr, qPrintable(shown ? shown->objectName() : QString()));
        QVERIFY(window.isEnabled());
    } else {
        QVERIFY(shown != nullptr);
        QCOMPARE(shown->objectName(), expect.window);
        // While the second window is open the main one must be blocked; closeSecondaryWindow()
        // then checks that it is released.
        QVERIFY(!window.isEnabled());
        const char* const box =
            expect.window == QLatin1String("frmHelp") ? "txtHelp" : "txtResults";
        QCOMPARE(child<QPlainTextEdit>(*shown, box).toPlainText(), scene.expand(expect.windowText));
        scene.closeSecondaryWindow();
        QCOMPARE(lblStatus.text(), QStringLiteral("Ready..."));
    }

    // Nothing half-done: the lists where they were, the working directory as it was
    // but for a new record, no descriptor left open, memory never near the file's size.
    if (fault.action == Action::ChooseDrive || fault.action == Action::OpenDirectory) {
        QCOMPARE(child<QLineEdit>(window, "txtDirName").text(), directoryShown);
        QCOMPARE(child<QComboBox>(window, "Drive").currentIndex(), 0);
    }
    std::map<std::string, std::string> expected = before;
    // Null and empty differ here: null demands that gauges.txt is as before, other values set its
    // expected bytes. The assignment also adds the entry when the row started without the file.
    if (!expect.record.isNull()) {
        expected[std::string(vellicor::resultsFileName)] = expect.record.toStdString();
    }
    const std::map<std::string, std::string> after = snapshot(scene.work);
    // The whole maps are compared, so a temporary file left behind fails the row just as a damaged
    // record does.
    QVERIFY2(after == expected, qPrintable(differences(after, expected)));
    QCOMPARE(openDescriptors(), descriptorsBefore);
    if (fault.check != nullptr) {
        // Runs after the common checks but before the exit click, while the row's files are still
        // in place.
        fault.check(scene);
        VELLICOR_STOP_ON_FAILURE()
    }
    // The bound is 256 MiB, well below the sparse files of 1 and 2 GiB, so reading one of them
    // whole would go over it, while ordinary allocations of the windows stay under it.
    const long peakGrowthKiB = peakResidentKiB() - peakBefore;
    QVERIFY2(peakGrowthKiB < 256L * 1024, qPrintable(QString::number(peakGrowthKiB)));

    // Still usable: a click reaches the window and asks the exit question.
    boxes_.clear();
    // The click would be lost if the window were still disabled or covered by a modal box. The
    // scripted answer is No, so the window must remain visible and enabled.
    QTest::mouseClick(&child<QPushButton>(window, "cmdExit"), Qt::LeftButton);
    QCOMPARE(boxes_.summaries(),
             QStringList{QStringLiteral(
                 "question | Exit warning | Are you sure you want to exit from quillfen?")});
    QVERIFY(window.isVisible());
    QVERIFY(window.isEnabled());
    // Nothing modal may be left over, as it would keep the user from reaching the main window.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

QTEST_MAIN(TestFaultMatrix)
#include "tst_fault_matrix.moc"
