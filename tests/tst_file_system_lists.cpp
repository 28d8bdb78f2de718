// The drive list's choice of drive and the directory list's look, on their own.
#include "files/directory_reader.h"
#include "form/list_rows.h"
#include "platform/drives.h"
#include "qt/lists/directory_list.h"
#include "qt/lists/file_list.h"
#include "qt/native_path.h"
#include "qt/qt_name_rules.h"

#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>

using vellicor::DirectoryList;
namespace fs = std::filesystem;

namespace {

// QIcon has no comparison of its own, so the icons are compared by the pixels they draw at one
// size.
bool sameIcon(const QIcon& a, const QIcon& b) {
    return a.pixmap(16).toImage() == b.pixmap(16).toImage();
}

// A decoration that draws nothing, of the size a folder would take.
bool isBlankOfFolderSize(const QIcon& icon, const QWidget& list) {
    // The side comes from the list's own style, so the check holds whichever style the test runs
    // under.
    const int side = list.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &list);
    const QImage drawn = icon.pixmap(side).toImage();
    // A pixmap can come out smaller than asked for, so the size is checked too: a blank of another
    // size would let the names move once the folders come.
    if (icon.isNull() || drawn.size() != QSize(side, side)) {
        return false;
    }
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (qAlpha(drawn.pixel(x, y)) != 0) {
                return false;
            }
        }
    }
    return true;
}

// Lists path once and shows it in the list as the main window's form does: its rows,
// with Qt's rules, kept in rows while the list shows them. When path cannot be
// listed, returns the reason and changes nothing.
std::error_code show(DirectoryList& list, const fs::path& path, vellicor::DirectoryRows& rows) {
    // Normalized first, so that a path such as Shown/beta/.. is listed and shown as Shown.
    const fs::path target = vellicor::normalizedPath(path);
    vellicor::DirectoryContents contents;
    // Leaves before rows or the list is touched; on an error both still hold the directory shown
    // before.
    if (const std::error_code error = vellicor::readDirectory(target, contents)) {
        return error;
    }
    // The list shows what lies in the caller's object, so rows must outlive its use by the list,
    // and showRows has to follow each new assignment.
    rows =
        vellicor::directoryRows(target, std::move(contents.directories), vellicor::QtNameRules());
    list.showRows(rows);
    return {};
}

// The directory the list shows.
fs::path shownPath(const DirectoryList& list) {
    // The list makes the directory shown its current entry, so the path is read from there, not
    // from a copy kept by the test.
    return DirectoryList::entryPath(list.currentIndex());
}

// Every entry of the model, depth first.
QModelIndexList allEntries(const QAbstractItemModel& model) {
    // Entries are taken from the front and their children added at the back, so each level is
    // complete before the next. The chain of ancestors therefore comes first and the
    // subdirectories last, which folderIconsAfterFirstPaint relies on to tell open folders from
    // closed ones.
    QModelIndexList entries;
    QModelIndexList pending{model.index(0, 0)};
    while (!pending.isEmpty()) {
        const QModelIndex entry = pending.takeFirst();
        entries << entry;
        for (int row = 0; row < model.rowCount(entry); ++row) {
            pending << model.index(row, 0, entry);
        }
    }
    return entries;
}

} // namespace

// The tests share no state: each makes its own list and rows, and those that read the disk make
// their own temporary directory.
class TestFileSystemLists : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void driveIndexOf_data();
    void driveIndexOf();
    void directoryLook();
    void folderIconsAfterFirstPaint();
    void folderIconsWhenNeverPainted();
    void directoryOrder_data();
    void directoryOrder();
    void directoryThatCannotBeListed_data();
    void directoryThatCannotBeListed();
    void fileListAfterALargeListing();
};

