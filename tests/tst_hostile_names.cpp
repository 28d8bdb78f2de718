// Names from outside that look like markup, hold controls or reorder text: each is
// shown as plain text, its controls visible, isolated inside the program's own
// words, in the lists, the path box and every real message box that can show it.
#include "platform/drives.h"
#include "qt/lists/directory_list.h"
#include "qt/lists/file_list.h"
#include "qt/main_window.h"
#include "qt/message_boxes.h"
#include "qt/native_path.h"
#include "qt/shown_text.h"
#include "support/fixture_files.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// A box as the user saw it: its text, and whether that text was taken as plain text.
struct SeenBox {
    // Stays empty when the box holds no label by the name looked up, so a box built in another way
    // fails the text comparison.
    QString text;
    // True only when the label was found, its format is exactly Qt::PlainText and neither the
    // mouse nor the keyboard can follow a link in it.
    bool isPlainText = false;
};

// Answers the real modal boxes as they open, with their default button, and records
// what each label showed.
class BoxAnswerer : public QObject {
public:
    // A modal box runs its own event loop inside the call that opened it, so the test stands still
    // at its key click. This timer fires in that inner loop and closes the box, which lets the
    // click return. It keeps repeating because one search can open two boxes, one after the other.
    BoxAnswerer() {
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) {
                return;
            }
            // Qt gives the text label of a QMessageBox this object name. The label itself is read,
            // not the box's properties, since its format and flags decide how the text is drawn.
            const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            seen.push_back(
                {label != nullptr ? label->text() : QString(),
                 label != nullptr && label->textFormat() == Qt::PlainText &&
                     (label->textInteractionFlags() &
                      (Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard)) == 0});
            // Clicked after the record is made, since the click closes the box. Taking the default
            // lets a question lead on to whatever follows it.
            box->defaultButton()->click();
        });
        timer_.start(20);
    }

    // In the order the boxes opened, so back() is the last one shown.
    std::vector<SeenBox> seen;

private:
    QTimer timer_;
};

// Reads up to the terminating zero unit. A character beyond 16 bits is a surrogate pair in the
// literal and arrives as two units of the QString.
QString unicode(const char16_t* text) {
    return QString::fromUtf16(text);
}

} // namespace

// Qt Test runs init() and cleanup() around each data row, so each name gets a fresh directory and
// a fresh window. A test puts its entry on the disk first, then calls open() and works the lists
// as a user would. The three data functions share hostileNames(), so a row added there is tried as
// bare text, as a file and as a directory.
class TestHostileNames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void shownName_data();
    void shownName();
    void inFileBox_data();
    void inFileBox();
    void inDirectoryBoxAndPathBox_data();
    void inDirectoryBoxAndPathBox();

private:
    static void hostileNames();
    void open();
    vellicor::DirectoryList& directoryList();

    std::unique_ptr<QTemporaryDir> fixture_;
    fs::path working_;
    // Real boxes rather than scripted ones, because the label inside them is what is checked.
    // Declared before window_, so it is destroyed after the window that was given it.
    vellicor::WidgetMessageBoxes boxes_;
    std::unique_ptr<vellicor::MainMenu> window_;
};

void TestHostileNames::init() {
    fixture_ = std::make_unique<QTemporaryDir>();
    QVERIFY(fixture_->isValid());
    // A subdirectory with the fixed name "work" is used rather than the temporary directory
    // itself, whose name is random: the directory test finds its way back by that name.
    working_ = vellicor::normalizedPath(
        vellicor::fromNativeBytes(QFile::encodeName(fixture_->path())) / "work");
    fs::create_directory(working_);
}

// The window goes first, while its directory is still there; then QTemporaryDir deletes the tree.
void TestHostileNames::cleanup() {
    window_.reset();
    fixture_.reset();
}

