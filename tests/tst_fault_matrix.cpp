// What the file system and the files can throw at the program, each fault driven
// through the real main window. Every row checks the boxes shown, the status line,
// the window being usable afterwards, the working directory (gauges.txt included)
// byte for byte as it was or holding just the new record, and that no descriptor
// is left open.
#include "platform/drives.h"
#include "platform/native_path.h"
#include "search/results_file.h"
#include "support/fixture_files.h"
#include "support/offscreen_notices.h"
#include "support/process_probe.h"
#include "support/scripted_message_boxes.h"
#include "support/top_level_windows.h"
#include "ui/lists/directory_list.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"
#include "ui/text_box.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/fsuid.h>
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

enum class Fault {
    FileRemoved,
    FileReplacedByDirectory,
    FileReplacedByFifo,
    NoReadPermission,
    ResultsNameIsDirectory,
    WorkingDirectoryReadOnly,
    DiskFull,
    WorkingDirectoryRemoved,
    SparseFile,
    BinaryFile,
    ThirtyThousandEntries,
    NonUtf8Name,
    NonUtf8NameRemoved,
    NonUtf8DirectoryName,
    HelpMissing,
    HelpEmpty,
    HelpIsDirectory,
    HelpUnreadable,
    HelpIsFifo,
    DriveUnlistable,
    DirectoryRemovedBeforeOpening,
};
Q_DECLARE_METATYPE(Fault)

enum class Action { Search, OpenHelp, ChooseDrive, OpenDirectory };
Q_DECLARE_METATYPE(Action)