void TestFileSystemLists::driveIndexOf_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("drive");

    // Drives: 0 "/", 1 "/home", 2 "/home/ann/media", 3 "/mnt/a/".
    QTest::newRow("root") << "/" << 0;
    QTest::newRow("below root") << "/usr/share" << 0;
    QTest::newRow("a drive's root") << "/home" << 1;
    QTest::newRow("below a drive") << "/home/ann/docs" << 1;
    // The path lies below "/", "/home" and "/home/ann/media"; the longest of them, drive 2, is
    // chosen.
    QTest::newRow("the deepest drive wins") << "/home/ann/media/stick" << 2;
    // "/homes/x" starts with the letters of "/home" but its first name is homes, so only "/" holds
    // it.
    QTest::newRow("whole names only") << "/homes/x" << 0;
    QTest::newRow("trailing separators") << "/mnt/a/" << 3;
    // The dots are resolved before the drive is looked for: this is /mnt/a/c, still on drive 3,
    // while the next row becomes /mnt/b, which only "/" holds.
    QTest::newRow("dot-dot") << "/mnt/a/b/../c" << 3;
    QTest::newRow("dot-dot leaving the drive") << "/mnt/a/../b" << 0;
}

void TestFileSystemLists::driveIndexOf() {
    QFETCH(QString, path);
    QFETCH(int, drive);
    // The result is a position in this vector, so the numbers in the data rows depend on the order
    // here.
    const std::vector<vellicor::DriveEntry> drives = {{"/", "/"},
                                                      {"/home", "/home"},
                                                      {"/home/ann/media", "/home/ann/media"},
                                                      {"/mnt/a/", "/mnt/a"}};
    QCOMPARE(vellicor::driveIndexOf(drives, path.toStdString()), drive);
}

void TestFileSystemLists::directoryLook() {
    QTemporaryDir fixture;
    QVERIFY(fixture.isValid());
    // Normalized as show does it, so that the paths compared below are spelled alike.
    const fs::path root = vellicor::normalizedPath(fixture.path().toStdString());
    const fs::path shown = root / "Shown";
    // Of what is made in Shown, only Alpha, beta and gamma are expected in the list: the hidden
    // directory, the link that leads nowhere and the plain file are left out.
    fs::create_directories(shown / "beta" / "deeper");
    fs::create_directories(shown / "Alpha");
    fs::create_directories(shown / ".hidden");
    fs::create_directories(root / "elsewhere");
    fs::create_directory_symlink(root / "elsewhere", shown / "gamma");
    fs::create_directory_symlink(root / "missing", shown / "broken");
    std::ofstream(shown / "file.txt") << "not a directory";

    DirectoryList list(nullptr);
    vellicor::DirectoryRows rows;
    QSignalSpy changed(list.model(), &QAbstractItemModel::modelReset);
    QVERIFY(!show(list, shown / "beta" / "..", rows));
    // One reset for the whole new tree, ancestors and subdirectories together.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(shownPath(list), shown);
    list.resize(300, 400);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // The folders come only after the first paint, so this waits for them; the icon checks below
    // would otherwise meet the blanks.
    QTRY_VERIFY(sameIcon(list.model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>(),
                         list.style()->standardIcon(QStyle::SP_DirOpenIcon)));

    // The ancestors from the root down, one level deeper each, with open folders.
    const QIcon open = list.style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = list.style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QAbstractItemModel& model = *list.model();
    QCOMPARE(model.rowCount(), 1);
    QModelIndex item = model.index(0, 0);
    QCOMPARE(item.data().toString(), QStringLiteral("/"));
    // Walks from "/" down, checking each entry before stepping to its child. For /tmp/x/Shown the
    // loop checks "/", /tmp and /tmp/x and ends on Shown, which is checked after it.
    fs::path expected = "/";
    for (const fs::path& part : shown.relative_path()) {
        QVERIFY(sameIcon(item.data(Qt::DecorationRole).value<QIcon>(), open));
        QCOMPARE(DirectoryList::entryPath(item), expected);
        expected /= part;
        // Reaching the current entry too early gives an invalid index, so a chain that is too
        // short fails at the next check.
        item = item == list.currentIndex() ? QModelIndex()
                                           : model.index(model.rowCount(item) - 1, 0, item);
        QVERIFY(item.isValid());
        QCOMPARE(item.data().toString(), QString::fromStdString(part.string()));
    }
    QCOMPARE(item, list.currentIndex());
    QVERIFY(list.selectionModel()->isSelected(item));
    QVERIFY(sameIcon(item.data(Qt::DecorationRole).value<QIcon>(), open));

    // Its subdirectories, by name without regard to case, with closed folders.
    QStringList children;
    for (int i = 0; i < model.rowCount(item); ++i) {
        const QModelIndex child = model.index(i, 0, item);
        children << child.data().toString();
        QVERIFY(sameIcon(child.data(Qt::DecorationRole).value<QIcon>(), closed));
        // beta holds a directory of its own, yet has no rows: the tree stops at the subdirectories
        // of the directory shown.
        QCOMPARE(model.rowCount(child), 0);
    }
    QCOMPARE(children, (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"),
                                    QStringLiteral("gamma")}));
    // A linked directory keeps its path within Shown and is not replaced by the directory it leads
    // to.
    QCOMPARE(DirectoryList::entryPath(model.index(2, 0, item)), shown / "gamma");
}