void TestHostileNames::open() {
    window_ = std::make_unique<vellicor::MainMenu>(
        working_, std::vector<vellicor::DriveEntry>{{working_.root_path(), "/"}}, boxes_);
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

// Needs open() to have run, since the list is looked up in window_ and dereferenced at once.
vellicor::DirectoryList& TestHostileNames::directoryList() {
    return *window_->findChild<vellicor::DirectoryList*>(QStringLiteral("Directory"));
}

// The names, as UTF-16, and how the program shows each.
void TestHostileNames::hostileNames() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");

    // A file name cannot hold a slash; the link needs none to be live.
    const QString link = QStringLiteral("<a href=\"file:passwd\">panel.cfg<b>");
    // Markup is expected unchanged: the name keeps its characters and it is the plain text format
    // that stops them from working. Only the control rows below expect a different text, the code
    // point in hexadecimal between U+27E8 and U+27E9.
    QTest::newRow("a link") << link << link;
    QTest::newRow("bold") << QStringLiteral("<b>bold.cfg") << QStringLiteral("<b>bold.cfg");
    QTest::newRow("a picture") << QStringLiteral("<img src=x>.cfg")
                               << QStringLiteral("<img src=x>.cfg");
    QTest::newRow("an entity") << QStringLiteral("&lt;b&gt;.cfg")
                               << QStringLiteral("&lt;b&gt;.cfg");
    QTest::newRow("a newline") << QStringLiteral("two\nlines.cfg")
                               << unicode(u"two\u27E8U+000A\u27E9lines.cfg");
    QTest::newRow("a tab") << QStringLiteral("a\tb.cfg") << unicode(u"a\u27E8U+0009\u27E9b.cfg");
    QTest::newRow("an escape sequence")
        << QStringLiteral("\x1B[31mred.cfg") << unicode(u"\u27E8U+001B\u27E9[31mred.cfg");
    // Drawn with the override in force, the rest of this name would read "panel.cfg".
    QTest::newRow("right-to-left override")
        << unicode(u"\u202Egfc.lenap") << unicode(u"\u27E8U+202E\u27E9gfc.lenap");
    // U+2069 closes an isolate. Left as it is, it would end the one isolatedName() puts around the
    // name, and the rest of the name could reorder the words of the message.
    QTest::newRow("an isolate of its own")
        << unicode(u"a\u2069b\u2066.cfg") << unicode(u"a\u27E8U+2069\u27E9b\u27E8U+2066\u27E9.cfg");
    QTest::newRow("a C1 control") << unicode(u"next\u0085line.cfg")
                                  << unicode(u"next\u27E8U+0085\u27E9line.cfg");
    QTest::newRow("delete") << unicode(u"del\u007F.cfg") << unicode(u"del\u27E8U+007F\u27E9.cfg");
    QTest::newRow("a zero width space")
        << unicode(u"panel\u200B.cfg") << unicode(u"panel\u27E8U+200B\u27E9.cfg");
    // Outside the Basic Multilingual Plane: two UTF-16 units.
    QTest::newRow("a tag character")
        << unicode(u"panel\U000E0009.cfg") << unicode(u"panel\u27E8U+E0009\u27E9.cfg");
    // Expected unchanged, unlike the zero width space above: Persian spelling needs U+200C, so
    // being invisible is not enough for a character to be replaced.
    QTest::newRow("Persian with a zero width non-joiner")
        << unicode(u"\u0645\u06CC\u200C\u062E\u0648\u0627\u0645.cfg")
        << unicode(u"\u0645\u06CC\u200C\u062E\u0648\u0627\u0645.cfg");
    QTest::newRow("an emoji with a variation selector")
        << unicode(u"\u2764\uFE0F.cfg") << unicode(u"\u2764\uFE0F.cfg");
    QTest::newRow("Hebrew letters")
        << unicode(u"\u05E9\u05DC\u05D5\u05DD.cfg") << unicode(u"\u05E9\u05DC\u05D5\u05DD.cfg");
}

void TestHostileNames::shownName_data() {
    hostileNames();
}

void TestHostileNames::shownName() {
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QCOMPARE(vellicor::withVisibleControls(name), shown);
    // The marks go around the text after its controls are replaced, so the only real U+2068 and
    // U+2069 in the result are the outer pair.
    QCOMPARE(vellicor::isolatedName(name), unicode(u"\u2068") + shown + unicode(u"\u2069"));
}

void TestHostileNames::inFileBox_data() {
    hostileNames();
}

