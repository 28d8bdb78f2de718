// Each action that changes the directory shown reads that directory from the disk
// once: at start-up, on a change of drive, on opening a subdirectory or an ancestor.
// The reads are counted where the program opens a directory stream to list it, and
// the shows where the directory list's model resets.
#include "platform/drives.h"
#include "qt/lists/directory_list.h"
#include "qt/main_window.h"
#include "qt/native_path.h"
#include "support/fixture_files.h"
#include "support/scripted_message_boxes.h"
#include "support/top_level_windows.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstdarg>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace fs = std::filesystem;
using vellicor::test::child;

namespace {

// Directories listed, by path, while counting is on. Qt's own threads may open
// directories too, hence the lock.
struct Listings {
    std::mutex lock;
    std::map<std::string, int> byPath;
    // The directories opened with openat() and not listed yet, by descriptor.
    std::map<int, std::string> opened;
};
Listings& listings() {
    static Listings instance;
    return instance;
}
std::atomic<bool> counting = false;

void countListing(const std::string& name) {
    ++listings().byPath[fs::path(name).lexically_normal().string()];
}

std::map<std::string, int> countedReads() {
    const std::lock_guard lock(listings().lock);
    return listings().byPath;
}

void startCounting() {
    const std::lock_guard lock(listings().lock);
    listings().byPath.clear();
    listings().opened.clear();
    counting = true;
}

template <typename Function> Function real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

// These stand in for the C library's calls for the whole process and hand each call
// on. A listing is a directory stream: std::filesystem opens the directory with
// openat(..., O_DIRECTORY) and reads it through fdopendir(), or uses opendir(). A
// directory only held open, as the working directory is, is no listing.
// The C library declares these with reserved names for their parameters.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int openat(int directory, const char* name, int flags, ...) {
    static const auto next = real<int (*)(int, const char*, int, ...)>("openat");
    mode_t mode = 0;
    if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
        // The analyzer loses track of va_start here.
        // NOLINTBEGIN(clang-analyzer-valist.Uninitialized)
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
        // NOLINTEND(clang-analyzer-valist.Uninitialized)
    }
    const int handle = next(directory, name, flags, mode);
    if (counting && handle >= 0 && (flags & O_DIRECTORY) != 0) {
        const std::lock_guard lock(listings().lock);
        listings().opened[handle] = name;
    }
    return handle;
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" DIR* fdopendir(int handle) {
    static const auto next = real<DIR* (*)(int)>("fdopendir");
    if (counting) {
        const std::lock_guard lock(listings().lock);
        if (const auto opened = listings().opened.find(handle); opened != listings().opened.end()) {
            countListing(opened->second);
            listings().opened.erase(opened);
        }
    }
    return next(handle);
}

extern "C" DIR* opendir(const char* name) {
    static const auto next = real<DIR* (*)(const char*)>("opendir");
    if (counting) {
        const std::lock_guard lock(listings().lock);
        countListing(name);
    }
    return next(name);
}

namespace {

// The reads as "a/work: 1, b: 1", so that a failure shows them.
QString text(const std::map<std::string, int>& reads) {
    QStringList entries;
    for (const auto& [path, count] : reads) {
        entries << QString::fromStdString(path) + QStringLiteral(": ") + QString::number(count);
    }
    return entries.join(QStringLiteral(", "));
}

// The reads of directories below base, by their path relative to it.
std::map<std::string, int> readsBelow(const fs::path& base) {
    std::map<std::string, int> below;
    for (const auto& [path, count] : countedReads()) {
        const fs::path relative = fs::path(path).lexically_relative(base);
        if (!relative.empty() && *relative.begin() != "..") {
            below[relative.string()] = count;
        }
    }
    return below;
}

} // namespace

using Reads = std::map<std::string, int>;
Q_DECLARE_METATYPE(Reads)

class TestOneListingPerAction : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startUp();
    void action_data();
    void action();
    void filterChoice_data();
    void filterChoice();

private:
    std::unique_ptr<QTemporaryDir> fixture_;
    fs::path base_;
    vellicor::test::ScriptedMessageBoxes boxes_;
    std::unique_ptr<vellicor::MainMenu> window_;
};

