// The directory list's model, put through QAbstractItemModelTester while it goes
// from one listing to the next; the tester checks each index, parent and row count
// and every signal the model sends on the way.
#include "form/list_rows.h"
#include "qt/lists/directory_model.h"
#include "qt/native_path.h"
#include "qt/qt_name_rules.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <deque>
#include <filesystem>
#include <utility>
#include <vector>

using vellicor::DirectoryModel;
namespace fs = std::filesystem;

namespace {

// One state for the model to show: a directory and the names below it, in the order they were
// found rather than the order shown.
struct Listing {
    fs::path directory;
    std::vector<fs::path> subdirectories;
};

// The entries' texts, one level per step, the shown directory's children in braces:
// "/ > home > ann > {A, b}".
QString outline(const DirectoryModel& model) {
    // Starts at the top entry and follows the first child of each entry down to shownIndex(),
    // whose children are then listed in braces.
    QStringList levels;
    QModelIndex entry = model.index(0, 0, QModelIndex());
    while (entry.isValid()) {
        levels << entry.data().toString();
        if (entry == model.shownIndex()) {
            QStringList names;
            for (int row = 0; row < model.rowCount(entry); ++row) {
                names << model.index(row, 0, entry).data().toString();
            }
            levels << u'{' + names.join(QStringLiteral(", ")) + u'}';
            break;
        }
        // Above the shown directory each entry must have exactly one child. Another count is
        // written into the text, so the comparison fails with the reason in it and the loop ends.
        if (model.rowCount(entry) != 1) {
            levels << QStringLiteral("(an ancestor with %1 children)").arg(model.rowCount(entry));
            break;
        }
        entry = model.index(0, 0, entry);
    }
    return levels.join(QStringLiteral(" > "));
}

} // namespace

Q_DECLARE_METATYPE(std::vector<Listing>)

class TestDirectoryModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void directoryModel_data();
    void directoryModel();
    void entries_data();
    void entries();
};

void TestDirectoryModel::directoryModel_data() {
    QTest::addColumn<std::vector<Listing>>("listings");
    QTest::addColumn<QString>("shown");

    // The names go in as b, A, c and must come out as A, b, c: sorted, with case set aside.
    QTest::newRow("one listing") << std::vector<Listing>{{"/home/ann", {"b", "A", "c"}}}
                                 << u"/ > home > ann > {A, b, c}"_qs;
    QTest::newRow("the root alone") << std::vector<Listing>{{"/", {}}} << u"/ > {}"_qs;
    // The chain of entries goes from four (/, usr, share, doc) to one and then to five, so the
    // model has to both drop and add ancestors between listings.
    QTest::newRow("deeper, then up to the root, then a leaf")
        << std::vector<Listing>{{"/usr/share/doc", {"x", "y"}},
                                {"/", {"usr", "home"}},
                                {"/usr/share/doc/x", {}}}
        << u"/ > usr > share > doc > x > {}"_qs;
    // The directory stays the same, so only the children change, from many to none.
    QTest::newRow("many subdirectories, then none")
        << std::vector<Listing>{{"/data", std::vector<fs::path>(500, "same")}, {"/data", {}}}
        << u"/ > data > {}"_qs;
}

void TestDirectoryModel::directoryModel() {
    QFETCH(std::vector<Listing>, listings);
    QFETCH(QString, shown);

    DirectoryModel model(nullptr);
    // Declared after the model, so it stops watching before the model is destroyed. In QtTest mode
    // it reports a broken rule as a failure of the running test.
    const QAbstractItemModelTester tester(&model,
                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(QModelIndex()), 0);
    // The rows as the main window's form makes them, with Qt's rules; the model shows
    // them from where they are, so each listing's stay.
    const vellicor::QtNameRules rules;
    // A deque keeps its elements in place when emplace_back adds another; a vector could move the
    // rows that the model still refers to.
    std::deque<vellicor::DirectoryRows> shownRows;
    for (const Listing& listing : listings) {
        vellicor::NameList subdirectories;
        for (const fs::path& name : listing.subdirectories) {
            subdirectories.add(name.native());
        }
        const vellicor::DirectoryRows& rows = shownRows.emplace_back(
            vellicor::directoryRows(listing.directory, std::move(subdirectories), rules));
        model.show(rows);
        // A failure reported by the tester does not return from this function, so it is looked up
        // after each change; otherwise the loop would go on with a model already known to be
        // broken.
        QVERIFY(!QTest::currentTestFailed());
        // Every entry answers for its path.
        const QModelIndex last = model.shownIndex();
        // Compared as native bytes turned back into a path, not as display text, so the check
        // covers the exact path.
        QCOMPARE(vellicor::fromNativeBytes(last.data(DirectoryModel::pathRole).toByteArray()),
                 listing.directory);
        for (int row = 0; row < model.rowCount(last); ++row) {
            const fs::path path = vellicor::fromNativeBytes(
                model.index(row, 0, last).data(DirectoryModel::pathRole).toByteArray());
            QCOMPARE(path.parent_path(), listing.directory);
        }
    }
    QCOMPARE(outline(model), shown);
}