namespace {

using vellicor::test::openDescriptors;
using vellicor::test::peakResidentKiB;
using vellicor::test::resetPeakResident;
using vellicor::test::visibleSecondaryWindow;
using vellicor::test::writeFile;

constexpr uid_t nobody = 65534;
constexpr std::string_view panelContent = "[Window00]\r\ngauge00=abc,1\r\ngauge01=de f,2\r\n";
constexpr std::string_view panelResult = " abc, de f,";
constexpr std::string_view previousResult = " from an earlier search,";
constexpr std::string_view helpContent = "How to use Vellicor\r\n";

// Everything below a directory, file contents included; "absent" when it is gone.
std::map<std::string, std::string> snapshot(const fs::path& directory) {
    std::map<std::string, std::string> entries;
    std::error_code error;
    if (!fs::is_directory(directory, error)) {
        entries["(absent)"] = {};
        return entries;
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory)) {
        const std::string name = fs::relative(entry.path(), directory).string();
        if (entry.is_directory()) {
            entries[name] = "(directory)";
        } else if (entry.is_fifo()) {
            entries[name] = "(fifo)";
        } else {
            std::ifstream in(entry.path(), std::ios::binary);
            entries[name] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return entries;
}

// The names whose entries differ between two snapshots, for a failure's message.
QString differences(const std::map<std::string, std::string>& actual,
                    const std::map<std::string, std::string>& expected) {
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

// While alive, file access is checked as a user without rights. Root's permission
// overrides go with its file-system identity, so switching that to nobody lets a
// mode deny root too; a user who is not root is denied already.
class WithoutFileRights {
public:
    WithoutFileRights() {
        if (geteuid() == 0) {
            setfsgid(nobody);
            setfsuid(nobody);
            switched_ = true;
        }
    }
    WithoutFileRights(const WithoutFileRights&) = delete;
    WithoutFileRights& operator=(const WithoutFileRights&) = delete;
    ~WithoutFileRights() {
        if (switched_) {
            setfsuid(0);
            setfsgid(0);
        }
    }

private:
    bool switched_ = false;
};

// A file system of 16 KiB mounted for the life of the object, where root may mount.
class TinyFileSystem {
public:
    explicit TinyFileSystem(const fs::path& mountPoint)
        : mountPoint_(mountPoint)
        , mounted_(::mount("vellicor-test", mountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                           "size=16k,mode=0755") == 0) {}
    TinyFileSystem(const TinyFileSystem&) = delete;
    TinyFileSystem& operator=(const TinyFileSystem&) = delete;
    ~TinyFileSystem() {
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
        const std::string block(4096, 'f');
        while (::write(handle, block.data(), block.size()) > 0) {
        }
        while (::write(handle, block.data(), 1) > 0) {
        }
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
    FileSizeLimit()
        : previousHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit tiny = previous_;
        tiny.rlim_cur = 1;
        ::setrlimit(RLIMIT_FSIZE, &tiny);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

// Opens the writing end of a FIFO when the program has not come back within ten
// seconds, so that a program blocked on opening the FIFO fails its row instead of
// hanging the whole test.
class FifoWatchdog {
public:
    explicit FifoWatchdog(fs::path fifo)
        : thread_([this, fifo = std::move(fifo)] { watch(fifo); }) {}
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;
    ~FifoWatchdog() { finish(); }

    // Whether the program blocked until the watchdog stepped in.
    bool finish() {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        returned_.notify_all();
        if (thread_.joinable()) {
            thread_.join();
        }
        return blocked_;
    }

private:
    void watch(const fs::path& fifo) {
        std::unique_lock lock(mutex_);
        while (!returned_.wait_for(lock, std::chrono::seconds(10), [this] { return done_; })) {
            blocked_ = true;
            const int handle = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (handle >= 0) {
                ::close(handle);
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable returned_;
    bool done_ = false;
    bool blocked_ = false;
    std::thread thread_;
};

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

std::string firstThousandFiftySevenNames() {
    std::string result;
    for (int entry = 0; entry < 1057; ++entry) {
        result +=
            QStringLiteral(" Instrument_%1,").arg(entry, 6, 10, QLatin1Char('0')).toStdString();
    }
    return result;
}

template <typename Widget> Widget& child(const QWidget& parent, const char* name) {
    auto* widget = parent.findChild<Widget*>(QLatin1String(name));
    if (widget == nullptr) {
        qFatal("no %s in %s", name, qPrintable(parent.objectName()));
    }
    return *widget;
}

} // namespace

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
    void prepare(Fault fault);
    void startWindow();
    void openDirectory(const fs::path& directory);
    void chooseAllFiles();
    void selectFile(const fs::path& name);
    void inject(Fault fault);
    void act(Fault fault, Action action);
    void closeSecondaryWindow();
    [[nodiscard]] QString expand(QString text) const;

    std::unique_ptr<QTemporaryDir> base_;
    fs::path work_;
    fs::path data_;
    fs::path selected_;
    fs::path previousDirectory_;
    std::vector<vellicor::DriveEntry> drives_;
    std::unique_ptr<TinyFileSystem> tinyFileSystem_;
    QString diskFullReason_;
    QString skipReason_;
    bool blockedOnFifo_ = false;
    vellicor::test::ScriptedMessageBoxes boxes_;
    std::unique_ptr<MainMenu> window_;
};

void TestFaultMatrix::initTestCase() {
    qRegisterMetaType<Fault>();
    qRegisterMetaType<Action>();
    vellicor::test::OffscreenNoticeFilter::install();
    // The user goes on with any file and stays in the program.
    boxes_.answer = [](const MessageBoxRequest& request) {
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
    previousDirectory_ = fs::current_path();
    base_ = std::make_unique<QTemporaryDir>();
    QVERIFY(base_->isValid());
    const fs::path base = vellicor::fromNativeBytes(QFile::encodeName(base_->path()));
    // Reachable by a user without rights, so that a denial is the file's own.
    fs::permissions(base, fs::perms(0755));
    work_ = base / "work";
    data_ = base / "data";
    fs::create_directory(work_);
    fs::create_directory(data_);
    drives_ = {{"/", QStringLiteral("/")}};
    boxes_.clear();
    boxes_.status = nullptr;
    diskFullReason_.clear();
    skipReason_.clear();
    blockedOnFifo_ = false;
}

void TestFaultMatrix::cleanup() {
    boxes_.status = nullptr;
    window_.reset();
    fs::current_path(previousDirectory_);
    tinyFileSystem_.reset();
    std::error_code ignored;
    fs::permissions(work_, fs::perms(0755), ignored);
    // QTemporaryDir cannot remove a name that is not valid UTF-8.
    fs::remove_all(base_->path().toStdString(), ignored);
    base_.reset();
}

void TestFaultMatrix::fault_data() {
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("windowText");
    QTest::addColumn<QByteArray>("record");

    const QString ready = QStringLiteral("Ready...");
    const QString finished = QStringLiteral("Finished searching procedure!");
    const QString notPanelFile = QStringLiteral(
        "exclamation | Warning | This is not a panel.cfg file.If you try to search it for gauges "
        "the program may stop responding.Proceed anyway?");
    const QString tooLong =
        QStringLiteral("exclamation | Warning | This file is longer than 32,767 bytes. Only its "
                       "first 32,767 bytes were searched for gauges.");
    const QString unreadable =
        QStringLiteral("critical | Error | The file %NAME% could not be read: ");
    const QString unwritable = QStringLiteral(
        "critical | Error | The results file gauges.txt could not be written in %WORK%: ");
    const QString helpUnreadable =
        QStringLiteral("The help file Help.ned could not be read from %WORK%: ");
    // No record: gauges.txt must stay as it was.
    const QByteArray unchanged;
    const auto record = [](std::string_view text) {
        const std::string bytes = vellicor::resultsRecord(text);
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    };

    QTest::newRow("selected file removed after listing")
        << Fault::FileRemoved << Action::Search
        << QStringList{unreadable + QStringLiteral("No such file or directory")} << ready
        << QString() << QString() << unchanged;
    QTest::newRow("selected file replaced by a directory after listing")
        << Fault::FileReplacedByDirectory << Action::Search
        << QStringList{unreadable + QStringLiteral("Is a directory")} << ready << QString()
        << QString() << unchanged;
    QTest::newRow("selected file replaced by a FIFO after listing")
        << Fault::FileReplacedByFifo << Action::Search
        << QStringList{unreadable + QStringLiteral("Not a regular file")} << ready << QString()
        << QString() << unchanged;
    QTest::newRow("no read permission")
        << Fault::NoReadPermission << Action::Search
        << QStringList{unreadable + QStringLiteral("Permission denied")} << ready << QString()
        << QString() << unchanged;
    QTest::newRow("a directory named gauges.txt")
        << Fault::ResultsNameIsDirectory << Action::Search
        << QStringList{unwritable + QStringLiteral("Is a directory")} << ready << QString()
        << QString() << unchanged;
    QTest::newRow("read-only working directory")
        << Fault::WorkingDirectoryReadOnly << Action::Search
        << QStringList{unwritable + QStringLiteral("Permission denied")} << ready << QString()
        << QString() << unchanged;
    QTest::newRow("full disk while writing")
        << Fault::DiskFull << Action::Search
        << QStringList{unwritable + QStringLiteral("%DISK_FULL%")} << ready << QString()
        << QString() << unchanged;
    QTest::newRow("working directory removed while running")
        << Fault::WorkingDirectoryRemoved << Action::Search
        << QStringList{unwritable + QStringLiteral("No such file or directory")} << ready
        << QString() << QString() << unchanged;
    QTest::newRow("2 GB sparse file under All files")
        << Fault::SparseFile << Action::Search << QStringList{notPanelFile, tooLong} << finished
        << QStringLiteral("frmResults") << QStringLiteral(" big,") << record(" big,");
    QTest::newRow("binary file") << Fault::BinaryFile << Action::Search << QStringList{notPanelFile}
                                 << finished << QStringLiteral("frmResults")
                                 << vellicor::textBoxText(" \x01\0\x80\xfe\r\n\x7f,"sv)
                                 << record(" \x01\0\x80\xfe\r\n\x7f,"sv);
    const std::string manyNames = firstThousandFiftySevenNames();
    QTest::newRow("file of 30,000 entries")
        << Fault::ThirtyThousandEntries << Action::Search << QStringList{tooLong} << finished
        << QStringLiteral("frmResults") << QString::fromStdString(manyNames) << record(manyNames);
    QTest::newRow("file name not valid UTF-8")
        << Fault::NonUtf8Name << Action::Search << QStringList{notPanelFile} << finished
        << QStringLiteral("frmResults") << QStringLiteral(" latin1,") << record(" latin1,");
    QTest::newRow("file name not valid UTF-8, removed after listing")
        << Fault::NonUtf8NameRemoved << Action::Search
        << QStringList{notPanelFile, unreadable + QStringLiteral("No such file or directory")}
        << ready << QString() << QString() << unchanged;
    QTest::newRow("directory name not valid UTF-8")
        << Fault::NonUtf8DirectoryName << Action::Search << QStringList() << finished
        << QStringLiteral("frmResults") << QString::fromUtf8(panelResult) << record(panelResult);
    QTest::newRow("Help.ned missing")
        << Fault::HelpMissing << Action::OpenHelp << QStringList() << ready
        << QStringLiteral("frmHelp") << helpUnreadable + QStringLiteral("No such file or directory")
        << unchanged;
    QTest::newRow("Help.ned empty")
        << Fault::HelpEmpty << Action::OpenHelp << QStringList() << ready
        << QStringLiteral("frmHelp") << QStringLiteral("") << unchanged;
    QTest::newRow("Help.ned a directory")
        << Fault::HelpIsDirectory << Action::OpenHelp << QStringList() << ready
        << QStringLiteral("frmHelp")
        << helpUnreadable + QStringLiteral("file to open is a directory") << unchanged;
    QTest::newRow("Help.ned unreadable")
        << Fault::HelpUnreadable << Action::OpenHelp << QStringList() << ready
        << QStringLiteral("frmHelp") << helpUnreadable + QStringLiteral("Permission denied")
        << unchanged;
    QTest::newRow("Help.ned a FIFO")
        << Fault::HelpIsFifo << Action::OpenHelp << QStringList() << ready
        << QStringLiteral("frmHelp") << helpUnreadable + QStringLiteral("Not a regular file")
        << unchanged;
    QTest::newRow("drive that cannot be listed")
        << Fault::DriveUnlistable << Action::ChooseDrive
        << QStringList{QStringLiteral("exclamation | Error | Drive error!")} << ready << QString()
        << QString() << unchanged;
    QTest::newRow("directory removed between listing and opening")
        << Fault::DirectoryRemovedBeforeOpening << Action::OpenDirectory
        << QStringList{QStringLiteral("critical | Error | The directory %DATA%/sub could not be "
                                      "opened: No such file or directory")}
        << ready << QString() << QString() << unchanged;
}

void TestFaultMatrix::fault() {
    QFETCH(Fault, fault);
    QFETCH(Action, action);
    QFETCH(QStringList, boxes);
    QFETCH(QString, status);
    QFETCH(QString, window);
    QFETCH(QString, windowText);
    QFETCH(QByteArray, record);

    prepare(fault);
    VELLICOR_STOP_ON_FAILURE()
    startWindow();
    VELLICOR_STOP_ON_FAILURE()
    openDirectory(data_);
    VELLICOR_STOP_ON_FAILURE()
    if (fault == Fault::SparseFile || fault == Fault::BinaryFile || fault == Fault::NonUtf8Name ||
        fault == Fault::NonUtf8NameRemoved) {
        chooseAllFiles();
        VELLICOR_STOP_ON_FAILURE()
    }
    if (action == Action::Search) {
        selectFile(selected_);
        VELLICOR_STOP_ON_FAILURE()
    }
    const QString directoryShown = child<QLineEdit>(*window_, "txtDirName").text();

    inject(fault);
    VELLICOR_STOP_ON_FAILURE()
    if (!skipReason_.isEmpty()) {
        QSKIP(qPrintable(skipReason_));
    }
    const std::map<std::string, std::string> before = snapshot(work_);
    const int descriptorsBefore = openDescriptors();
    resetPeakResident();
    const long peakBefore = peakResidentKiB();

    act(fault, action);
    VELLICOR_STOP_ON_FAILURE()
    QVERIFY2(!blockedOnFifo_, "the program blocked on opening a FIFO");

    // What the user sees right after the action.
    QStringList expectedBoxes;
    for (const QString& box : boxes) {
        expectedBoxes.append(expand(box));
    }
    QCOMPARE(boxes_.summaries(), expectedBoxes);
    const auto& lblStatus = child<QLabel>(*window_, "lblStatus");
    QCOMPARE(lblStatus.text(), status);
    if (window != QLatin1String("frmResults")) {
        for (const vellicor::test::ScriptedMessageBoxes::Asked& asked : boxes_.asked) {
            QVERIFY(asked.status != QStringLiteral("Finished searching procedure!"));
        }
    }
    QDialog* shown = visibleSecondaryWindow();
    if (window.isEmpty()) {
        QVERIFY2(shown == nullptr, qPrintable(shown ? shown->objectName() : QString()));
        QVERIFY(window_->isEnabled());
    } else {
        QVERIFY(shown != nullptr);
        QCOMPARE(shown->objectName(), window);
        QVERIFY(!window_->isEnabled());
        const char* const box = window == QLatin1String("frmHelp") ? "txtHelp" : "txtResults";
        QCOMPARE(child<QPlainTextEdit>(*shown, box).toPlainText(), expand(windowText));
        closeSecondaryWindow();
        QCOMPARE(lblStatus.text(), QStringLiteral("Ready..."));
    }

    // Nothing half-done: the lists where they were, the working directory as it was
    // but for a new record, no descriptor left open, memory never near the file's size.
    if (action == Action::ChooseDrive || action == Action::OpenDirectory) {
        QCOMPARE(child<QLineEdit>(*window_, "txtDirName").text(), directoryShown);
        QCOMPARE(child<QComboBox>(*window_, "Drive").currentIndex(), 0);
    }
    std::map<std::string, std::string> expected = before;
    if (!record.isNull()) {
        expected[std::string(vellicor::resultsFileName)] = record.toStdString();
    }
    const std::map<std::string, std::string> after = snapshot(work_);
    QVERIFY2(after == expected, qPrintable(differences(after, expected)));
    QCOMPARE(openDescriptors(), descriptorsBefore);
    const long peakGrowthKiB = peakResidentKiB() - peakBefore;
    QVERIFY2(peakGrowthKiB < 256L * 1024, qPrintable(QString::number(peakGrowthKiB)));

    // Still usable: a click reaches the window and asks the exit question.
    boxes_.clear();
    QTest::mouseClick(&child<QPushButton>(*window_, "cmdExit"), Qt::LeftButton);
    QCOMPARE(boxes_.summaries(),
             QStringList{QStringLiteral(
                 "question | Exit warning | Are you sure you want to exit from quillfen?")});
    QVERIFY(window_->isVisible());
    QVERIFY(window_->isEnabled());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

// Files and directories the row needs before the window starts.
void TestFaultMatrix::prepare(Fault fault) {
    if (fault == Fault::DiskFull) {
        tinyFileSystem_ = std::make_unique<TinyFileSystem>(work_);
    }
    if (fault == Fault::ResultsNameIsDirectory) {
        fs::create_directory(work_ / vellicor::resultsFileName);
        QVERIFY(writeFile(work_ / vellicor::resultsFileName / "keep.txt", "kept"));
    } else {
        QVERIFY(
            writeFile(work_ / vellicor::resultsFileName, vellicor::resultsRecord(previousResult)));
    }
    switch (fault) {
    case Fault::HelpMissing:
        break;
    case Fault::HelpEmpty:
        QVERIFY(writeFile(work_ / "Help.ned", ""));
        break;
    case Fault::HelpIsDirectory:
        fs::create_directory(work_ / "Help.ned");
        break;
    case Fault::HelpUnreadable:
        QVERIFY(writeFile(work_ / "Help.ned", helpContent));
        fs::permissions(work_ / "Help.ned", fs::perms::none);
        break;
    case Fault::HelpIsFifo:
        QVERIFY(::mkfifo((work_ / "Help.ned").c_str(), 0644) == 0);
        break;
    default:
        QVERIFY(writeFile(work_ / "Help.ned", helpContent));
        break;
    }

    selected_ = "panel.cfg";
    if (fault == Fault::NonUtf8DirectoryName) {
        data_ /= "r\xe9pertoire";
        fs::create_directory(data_);
    }
    switch (fault) {
    case Fault::SparseFile: {
        selected_ = "big.img";
        const fs::path big = data_ / selected_;
        QVERIFY(writeFile(big, "gauge00=big,\r\n"));
        // An entry far past the 32,767 bytes, which must not be found.
        std::ofstream out(big, std::ios::binary | std::ios::in);
        out.seekp(1LL << 30);
        out << "gauge01=beyond,\r\n";
        out.close();
        fs::resize_file(big, 2LL << 30);
        break;
    }
    case Fault::BinaryFile: {
        selected_ = "blob.bin";
        std::string bytes;
        for (int round = 0; round < 4; ++round) {
            for (int byte = 0; byte < 256; ++byte) {
                if (byte != 'g' && byte != ',') {
                    bytes.push_back(static_cast<char>(byte));
                }
            }
        }
        // NULs and bytes over 0x7F in the entry's free bytes and in its name.
        bytes += "gauge\0\xff=\x01\0\x80\xfe\r\n\x7f,"sv;
        bytes += bytes.substr(0, 600);
        QVERIFY(writeFile(data_ / selected_, bytes));
        break;
    }
    case Fault::ThirtyThousandEntries:
        QVERIFY(writeFile(data_ / selected_, thirtyThousandEntries()));
        break;
    case Fault::NonUtf8Name:
    case Fault::NonUtf8NameRemoved:
        selected_ = "panel\xe9.cfg";
        QVERIFY(writeFile(data_ / selected_, "gauge00=latin1,1\r\n"));
        break;
    case Fault::DriveUnlistable:
        drives_.push_back({data_.parent_path() / "drive", QStringLiteral("drive")});
        fs::create_directory(drives_.back().root);
        QVERIFY(writeFile(data_ / selected_, panelContent));
        break;
    case Fault::DirectoryRemovedBeforeOpening:
        fs::create_directory(data_ / "sub");
        QVERIFY(writeFile(data_ / selected_, panelContent));
        break;
    default:
        QVERIFY(writeFile(data_ / selected_, panelContent));
        break;
    }
}

void TestFaultMatrix::startWindow() {
    // The working directory is the current one, as when the program starts.
    fs::current_path(work_);
    window_ = std::make_unique<MainMenu>(work_, drives_, boxes_);
    boxes_.status = &child<QLabel>(*window_, "lblStatus");
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QCOMPARE(child<QLabel>(*window_, "lblStatus").text(), QStringLiteral("Ready..."));
}

// Double-clicks directory's entry in the directory list: an ancestor or a child of
// the path it shows.
void TestFaultMatrix::openDirectory(const fs::path& directory) {
    auto& list = child<vellicor::DirectoryList>(*window_, "Directory");
    const auto hops = fs::relative(directory, work_);
    fs::path reached = work_;
    for (const fs::path& hop : hops) {
        reached = hop == ".." ? reached.parent_path() : reached / hop;
        QModelIndex entry;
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
        list.scrollTo(entry);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(entry).center());
    }
    QCOMPARE(child<QLineEdit>(*window_, "txtDirName").text(), vellicor::toDisplayString(directory));
}

void TestFaultMatrix::chooseAllFiles() {
    auto& filter = child<QComboBox>(*window_, "cboFileTypes");
    filter.setFocus();
    QTest::keyClick(&filter, Qt::Key_End);
    QCOMPARE(filter.currentText(), QStringLiteral("All files (*.*)"));
}

void TestFaultMatrix::selectFile(const fs::path& name) {
    auto& list = child<QListWidget>(*window_, "File");
    const QList<QListWidgetItem*> entries =
        list.findItems(vellicor::toDisplayString(name), Qt::MatchExactly);
    QCOMPARE(entries.size(), 1);
    list.scrollToItem(entries.first());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualItemRect(entries.first()).center());
    QCOMPARE(window_->selectedFileName(), name);
}

// The fault proper, once the window shows the file.
void TestFaultMatrix::inject(Fault fault) {
    const QString cannotDeny =
        QStringLiteral("Root cannot be denied access here: its file-system identity cannot be "
                       "switched to an unprivileged user, so a mode denies nothing.");
    const fs::path file = data_ / selected_;
    switch (fault) {
    case Fault::FileRemoved:
    case Fault::NonUtf8NameRemoved:
        fs::remove(file);
        break;
    case Fault::FileReplacedByDirectory:
        fs::remove(file);
        fs::create_directory(file);
        break;
    case Fault::FileReplacedByFifo:
        fs::remove(file);
        QVERIFY(::mkfifo(file.c_str(), 0644) == 0);
        break;
    case Fault::NoReadPermission: {
        fs::permissions(file, fs::perms::none);
        const WithoutFileRights withoutRights;
        const int handle = ::open(file.c_str(), O_RDONLY);
        if (handle >= 0) {
            ::close(handle);
            skipReason_ = cannotDeny;
        }
        break;
    }
    case Fault::WorkingDirectoryReadOnly: {
        fs::permissions(work_, fs::perms(0555));
        const WithoutFileRights withoutRights;
        // A real attempt: access() would ask with the real identity, not this one.
        const fs::path probe = work_ / "probe";
        const int handle = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (handle >= 0) {
            ::close(handle);
            ::unlink(probe.c_str());
            skipReason_ = cannotDeny;
        }
        break;
    }
    case Fault::HelpUnreadable: {
        const WithoutFileRights withoutRights;
        const int handle = ::open((work_ / "Help.ned").c_str(), O_RDONLY);
        if (handle >= 0) {
            ::close(handle);
            skipReason_ = cannotDeny;
        }
        break;
    }
    case Fault::DiskFull:
        if (tinyFileSystem_->isMounted()) {
            tinyFileSystem_->fill();
            diskFullReason_ = QStringLiteral("No space left on device");
        } else {
            qInfo("No file system can be mounted here; a file size limit fails the write.");
            diskFullReason_ = QStringLiteral("File too large");
        }
        break;
    case Fault::WorkingDirectoryRemoved:
        fs::remove_all(work_);
        break;
    case Fault::DriveUnlistable:
        fs::remove(drives_.back().root);
        break;
    case Fault::DirectoryRemovedBeforeOpening:
        fs::remove(data_ / "sub");
        break;
    default:
        break;
    }
}

void TestFaultMatrix::act(Fault fault, Action action) {
    const bool withoutRights = fault == Fault::NoReadPermission ||
                               fault == Fault::WorkingDirectoryReadOnly ||
                               fault == Fault::HelpUnreadable;
    std::optional<WithoutFileRights> rights;
    if (withoutRights) {
        rights.emplace();
    }
    std::optional<FifoWatchdog> watchdog;
    if (fault == Fault::HelpIsFifo) {
        watchdog.emplace(work_ / "Help.ned");
    }
    std::optional<FileSizeLimit> sizeLimit;
    if (fault == Fault::DiskFull && !tinyFileSystem_->isMounted()) {
        sizeLimit.emplace();
    }

    switch (action) {
    case Action::Search:
        QTest::mouseClick(&child<QPushButton>(*window_, "cmdSearch"), Qt::LeftButton);
        break;
    case Action::OpenHelp: {
        QTest::keyClick(window_.get(), Qt::Key_H, Qt::AltModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        QCOMPARE(menu->objectName(), QStringLiteral("Help"));
        QTest::keyClick(menu, Qt::Key_H);
        break;
    }
    case Action::ChooseDrive: {
        auto& drive = child<QComboBox>(*window_, "Drive");
        drive.setFocus();
        QTest::keyClick(&drive, Qt::Key_Down);
        break;
    }
    case Action::OpenDirectory: {
        auto& list = child<vellicor::DirectoryList>(*window_, "Directory");
        const QModelIndexList entries =
            list.model()->match(list.model()->index(0, 0), Qt::DisplayRole, QStringLiteral("sub"),
                                -1, Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(entries.size(), 1);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {},
                           list.visualRect(entries.first()).center());
        break;
    }
    }
    if (watchdog) {
        blockedOnFifo_ = watchdog->finish();
    }
}

void TestFaultMatrix::closeSecondaryWindow() {
    QDialog* shown = visibleSecondaryWindow();
    QVERIFY(shown != nullptr);
    QTest::mouseClick(&child<QPushButton>(*shown, "cmdClose"), Qt::LeftButton);
    QVERIFY(!shown->isVisible());
    QVERIFY(window_->isEnabled());
}

QString TestFaultMatrix::expand(QString text) const {
    return text.replace(QStringLiteral("%WORK%"), vellicor::toDisplayString(work_))
        .replace(QStringLiteral("%DATA%"), vellicor::toDisplayString(data_))
        .replace(QStringLiteral("%NAME%"), vellicor::toDisplayString(selected_))
        .replace(QStringLiteral("%DISK_FULL%"), diskFullReason_);
}

QTEST_MAIN(TestFaultMatrix)
#include "tst_fault_matrix.moc"
