// The file list's model: which of a listing's files it shows, in which order, and
// under which names.
#include "form/list_rows.h"
#include "qt/lists/file_model.h"
#include "qt/native_path.h"
#include "qt/qt_name_rules.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

using vellicor::FileModel;

namespace {

// "a|b|c": the names a, b and c; "" none.
QStringList names(const char* joined) {
    // Splitting "" would otherwise give one empty name, so a row expecting no files would wait for
    // a row with an empty text.
    return QString::fromUtf8(joined).split(u'|', Qt::SkipEmptyParts);
}

// Keeps the order given, so the unsorted listings of the tests reach the form unsorted and the
// order shown is the form's doing.
vellicor::NameList paths(const QStringList& names) {
    vellicor::NameList files;
    for (const QString& name : names) {
        files.add(fs::path(name.toStdString()).native());
    }
    return files;
}

// The model filled as the main window fills it: the rows the form makes of the files
// and the pattern with Qt's rules. They stay here while the model shows them.
class FilledModel {
public:
    // The model is only borrowed: each test declares it before this object, so it outlives the
    // reference.
    explicit FilledModel(FileModel& model)
        : model_(model) {}
    // The files are stored first because the rows are made from them. For c.cfg, a.cfg and b.cfg
    // under "*.*", row 0 shows a.cfg, so rows_.file(0) is 1 and the name is files_[1].
    void show(const vellicor::NameList& files, const QString& pattern) {
        files_ = files;
        rows_ = vellicor::fileRows(files_, pattern.toStdString(), rules_);
        // The callback holds this and reads files_ and rows_ when it is called, so this object
        // must stay where it is while the model may ask for names.
        model_.showRows(rows_,
                        [this](std::size_t row) { return fs::path(files_[rows_.file(row)]); });
    }

private:
    FileModel& model_;
    const vellicor::QtNameRules rules_;
    vellicor::NameList files_;
    vellicor::FileRows rows_;
};

// Reads the texts through the indexes and the display role, as a view does, so a wrong index shows
// up here as well as a wrong text.
QStringList shown(const FileModel& model) {
    QStringList texts;
    for (int row = 0; row < model.rowCount({}); ++row) {
        texts << model.index(row, 0).data().toString();
    }
    return texts;
}

} // namespace

class TestFileModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shows_data();
    void shows();
    void namesAsTheSystemSpellsThem();
    void followsEveryChange();
    void indexesOnlyItsRows_data();
    void indexesOnlyItsRows();
};

void TestFileModel::shows_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("expected");

    // Upper and lower case are mixed, one name differs from another only in case, and README has
    // no dot, so matching and ordering are both put to the test.
    const QStringList aircraft =
        names("sound.wav|Panel.cfg|b.cfg|PANEL.CFG|A.CFG|panel.cfg.bak|README");
    // Case does not count in matching, but the whole name must match: panel.cfg.bak stays out. Of
    // two names equal but for case, the one in capitals comes first.
    QTest::newRow("panel files") << aircraft << QStringLiteral("PANEL.CFG")
                                 << names("PANEL.CFG|Panel.cfg");
    QTest::newRow("configuration files")
        << aircraft << QStringLiteral("*.CFG") << names("A.CFG|b.cfg|PANEL.CFG|Panel.cfg");
    // "*.*" takes README too, though it has no dot.
    QTest::newRow("all files")
        << aircraft << QStringLiteral("*.*")
        << names("A.CFG|b.cfg|PANEL.CFG|Panel.cfg|panel.cfg.bak|README|sound.wav");
    // An empty pattern matches nothing, unlike "*.*".
    QTest::newRow("no pattern") << aircraft << QString() << names("");
    QTest::newRow("nothing listed") << names("") << QStringLiteral("*.*") << names("");
    QTest::newRow("nothing matches") << aircraft << QStringLiteral("*.bmp") << names("");
    QTest::newRow("one file") << names("panel.cfg") << QStringLiteral("PANEL.CFG")
                              << names("panel.cfg");
    // Folded, the first letters are z (U+007A), ä (U+00E4) and ö (U+00F6), hence zulu before
    // Ärger. Ölflug and öko then tie on ö, and k comes before l.
    QTest::newRow("letters beyond ASCII, folded")
        << names("Ölflug.cfg|zulu.cfg|öko.cfg|Ärger.cfg") << QStringLiteral("*.cfg")
        << names("zulu.cfg|Ärger.cfg|öko.cfg|Ölflug.cfg");
}