void TestDirectoryModel::entries_data() {
    QTest::addColumn<QString>("directory");
    // The depth counts the names below the root: /usr/share/doc has 3, which makes 4 ancestor
    // entries with the root itself.
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("subdirectories");

    QTest::newRow("the root alone") << "/" << 0 << 0;
    QTest::newRow("the root's subdirectories") << "/" << 0 << 3;
    QTest::newRow("deep, none below") << "/usr/share/doc" << 3 << 0;
    // More rows than 16 bits can count (65,536), to show that neither ids nor rows are cut short.
    QTest::newRow("deep, many below") << "/usr/share/doc" << 3 << 70000;
}

// Every entry as the tree view asks for it, row by row under each parent: its place,
// its id, its parent, whether it may have children, and nothing past each end.
void TestDirectoryModel::entries() {
    QFETCH(QString, directory);
    QFETCH(int, depth);
    QFETCH(int, subdirectories);

    vellicor::NameList names;
    for (int row = 0; row < subdirectories; ++row) {
        names.add(QStringLiteral("sub%1").arg(row, 6, 10, QLatin1Char('0')).toStdString());
    }
    // Declared before the model and so destroyed after it, because the model shows the rows from
    // where they are.
    const vellicor::DirectoryRows rows =
        vellicor::directoryRows(directory.toStdString(), std::move(names), vellicor::QtNameRules());
    DirectoryModel model(nullptr);
    // Nothing shown yet: no entry at all.
    QCOMPARE(model.rowCount(QModelIndex()), 0);
    QVERIFY(!model.index(0, 0, QModelIndex()).isValid());
    QVERIFY(!model.entryIndex(0).isValid());
    model.show(rows);
    const auto ancestors = static_cast<int>(model.ancestorCount());
    QCOMPARE(ancestors, depth + 1);

    const Qt::ItemFlags open = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    QModelIndex parent;
    // Ids run from the top down: the ancestors take 0 to ancestors - 1 and the subdirectories
    // follow. For /usr/share/doc the chain has ids 0 to 3 and the first subdirectory has id 4.
    // Each pass makes the entry just checked the parent of the next, beginning with the invalid
    // index above the root.
    for (int id = 0; id < ancestors; ++id) {
        QCOMPARE(model.rowCount(parent), 1);
        // The first pass has the invalid index as parent, for which the answer is left open; an
        // ancestor must say that it has children.
        QVERIFY(model.hasChildren(parent) || !parent.isValid());
        QVERIFY(!model.index(1, 0, parent).isValid());
        QVERIFY(!model.index(0, 1, parent).isValid());
        QVERIFY(!model.index(-1, 0, parent).isValid());
        const QModelIndex entry = model.index(0, 0, parent);
        QCOMPARE(entry.row(), 0);
        QCOMPARE(entry.column(), 0);
        QCOMPARE(entry.internalId(), quintptr(id));
        QCOMPARE(entry.model(), &model);
        QCOMPARE(model.parent(entry), parent);
        QCOMPARE(model.flags(entry), open);
        QCOMPARE(model.entryIndex(static_cast<std::size_t>(id)), entry);
        parent = entry;
    }
    QCOMPARE(parent, model.shownIndex());
    QCOMPARE(model.rowCount(parent), subdirectories);
    // The shown directory is the one ancestor entry that may be without children.
    QCOMPARE(model.hasChildren(parent), subdirectories > 0);
    for (int row = 0; row < subdirectories; ++row) {
        const QModelIndex entry = model.index(row, 0, parent);
        QCOMPARE(entry.row(), row);
        QCOMPARE(entry.column(), 0);
        QCOMPARE(entry.internalId(), quintptr(ancestors + row));
        QCOMPARE(entry.model(), &model);
        QCOMPARE(model.parent(entry), parent);
        // Subdirectories carry ItemNeverHasChildren, so that a view need not ask about children
        // that are never listed here.
        QCOMPARE(model.flags(entry), open | Qt::ItemNeverHasChildren);
        QCOMPARE(model.rowCount(entry), 0);
        QVERIFY(!model.hasChildren(entry));
        QVERIFY(!model.index(0, 0, entry).isValid());
        QCOMPARE(model.entryIndex(static_cast<std::size_t>(ancestors + row)), entry);
    }
    QVERIFY(!model.index(subdirectories, 0, parent).isValid());
    QVERIFY(!model.index(0, 1, parent).isValid());
    QVERIFY(!model.index(-1, 0, parent).isValid());
    // The id just past the last subdirectory must give no entry; with no subdirectories that is
    // the id after the shown directory.
    QVERIFY(!model.entryIndex(static_cast<std::size_t>(ancestors + subdirectories)).isValid());
    QCOMPARE(model.flags(QModelIndex()), Qt::NoItemFlags);
    QVERIFY(!model.parent(model.index(0, 0, QModelIndex())).isValid());
}

QTEST_GUILESS_MAIN(TestDirectoryModel)
#include "tst_directory_model.moc"