// The folders come after the first paint; until then each entry holds a blank of a
// folder's size, so no name moves when they come.
void TestFileSystemLists::folderIconsAfterFirstPaint() {
    QTemporaryDir fixture;
    QVERIFY(fixture.isValid());
    const fs::path shown = vellicor::normalizedPath(fixture.path().toStdString());
    fs::create_directories(shown / "sub one");
    fs::create_directories(shown / "sub two");

    DirectoryList list(nullptr);
    vellicor::DirectoryRows rows;
    QVERIFY(!show(list, shown, rows));
    list.resize(300, 400);
    // These are plain indexes, good only until the model is reset. Nothing below lists again, so
    // the same entries can be compared before and after the folders come.
    const QModelIndexList entries = allEntries(*list.model());
    // Going through a path yields its root and each name: /tmp/x gives "/", tmp and x, so three
    // entries, and the two subdirectories make five.
    QCOMPARE(entries.size(), static_cast<int>(std::distance(shown.begin(), shown.end())) + 2);
    QList<QRect> placesBefore;
    for (const QModelIndex& entry : entries) {
        QVERIFY(isBlankOfFolderSize(entry.data(Qt::DecorationRole).value<QIcon>(), list));
    }

    // Set up before the list is shown, since the first paint is what brings the folders and their
    // signals.
    QSignalSpy changed(list.model(), &QAbstractItemModel::dataChanged);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // Read once the window is exposed, so that both sets of places belong to the same size of the
    // list.
    for (const QModelIndex& entry : entries) {
        placesBefore << list.visualRect(entry);
    }
    QTRY_VERIFY(!changed.isEmpty());
    const QIcon open = list.style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = list.style()->standardIcon(QStyle::SP_DirClosedIcon);
    // All but the last two entries lead down to the directory shown, itself included, and have
    // open folders. Of five entries, 0 to 2 are open and 3 and 4 closed.
    const int ancestors = static_cast<int>(entries.size()) - 2;
    for (int i = 0; i < entries.size(); ++i) {
        const auto icon = entries[i].data(Qt::DecorationRole).value<QIcon>();
        QVERIFY2(sameIcon(icon, i < ancestors ? open : closed), qPrintable(QString::number(i)));
        QCOMPARE(list.visualRect(entries[i]), placesBefore[i]);
    }
    // Every entry was told, each level apart: the view repaints them all.
    QList<QModelIndex> told;
    // The signal's arguments are the first index, the last index and the roles. Both indexes must
    // have the same parent, so one signal cannot span levels. The role must be named: an empty
    // list, which Qt takes to mean all roles, fails here.
    for (const QList<QVariant>& signal : changed) {
        const auto first = signal[0].value<QModelIndex>();
        const auto last = signal[1].value<QModelIndex>();
        QCOMPARE(first.parent(), last.parent());
        QVERIFY(signal[2].value<QList<int>>().contains(Qt::DecorationRole));
        for (int row = first.row(); row <= last.row(); ++row) {
            told << first.siblingAtRow(row);
        }
    }
    for (const QModelIndex& entry : entries) {
        QVERIFY(told.contains(entry));
    }
}