void TestOneListingPerAction::init() {
    fixture_ = std::make_unique<QTemporaryDir>();
    QVERIFY(fixture_->isValid());
    base_ =
        vellicor::normalizedPath(vellicor::fromNativeBytes(QFile::encodeName(fixture_->path())));
    fs::create_directories(base_ / "a" / "work" / "sub" / "deeper");
    fs::create_directories(base_ / "b" / "other");
    QVERIFY(vellicor::test::writeFile(base_ / "a" / "work" / "panel.cfg", "gauge00=a,\r\n"));
    QVERIFY(
        vellicor::test::writeFile(base_ / "a" / "work" / "sub" / "panel.cfg", "gauge00=b,\r\n"));
    QVERIFY(vellicor::test::writeFile(base_ / "b" / "panel.cfg", "gauge00=c,\r\n"));
    boxes_.clear();
    startCounting();
    window_ = std::make_unique<vellicor::MainMenu>(
        base_ / "a" / "work",
        std::vector<vellicor::DriveEntry>{{base_ / "a", "A"}, {base_ / "b", "B"}}, boxes_);
    counting = false;
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void TestOneListingPerAction::cleanup() {
    counting = false;
    window_.reset();
    fixture_.reset();
}

void TestOneListingPerAction::startUp() {
    QCOMPARE(text(readsBelow(base_)), QStringLiteral("a/work: 1"));
    QCOMPARE(child<QLineEdit>(*window_, "txtDirName").text(),
             vellicor::toDisplayString(base_ / "a" / "work"));
    QVERIFY(boxes_.asked.empty());
}

void TestOneListingPerAction::action_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<Reads>("reads");
    QTest::addColumn<QString>("shown");

    QTest::newRow("subdirectory") << "open sub" << Reads{{"a/work/sub", 1}} << "a/work/sub";
    QTest::newRow("ancestor") << "open a" << Reads{{"a", 1}} << "a";
    QTest::newRow("other drive") << "drive B" << Reads{{"b", 1}} << "b";
    QTest::newRow("drive back to its current directory")
        << "drive B, drive A" << Reads{{"b", 1}, {"a/work", 1}} << "a/work";
}

void TestOneListingPerAction::action() {
    QFETCH(QString, action);
    QFETCH(Reads, reads);
    QFETCH(QString, shown);

    auto& list = child<vellicor::DirectoryList>(*window_, "Directory");
    QAbstractItemModel& model = *list.model();
    const QAbstractItemModelTester tester(&model,
                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy shows(&model, &QAbstractItemModel::modelReset);
    startCounting();

    int actions = 0;
    for (const QString& step : action.split(QStringLiteral(", "))) {
        ++actions;
        if (step.startsWith(QLatin1String("open "))) {
            const QModelIndexList entries =
                model.match(model.index(0, 0), Qt::DisplayRole, step.mid(5), 1,
                            Qt::MatchExactly | Qt::MatchRecursive);
            QCOMPARE(entries.size(), 1);
            list.scrollTo(entries.first());
            QTest::mouseDClick(list.viewport(), Qt::LeftButton, {},
                               list.visualRect(entries.first()).center());
        } else {
            auto& drive = child<QComboBox>(*window_, "Drive");
            drive.setFocus();
            QTest::keyClick(&drive, step.endsWith(QLatin1Char('B')) ? Qt::Key_Down : Qt::Key_Up);
        }
    }
    counting = false;

    QCOMPARE(text(readsBelow(base_)), text(reads));
    QCOMPARE(shows.count(), actions);
    QCOMPARE(child<QLineEdit>(*window_, "txtDirName").text(),
             vellicor::toDisplayString(base_ / shown.toStdString()));
    QVERIFY(boxes_.asked.empty());
}

void TestOneListingPerAction::filterChoice_data() {
    QTest::addColumn<int>("filter");
    QTest::addColumn<Reads>("reads");
    QTest::addColumn<QStringList>("listed");

    // Every filter the user chooses, another or the one already chosen, reads the
    // directory once, so a file written there since shows.
    QTest::newRow("another filter")
        << 2 << Reads{{"a/work", 1}}
        << QStringList{QStringLiteral("Panel.CFG"), QStringLiteral("panel.cfg")};
    QTest::newRow("the filter already chosen")
        << 0 << Reads{{"a/work", 1}}
        << QStringList{QStringLiteral("Panel.CFG"), QStringLiteral("panel.cfg")};
}

void TestOneListingPerAction::filterChoice() {
    QFETCH(int, filter);
    QFETCH(Reads, reads);
    QFETCH(QStringList, listed);

    // Appears on the disk after the listing the window shows.
    QVERIFY(vellicor::test::writeFile(base_ / "a" / "work" / "Panel.CFG", "gauge00=d,\r\n"));
    auto& list = child<vellicor::DirectoryList>(*window_, "Directory");
    QSignalSpy shows(list.model(), &QAbstractItemModel::modelReset);
    auto& types = child<QComboBox>(*window_, "cboFileTypes");
    startCounting();
    // Through the drop-down, as a mouse user chooses.
    types.showPopup();
    QAbstractItemView* popup = types.view();
    QTRY_VERIFY(popup->isVisible());
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {},
                      popup->visualRect(types.model()->index(filter, 0)).center());
    QTRY_VERIFY(!popup->isVisible());
    counting = false;

    QCOMPARE(types.currentIndex(), filter);
    QCOMPARE(text(readsBelow(base_)), text(reads));
    // The file list's listing only: the directory list stays as it is.
    QCOMPARE(shows.count(), 0);
    QStringList shown;
    const QAbstractItemModel& files = *child<QAbstractItemView>(*window_, "File").model();
    for (int row = 0; row < files.rowCount(); ++row) {
        shown << files.index(row, 0).data().toString();
    }
    shown.sort();
    QCOMPARE(shown, listed);
    QVERIFY(boxes_.asked.empty());
}

QTEST_MAIN(TestOneListingPerAction)
#include "tst_one_listing_per_action.moc"