// Listed, selected, then removed before the search: the error box names the file.
void TestHostileNames::inFileBox() {
    QFETCH(QString, name);
    QFETCH(QString, shown);
    const fs::path file = working_ / QFile::encodeName(name).toStdString();
    QVERIFY(vellicor::test::writeFile(file, "gauge00=a,\r\n"));
    open();
    auto* types = window_->findChild<QWidget*>(QStringLiteral("cboFileTypes"));
    types->setFocus();
    // End picks the last filter, the one for all files. Most of these names are not panel.cfg and
    // the filter chosen at the start would leave them out.
    QTest::keyClick(types, Qt::Key_End);

    auto& list = *window_->findChild<vellicor::FileList*>(QStringLiteral("File"));
    // Searched by the shown form with no limit on hits (-1), so a size of 1 means the name is
    // listed once and with its controls visible.
    const QModelIndexList entries = list.model()->match(list.model()->index(0, 0), Qt::DisplayRole,
                                                        shown, -1, Qt::MatchExactly);
    QCOMPARE(entries.size(), 1);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualRect(entries.first()).center());
    // The list must hand back the real name, not the shown one, or the search would look for a
    // file that does not exist.
    QCOMPARE(list.selectedName(), fs::path(file.filename()));
    fs::remove(file);

    BoxAnswerer answerer;
    QTest::keyClick(&list, Qt::Key_S, Qt::ControlModifier);
    // The question about a name other than panel.cfg comes first, unless it is one.
    QVERIFY(!answerer.seen.empty());
    // The question's default button is Yes, so the search goes on after it and the read error
    // comes last.
    const SeenBox& error = answerer.seen.back();
    QCOMPARE(error.text, QStringLiteral("The file ") + vellicor::isolatedName(name) +
                             QStringLiteral(" could not be read: No such file or directory"));
    for (const SeenBox& box : answerer.seen) {
        QVERIFY2(box.isPlainText, qPrintable(box.text));
    }
}

void TestHostileNames::inDirectoryBoxAndPathBox_data() {
    hostileNames();
}

// Opened, the directory shows in the path box; removed, then opened from the list, it
// is named in the error box.
void TestHostileNames::inDirectoryBoxAndPathBox() {
    QFETCH(QString, name);
    QFETCH(QString, shown);
    const fs::path directory = working_ / QFile::encodeName(name).toStdString();
    fs::create_directory(directory);
    open();
    auto& list = directoryList();
    QAbstractItemModel& model = *list.model();

    // The directory list is a tree, hence the recursive match. It stops at the first hit, and is
    // called again after each move because opening a directory changes the entries.
    const auto entryOf = [&model](const QString& text) {
        return model.match(model.index(0, 0), Qt::DisplayRole, text, 1,
                           Qt::MatchExactly | Qt::MatchRecursive);
    };
    QModelIndexList entries = entryOf(shown);
    QCOMPARE(entries.size(), 1);
    list.scrollTo(entries.first());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {},
                       list.visualRect(entries.first()).center());
    const auto* path = window_->findChild<QLineEdit*>(QStringLiteral("txtDirName"));
    // The path box shows the controls replaced but no isolating marks, as the path stands there
    // alone.
    QCOMPARE(path->text(), vellicor::toDisplayString(working_) + QLatin1Char('/') + shown);

    // Back up, remove it, and open it from the list once more.
    entries = entryOf(QStringLiteral("work"));
    QCOMPARE(entries.size(), 1);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {},
                       list.visualRect(entries.first()).center());
    // Removed only after the window has left it, so the list still offers the entry and opening it
    // must fail.
    fs::remove(directory);
    entries = entryOf(shown);
    QCOMPARE(entries.size(), 1);
    list.scrollTo(entries.first());
    BoxAnswerer answerer;
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {},
                       list.visualRect(entries.first()).center());
    QCOMPARE(answerer.seen.size(), 1U);
    // The whole path is isolated as one piece, not just its last part.
    QCOMPARE(
        answerer.seen.front().text,
        QStringLiteral("The directory ") +
            vellicor::isolatedName(vellicor::toDisplayString(working_) + QLatin1Char('/') + name) +
            QStringLiteral(" could not be opened: No such file or directory"));
    QVERIFY(answerer.seen.front().isPlainText);
}

QTEST_MAIN(TestHostileNames)
#include "tst_hostile_names.moc"