// A list that is not painted yet (hidden, or in a window started minimized) keeps
// its blanks, with no timer, and gets its folders at its first paint.
void TestFileSystemLists::folderIconsWhenNeverPainted() {
    QTemporaryDir fixture;
    QVERIFY(fixture.isValid());
    DirectoryList list(nullptr);
    vellicor::DirectoryRows rows;
    QVERIFY(!show(list, fixture.path().toStdString(), rows));
    const QModelIndex root = list.model()->index(0, 0);
    QVERIFY(isBlankOfFolderSize(root.data(Qt::DecorationRole).value<QIcon>(), list));
    // Runs the event loop for a while, so that a timer which brought the folders without a paint
    // would have the time to do so.
    QTest::qWait(600);
    QVERIFY(isBlankOfFolderSize(root.data(Qt::DecorationRole).value<QIcon>(), list));
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // The same index is still good, since the folders come without a reset. The root is an
    // ancestor, so its folder is an open one.
    QTRY_VERIFY(sameIcon(root.data(Qt::DecorationRole).value<QIcon>(),
                         list.style()->standardIcon(QStyle::SP_DirOpenIcon)));
}

void TestFileSystemLists::directoryOrder_data() {
    QTest::addColumn<QStringList>("names");

    QTest::newRow("letters, digits, signs") << QStringList{
        QStringLiteral("b2"), QStringLiteral("B10"), QStringLiteral("a"),   QStringLiteral("Zed"),
        QStringLiteral("_x"), QStringLiteral("aa"),  QStringLiteral("[1]"), QStringLiteral("~")};
    // Letters are compared by their folded code points, not by a language's rules: eclair, ezb and
    // zebra come first, then Æon (æ is U+00E6), then éa and École (é is U+00E9).
    QTest::newRow("accents") << QStringList{
        QStringLiteral("\u00C9cole"), QStringLiteral("eclair"), QStringLiteral("\u00E9a"),
        QStringLiteral("ezb"),        QStringLiteral("zebra"),  QStringLiteral("\u00C6on")};
    // Capital, small and final sigma all fold to σ, so the second letter decides: ςb, σα, Σοφ. The
    // Cyrillic names follow, жа before Жук.
    QTest::newRow("Greek and Cyrillic")
        << QStringList{QStringLiteral("\u03A3\u03BF\u03C6"), QStringLiteral("\u03C3\u03B1"),
                       QStringLiteral("\u03C2b"), QStringLiteral("\u0416\u0443\u043A"),
                       QStringLiteral("\u0436\u0430")};
    // These letters take two UTF-16 units each and still have case: U+10400 folds to U+10428, so
    // the first two names differ only in x and a, and the one with a comes first.
    QTest::newRow("beyond the BMP") << QStringList{
        QStringLiteral("\U00010400x"), QStringLiteral("\U00010428a"), QStringLiteral("a"),
        QStringLiteral("\uFFFD"),      QStringLiteral("\U0001E900"),  QStringLiteral("\U0001E923")};
    // data and Data are equal when folded, so the plain comparison decides and D comes before d.
    // DATA2 is longer and follows both.
    QTest::newRow("same but for case")
        << QStringList{QStringLiteral("data"), QStringLiteral("Data"), QStringLiteral("DATA2")};
}

// Ordered as QString's comparison without regard to case orders them.
void TestFileSystemLists::directoryOrder() {
    QFETCH(QStringList, names);
    QTemporaryDir fixture;
    const fs::path root = vellicor::normalizedPath(fixture.path().toStdString());
    for (const QString& name : names) {
        // create_directory returns false when the name is already there, so a file system that
        // takes data and Data for one name fails here, not in the comparison of orders.
        QVERIFY(fs::create_directory(root / name.toStdString()));
    }
    // The names are sorted in place and become the expected order. The second comparison settles
    // names equal but for case, which would otherwise have no fixed order.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });

    DirectoryList list(nullptr);
    vellicor::DirectoryRows rows;
    QVERIFY(!show(list, root, rows));
    QStringList listed;
    for (int row = 0; row < list.model()->rowCount(list.currentIndex()); ++row) {
        listed << list.model()->index(row, 0, list.currentIndex()).data().toString();
    }
    QCOMPARE(listed, names);
}

