// What a screen reader learns from the windows through Qt's accessibility
// interfaces: the names and roles of the controls, the labels that name them, and
// the status line as a status bar. scripts/checks/45-accessibility.sh checks the
// same through AT-SPI on the running program, and there that every status text is
// announced.

#include "platform/drives.h"
#include "qt/main_window.h"
#include "qt/native_path.h"
#include "support/fixture_files.h"
#include "support/scripted_message_boxes.h"
#include "support/top_level_windows.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using vellicor::DriveEntry;
using vellicor::MainMenu;
using vellicor::test::topLevel;

// QTest runs init and cleanup around every data row, so each row opens its window from a new
// MainMenu over a new directory, and no row depends on what an earlier one opened.
class TestAccessibility : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void names_data();
    void names();
    void labelsNameTheirLists_data();
    void labelsNameTheirLists();
    void listHeadersNamedAsTheirLists_data();
    void listHeadersNamedAsTheirLists();

private:
    // The window named by objectName ("MainMenu", "frmResults", ...), opened as a
    // user opens it.
    QWidget* window(const QString& objectName);

    // Members are destroyed in reverse order, so main_ goes before the boxes_ it was given and
    // before the directory it works in. boxes_ is not renewed between rows and keeps its records,
    // which no test here reads.
    std::unique_ptr<QTemporaryDir> fixture_;
    vellicor::test::ScriptedMessageBoxes boxes_;
    std::unique_ptr<MainMenu> main_;
};

void TestAccessibility::init() {
    fixture_ = std::make_unique<QTemporaryDir>();
    QVERIFY(fixture_->isValid());
    // The path goes through Qt's file name encoding to native bytes, so a temporary directory with
    // non-ASCII letters in its name is still found.
    const fs::path working = vellicor::fromNativeBytes(QFile::encodeName(fixture_->path()));
    QVERIFY(
        vellicor::test::writeFile(working / "panel.cfg", vellicor::test::sample("c172.panel.cfg")));
    QVERIFY(vellicor::test::writeFile(working / "Help.ned", "Help text.\r\n"));
    // The single drive entry points at the fixture directory, so the list handed to the window
    // does not depend on the machine's own drives.
    main_ = std::make_unique<MainMenu>(working, std::vector<DriveEntry>{{working, "A"}}, boxes_);
    QVERIFY(vellicor::test::showActive(*main_));
}

void TestAccessibility::cleanup() {
    // The window goes before its directory, because QTemporaryDir deletes the files on
    // destruction.
    main_.reset();
    fixture_.reset();
}

// Any name other than the three handled here gives the main window. For those three the result is
// nullptr when the action left no top-level widget of that name, which names() checks.
QWidget* TestAccessibility::window(const QString& objectName) {
    // The action is found by object name and triggered directly, without a menu being opened. The
    // window must exist by the time trigger returns, as topLevel looks for it at once and nothing
    // waits in between.
    const auto trigger = [this](const char* action) {
        main_->findChild<QAction*>(QLatin1StringView(action))->trigger();
    };
    if (objectName == QLatin1StringView("frmResults")) {
        auto* files = main_->findChild<QAbstractItemView*>(QStringLiteral("File"));
        // The first file is made current before the search is triggered. The model must already
        // have its rows here: in an empty one index(0, 0) is invalid and no file would be chosen.
        files->setCurrentIndex(files->model()->index(0, 0));
        trigger("mnuSearch");
    } else if (objectName == QLatin1StringView("frmHelp")) {
        trigger("mnuHelp");
    } else if (objectName == QLatin1StringView("frmAbout")) {
        trigger("mnuAbout");
    } else {
        return main_.get();
    }
    return topLevel(objectName);
}

void TestAccessibility::names_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");

    // Builds the row's tag from window and control, as in "frmHelp cmdClose", since cmdClose
    // occurs in three windows and the control alone would not tell the rows apart. The role
    // travels as an int and is compared as one in names().
    const auto row = [](const char* window, const char* control, QAccessible::Role role,
                        const char* name) {
        QTest::addRow("%s %s", window, control)
            << QString::fromLatin1(window) << QString::fromLatin1(control) << int(role)
            << QString::fromLatin1(name);
    };
    row("MainMenu", "txtDirName", QAccessible::EditableText, "Current directory");
    row("MainMenu", "Directory", QAccessible::Tree, "Directories");
    row("MainMenu", "File", QAccessible::List, "Files");
    row("MainMenu", "Drive", QAccessible::ComboBox, "Drives");
    row("MainMenu", "cboFileTypes", QAccessible::ComboBox, "File types");
    row("MainMenu", "cmdSearch", QAccessible::Button, "Search for gauges");
    row("MainMenu", "cmdExit", QAccessible::Button, "Exit");
    // The expected name is the status text itself, so this row holds only as long as nothing has
    // changed the status since the window opened.
    row("MainMenu", "lblStatus", QAccessible::StatusBar, "Ready...");
    row("frmResults", "txtResults", QAccessible::EditableText, "Gauges found");
    row("frmResults", "cmdClose", QAccessible::Button, "Close");
    row("frmHelp", "txtHelp", QAccessible::EditableText, "Help text");
    row("frmHelp", "cmdClose", QAccessible::Button, "Close");
    row("frmAbout", "txtAbout", QAccessible::EditableText, "About text");
    row("frmAbout", "picLogo", QAccessible::Graphic, "Vellicor logo, a torch");
    row("frmAbout", "cmdClose", QAccessible::Button, "Close");
}