void TestFileModel::shows() {
    QFETCH(QStringList, files);
    QFETCH(QString, pattern);
    QFETCH(QStringList, expected);

    FileModel model(nullptr);
    FilledModel filled(model);
    filled.show(paths(files), pattern);
    QCOMPARE(shown(model), expected);
    // The text and the name reach the model by different ways, the rows and the callback, so both
    // are checked against the same row.
    for (int row = 0; row < model.rowCount({}); ++row) {
        QCOMPARE(vellicor::toDisplayString(model.name(row)), expected.at(row));
    }
    // One past the last row and -1 must both give an empty path. With no rows, row 0 is already
    // past the end.
    QCOMPARE(model.name(model.rowCount({})), fs::path());
    QCOMPARE(model.name(-1), fs::path());
}

void TestFileModel::namesAsTheSystemSpellsThem() {
    // Bytes that are not UTF-8 are shown as the rest of the program shows them, and
    // the name given back is the bytes themselves, so the file still opens.
    const std::vector<fs::path> files{
        "caf\xe9.cfg", "truncated\xc3.cfg",         "\xff\xfe.cfg",
        "plain.cfg",   "ends in half a letter\xc3", std::string("\xa9") + "after"};
    FileModel model(nullptr);
    vellicor::NameList listed;
    for (const fs::path& file : files) {
        listed.add(file.native());
    }
    FilledModel filled(model);
    filled.show(listed, QStringLiteral("*.*"));
    QCOMPARE(model.rowCount({}), static_cast<int>(files.size()));
    std::vector<fs::path> names;
    for (int row = 0; row < model.rowCount({}); ++row) {
        const fs::path name = model.name(row);
        QCOMPARE(model.index(row, 0).data().toString(), vellicor::toDisplayString(name));
        names.push_back(name);
    }
    // Both sides are sorted because this test is about the bytes of the names; the order in which
    // such names are shown is not fixed here.
    std::sort(names.begin(), names.end());
    std::vector<fs::path> expected = files;
    std::sort(expected.begin(), expected.end());
    QCOMPARE(names, expected);
}

void TestFileModel::followsEveryChange() {
    FileModel model(nullptr);
    // The tester checks the model's own consistency at each signal it sends and reports a breach
    // as a failure of this test.
    const QAbstractItemModelTester tester(&model,
                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // Each change of the listing or the pattern, as the form shows it.
    FilledModel filled(model);
    filled.show(paths(names("b.cfg|panel.cfg|a.txt")), QString());
    QCOMPARE(model.rowCount({}), 0);
    filled.show(paths(names("b.cfg|panel.cfg|a.txt")), QStringLiteral("*.cfg"));
    QCOMPARE(shown(model), names("b.cfg|panel.cfg"));
    filled.show(paths(names("c.cfg")), QStringLiteral("*.cfg"));
    QCOMPARE(shown(model), names("c.cfg"));
    filled.show(paths(names("c.cfg")), QStringLiteral("*.*"));
    filled.show({}, QStringLiteral("*.*"));
    QCOMPARE(model.rowCount({}), 0);
    // One reset for each of the five calls of show, also for the first, which leaves the model
    // empty, and for the fourth, which shows c.cfg as before.
    QCOMPARE(resets.count(), 5);
    QCOMPARE(model.index(0, 0).data(), QVariant());
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);
}

// An empty text means that no valid index is expected. This works because each row shown has a
// name.
void TestFileModel::indexesOnlyItsRows_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("underARow");
    QTest::addColumn<QString>("text");
    QTest::newRow("the first row") << 0 << 0 << false << QStringLiteral("a.cfg");
    // The three files are listed as c, a, b and shown sorted, so c.cfg is row 2 and row 3 is the
    // first past the end.
    QTest::newRow("the last row") << 2 << 0 << false << QStringLiteral("c.cfg");
    QTest::newRow("past the last row") << 3 << 0 << false << QString();
    QTest::newRow("before the first row") << -1 << 0 << false << QString();
    QTest::newRow("a second column") << 0 << 1 << false << QString();
    QTest::newRow("a negative column") << 0 << -1 << false << QString();
    QTest::newRow("under a row") << 0 << 0 << true << QString();
}

// An index for each row shown and for nothing else; a row's index stands for its row.
void TestFileModel::indexesOnlyItsRows() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, underARow);
    QFETCH(QString, text);
    FileModel model(nullptr);
    FilledModel filled(model);
    filled.show(paths(names("c.cfg|a.cfg|b.cfg")), QStringLiteral("*.*"));
    // The rows form a flat list: with a valid parent, even row 0 and column 0 must give no index.
    const QModelIndex index =
        model.index(row, column, underARow ? model.index(0, 0) : QModelIndex());
    QCOMPARE(index.isValid(), !text.isEmpty());
    if (index.isValid()) {
        QCOMPARE(index.row(), row);
        QCOMPARE(index.column(), column);
        QCOMPARE(index.model(), &model);
        QCOMPARE(index.parent(), QModelIndex());
        QCOMPARE(index.data().toString(), text);
    }
}

// The model needs no widgets, so the test runs with a QCoreApplication and without a display.
QTEST_GUILESS_MAIN(TestFileModel)
#include "tst_file_model.moc"