void TestFileSystemLists::directoryThatCannotBeListed_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");

    // The codes travel as int because the column is one, and are turned back into std::errc for
    // the comparison.
    QTest::newRow("missing") << "missing" << int(std::errc::no_such_file_or_directory);
    QTest::newRow("a file") << "file.txt" << int(std::errc::not_a_directory);
}

void TestFileSystemLists::directoryThatCannotBeListed() {
    QFETCH(QString, name);
    QFETCH(int, error);
    QTemporaryDir fixture;
    const fs::path root = vellicor::normalizedPath(fixture.path().toStdString());
    std::ofstream(root / "file.txt") << "not a directory";
    DirectoryList list(nullptr);
    vellicor::DirectoryRows rows;
    // A directory is shown first, so that there is something the failed listing could have
    // disturbed.
    QVERIFY(!show(list, root, rows));
    const int entries = list.model()->rowCount(list.currentIndex());
    // Set up after the first listing, so its reset is not counted and the count must stay at 0.
    QSignalSpy changed(list.model(), &QAbstractItemModel::modelReset);

    const std::error_code result = show(list, root / name.toStdString(), rows);
    // Error codes are equal only if the category matches as well as the number, so the error must
    // come in the generic category.
    QCOMPARE(result, std::make_error_code(static_cast<std::errc>(error)));
    QCOMPARE(shownPath(list), root);
    QCOMPARE(list.model()->rowCount(list.currentIndex()), entries);
    QCOMPARE(changed.count(), 0);
}

// A small listing after a large one lays the file list out anew (which frees what
// the large one's layout took): it keeps every setting of the list and shows the new
// rows where a list shows them.
void TestFileSystemLists::fileListAfterALargeListing() {
    const vellicor::QtNameRules rules;
    vellicor::NameList large;
    for (int file = 0; file < 20000; ++file) {
        large.add(fs::path("file" + std::to_string(file)).native());
    }
    vellicor::NameList small;
    for (const char* name : {"c.cfg", "a.cfg", "b.cfg"}) {
        small.add(fs::path(name).native());
    }
    vellicor::FileList list(nullptr);
    // Gathers the settings as numbers, so that one comparison covers them all and a further
    // setting needs only one more entry here.
    const auto settings = [&list] {
        return QList<int>{list.viewMode(),          list.flow(),
                          list.isWrapping(),        list.movement(),
                          list.resizeMode(),        list.layoutMode(),
                          list.spacing(),           list.dragEnabled(),
                          list.uniformItemSizes(),  list.selectionMode(),
                          list.gridSize().isValid()};
    };
    // Taken before any row is shown, so that it holds what the list was constructed with.
    const QList<int> before = settings();
    list.resize(200, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // Nothing here asks for a file's name, only for texts and places, so an empty path will do.
    const auto noNames = [](std::size_t) {
        return fs::path();
    };
    vellicor::FileRows rows = vellicor::fileRows(large, "*.*", rules);
    list.showRows(rows, noNames);
    // Waits until the last of the 20000 rows has a place, so that the large listing is laid out
    // before the small one replaces it.
    QTRY_VERIFY(list.visualRect(list.model()->index(19999, 0)).isValid());
    // The same object is filled anew, so the list must be given it again before it is used
    // further.
    rows = vellicor::fileRows(small, "*.*", rules);
    list.showRows(rows, noNames);
    QCOMPARE(settings(), before);
    QCOMPARE(list.model()->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        const QModelIndex entry = list.model()->index(row, 0);
        QTRY_VERIFY(list.visualRect(entry).isValid());
        QCOMPARE(list.indexAt(list.visualRect(entry).center()), entry);
        // The rows follow each other from the top without gaps, and the list is not left scrolled:
        // with rows 17 high, the tops are 0, 17 and 34.
        QCOMPARE(list.visualRect(entry).top(), row * list.visualRect(entry).height());
    }
    QCOMPARE(list.model()->index(0, 0).data().toString(), QStringLiteral("a.cfg"));
}

// The lists are widgets, so this test needs a full QApplication.
QTEST_MAIN(TestFileSystemLists)
#include "tst_file_system_lists.moc"