void TestAccessibility::names() {
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);

    // The fetched QString named window hides the member function, hence this->.
    QWidget* shown = this->window(window);
    QVERIFY(shown != nullptr);
    auto* widget = shown->findChild<QWidget*>(control);
    QVERIFY(widget != nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible != nullptr);
    QCOMPARE(int(accessible->role()), role);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    // Only combo boxes enter this block; for them the name checked above must stay "Drives" or
    // "File types" and not turn into the chosen item.
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // A drop-down list is called by what it is; its chosen item is its value, and
        // its popup list, its one child, is named alike.
        QVERIFY(!combo->currentText().isEmpty());
        QCOMPARE(accessible->text(QAccessible::Value), combo->currentText());
        // AT-SPI carries no value text: the chosen item is the list's text there.
        QAccessibleTextInterface* shown = accessible->textInterface();
        // Within this block shown is the text interface and hides the window pointer of the same
        // name.
        QVERIFY(shown != nullptr);
        QCOMPARE(shown->text(0, shown->characterCount()), combo->currentText());
        QCOMPARE(accessible->childCount(), 1);
        // The child's object must be the combo box's own view, so that a screen reader entering
        // the popup reaches the real list.
        QCOMPARE(accessible->child(0)->object(), combo->view());
        QCOMPARE(accessible->child(0)->text(QAccessible::Name), name);
        // The way back from child to index must agree with the way down.
        QCOMPARE(accessible->indexOfChild(accessible->child(0)), 0);
    }
    // Works in both directions: a control that offers an image interface must describe a 32 by 32
    // picture by its accessible name, and one without it must not claim the Graphic role.
    if (QAccessibleImageInterface* image = accessible->imageInterface()) {
        QCOMPARE(image->imageDescription(), name);
        QCOMPARE(image->imageSize(), QSize(32, 32));
    } else {
        QVERIFY(role != QAccessible::Graphic);
    }
    // A control with a tooltip is described by it.
    if (!widget->toolTip().isEmpty()) {
        QCOMPARE(accessible->text(QAccessible::Description), widget->toolTip());
    }
}

void TestAccessibility::labelsNameTheirLists_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("list");
    QTest::newRow("Directories:") << QStringLiteral("LabelDir") << QStringLiteral("Directory");
    QTest::newRow("Files:") << QStringLiteral("lblFiles") << QStringLiteral("File");
}

void TestAccessibility::labelsNameTheirLists() {
    QFETCH(QString, label);
    QFETCH(QString, list);
    auto* labelWidget = main_->findChild<QLabel*>(label);
    // The buddy is the link set on the label in Qt; the relations below are what accessibility
    // makes of it. Both are checked, as a screen reader sees only the second.
    QCOMPARE(labelWidget->buddy(), main_->findChild<QWidget*>(list));
    const auto relations =
        QAccessible::queryAccessibleInterface(labelWidget)->relations(QAccessible::Labelled);
    // Each relation is a pair of the interface at the other end and the kind of relation. Asked of
    // the label, the one entry has to lead to the list.
    QCOMPARE(relations.size(), 1);
    QCOMPARE(relations.first().first->object(), main_->findChild<QWidget*>(list));
}

void TestAccessibility::listHeadersNamedAsTheirLists_data() {
    QTest::addColumn<QString>("list");
    QTest::newRow("Directories") << QStringLiteral("Directory");
    QTest::newRow("Files") << QStringLiteral("File");
}

// The lists show no header, but a screen reader is told of a tree's column header:
// it must not be the model's bare column number.
void TestAccessibility::listHeadersNamedAsTheirLists() {
    QFETCH(QString, list);
    auto* view = main_->findChild<QAbstractItemView*>(list);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
    // With no children the loop below would pass without having checked anything.
    QVERIFY(accessible->childCount() > 0);
    for (int index = 0; index < accessible->childCount(); ++index) {
        QAccessibleInterface* child = accessible->child(index);
        QVERIFY(child != nullptr);
        // A header is compared with the view's own accessible name, so both change together. Any
        // other child, such as a file or directory entry, only needs some name, and a failure
        // prints its index.
        if (child->role() == QAccessible::ColumnHeader) {
            QCOMPARE(child->text(QAccessible::Name), view->accessibleName());
        } else {
            QVERIFY2(!child->text(QAccessible::Name).isEmpty(), qPrintable(QString::number(index)));
        }
    }
}

// The macro supplies main with a QApplication, which the widgets need. The moc output is included
// below it because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
