// What only a real X server shows: the hints the window manager reads from each
// window, and a secondary window destroyed by another client. Runs under Xvfb.
#include "platform/drives.h"
#include "qt/about_window.h"
#include "qt/help_window.h"
#include "qt/main_window.h"
#include "qt/native_path.h"
#include "qt/results_window.h"
#include "support/scripted_message_boxes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QtGui/qguiapplication_platform.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>
#include <xcb/xcb.h>

using vellicor::AboutWindow;
using vellicor::HelpWindow;
using vellicor::ResultsWindow;
using vellicor::SecondaryWindow;

namespace {

// Borrows the connection Qt itself uses, so a query sent here reaches the server after the
// requests Qt has already sent on it. Qt owns it: callers must not disconnect it. The native
// interface is null on a platform other than xcb, which is why initTestCase skips there first.
xcb_connection_t* qtConnection() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_atom_t atomNamed(std::string_view name) {
    xcb_connection_t* connection = qtConnection();
    // xcb returns replies as malloc'd memory that the caller frees, hence std::free as the deleter
    // here and for the other replies and errors. The name goes with its length, so the view needs
    // no terminating null.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()),
            nullptr),
        &std::free);
    // A missing reply becomes XCB_ATOM_NONE, which propertyOf turns into an empty list and
    // hasWindowOf into false.
    return atom ? atom->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// A 32-bit property of the window, at most length values of it; empty when unset.
QList<std::uint32_t> propertyOf(const QWidget& window, std::string_view name, xcb_atom_t type,
                                std::uint32_t length) {
    xcb_connection_t* connection = qtConnection();
    const xcb_atom_t property = atomNamed(name);
    if (property == XCB_ATOM_NONE) {
        return {};
    }
    // The 0 after the connection leaves the property on the window instead of deleting it. Offset
    // and length count 32-bit units, so a length of 5 reads at most 20 bytes.
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0,
                                                static_cast<xcb_window_t>(window.winId()), property,
                                                type, 0, length),
                               nullptr),
        &std::free);
    // An unset property still brings a reply, with format 0, so a null check alone would not tell
    // it from a set one.
    if (!reply || reply->format != 32) {
        return {};
    }
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The length comes in bytes: five hints are 20 bytes, 20 / 4 = 5 values. The returned list
    // copies them, as the reply is freed on return.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return {values, values + count};
}

// The window's _MOTIF_WM_HINTS as the window manager reads them; empty when unset.
QList<std::uint32_t> motifHintsOf(const QWidget& window) {
    // The hints are stored under a type of their own rather than a standard one such as CARDINAL,
    // so any type is accepted. Five values are the whole structure: flags, functions, decorations,
    // input mode and status.
    return propertyOf(window, "_MOTIF_WM_HINTS", XCB_ATOM_ANY, 5);
}

// Whether the window asks to be kept out of the task bar (_NET_WM_STATE_SKIP_TASKBAR).
bool skipsTaskbar(const QWidget& window) {
    // The state is a list of atoms in no fixed order, so the wanted one is searched for among up
    // to 64. A window without the property gives an empty list and so false.
    return propertyOf(window, "_NET_WM_STATE", XCB_ATOM_ATOM, 64)
        .contains(atomNamed("_NET_WM_STATE_SKIP_TASKBAR"));
}

// Destroys the window from a client of its own, as xkill or any other program can.
bool destroyFromOutside(const QWidget& window) {
    xcb_connection_t* outside = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even when it fails, so failure has to be asked for, and the
    // failed connection still has to be disconnected.
    if (xcb_connection_has_error(outside) != 0) {
        xcb_disconnect(outside);
        return false;
    }
    // The checked form keeps an error for xcb_request_check, which waits until the server has
    // dealt with the request. On true the window is therefore gone from the server, though Qt may
    // not have read the event about it yet.
    const xcb_void_cookie_t destroyed =
        xcb_destroy_window_checked(outside, static_cast<xcb_window_t>(window.winId()));
    const std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
        xcb_request_check(outside, destroyed), &std::free);
    xcb_disconnect(outside);
    // The error is memory of its own and stays valid after the disconnect; null means that the
    // server accepted the request.
    return !error;
}

// Whether a viewable top-level window of the process pid is on the screen.
bool hasWindowOf(qint64 pid) {
    xcb_connection_t* connection = qtConnection();
    const xcb_atom_t pidAtom = atomNamed("_NET_WM_PID");
    // Only direct children of the first screen's root are looked at. Under a window manager that
    // puts windows inside frames of its own, the program's window would be one level deeper and
    // not be found.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr), &std::free);
    if (pidAtom == XCB_ATOM_NONE || !tree) {
        return false;
    }
    const xcb_window_t* windows = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    for (int i = 0; i < count; ++i) {
        // A window can vanish between the tree query and these two requests. Its replies are then
        // null, and the condition below passes over it.
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> owner(
            xcb_get_property_reply(
                connection,
                xcb_get_property(connection, 0, windows[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1),
                nullptr),
            &std::free);
        const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, windows[i]), nullptr),
            &std::free);
        // A length of exactly 4 bytes means that one 32-bit value is there to read; a window
        // without the property has length 0. Viewable also requires the window to be mapped, so
        // one that is created but not yet shown does not count.
        if (owner && xcb_get_property_value_length(owner.get()) == 4 && attributes &&
            attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
            *static_cast<const std::uint32_t*>(xcb_get_property_value(owner.get())) == pid) {
            return true;
        }
    }
    return false;
}

// For a program that hangs: each thread's name, state and the kernel function it
// sleeps in, from /proc.
QString whereThreadsWait(qint64 pid) {
    const QString taskDirectory = QStringLiteral("/proc/%1/task").arg(pid);
    QStringList threads;
    for (const QString& task : QDir(taskDirectory).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // A thread may end between the listing and the reading; its files then read as empty.
        // simplified() turns tabs and line breaks into single spaces, which the offset used below
        // depends on.
        const auto read = [&](const QString& name) {
            QFile file(taskDirectory + u'/' + task + u'/' + name);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).simplified()
                                                  : QString();
        };
        const QString status = read(QStringLiteral("status"));
        const qsizetype state = status.indexOf(QStringLiteral("State:"));
        // In "State: S (sleeping)" the text "State:" and its space take 7 characters, so the
        // letter S is at state + 7. One arg() call with all four values keeps a percent sign in a
        // thread's name from being taken for a place marker.
        threads << QStringLiteral("%1 (%2) %3 in %4")
                       .arg(task, read(QStringLiteral("comm")),
                            state < 0 ? QString() : status.mid(state + 7, 1),
                            read(QStringLiteral("wchan")));
    }
    return threads.join(QStringLiteral("; "));
}

} // namespace

// Qt Test calls init and cleanup around each data row, so every row starts with a new main window.
// That window is a plain QWidget with two edits and a status label; mainWindowHints creates the
// real MainMenu for itself.
class TestX11Windows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void secondaryWindowHints_data();
    void secondaryWindowHints();
    void mainWindowHints();
    void destroyedFromOutside_data();
    void destroyedFromOutside();
    void startsWithStandardErrorClosed();

private:
    std::unique_ptr<SecondaryWindow> create(const QString& name);

    std::unique_ptr<QTemporaryDir> workingDirectory_;
    std::unique_ptr<QWidget> mainWindow_;
    // These three belong to mainWindow_ through Qt's parent relation. They are valid from init
    // until cleanup, which deletes them along with it.
    QLineEdit* firstControl_ = nullptr;
    QLineEdit* secondControl_ = nullptr;
    QLabel* status_ = nullptr;
};

void TestX11Windows::initTestCase() {
    // A skip in initTestCase skips all the test functions, so none of them reaches the xcb calls
    // without an X server.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        QSKIP("needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)");
    }
}

void TestX11Windows::init() {
    workingDirectory_ = std::make_unique<QTemporaryDir>();
    QVERIFY(workingDirectory_->isValid());
    mainWindow_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(mainWindow_.get());
    firstControl_ = new QLineEdit(mainWindow_.get());
    secondControl_ = new QLineEdit(mainWindow_.get());
    status_ = new QLabel(QStringLiteral("Finished searching procedure!"), mainWindow_.get());
    layout->addWidget(firstControl_);
    layout->addWidget(secondControl_);
    layout->addWidget(status_);
    mainWindow_->setGeometry(40, 30, 481, 297);
    mainWindow_->show();
    mainWindow_->activateWindow();
    // The focus checks need an active window to start from. If this fails, the test function is
    // not run for that row.
    QVERIFY(QTest::qWaitForWindowActive(mainWindow_.get()));
}

void TestX11Windows::cleanup() {
    mainWindow_.reset();
    workingDirectory_.reset();
}

// Any name other than frmResults and frmHelp gives the About window, so a new data row needs a
// branch here. The caller owns the window, and as a local of the test function it is gone before
// cleanup deletes the main window it refers to.
std::unique_ptr<SecondaryWindow> TestX11Windows::create(const QString& name) {
    if (name == QLatin1String("frmResults")) {
        auto results = std::make_unique<ResultsWindow>(*mainWindow_);
        // Only the results window is connected to the status label, which is why
        // destroyedFromOutside expects a changed text for that one alone.
        connect(results.get(), &ResultsWindow::statusRequested, status_, &QLabel::setText);
        return results;
    }
    if (name == QLatin1String("frmHelp")) {
        return std::make_unique<HelpWindow>(*mainWindow_, workingDirectory_->path());
    }
    return std::make_unique<AboutWindow>(*mainWindow_);
}

void TestX11Windows::secondaryWindowHints_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("results") << QStringLiteral("frmResults");
    QTest::newRow("help") << QStringLiteral("frmHelp");
    QTest::newRow("about") << QStringLiteral("frmAbout");
}

// Flags: functions and decorations given. Functions: move only (no resize, minimize,
// maximize or close). Decorations: border and title (no resize handles, system menu,
// minimize or maximize button).
void TestX11Windows::secondaryWindowHints() {
    QFETCH(QString, name);

    const auto window = create(name);
    // At every opening: the window is only hidden in between.
    for (int opening = 1; opening <= 2; ++opening) {
        window->showOverMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Flags 3 = 1 (functions given) + 2 (decorations given). Functions 4 is move alone.
        // Decorations 10 = 2 (border) + 8 (title).
        QCOMPARE(motifHintsOf(*window), (QList<std::uint32_t>{3, 4, 10, 0, 0}));
        QVERIFY(skipsTaskbar(*window));
        QVERIFY(window->close());
    }
}

// Functions: move and close. Decorations: border, title and system menu.
void TestX11Windows::mainWindowHints() {
    const std::filesystem::path working =
        vellicor::fromNativeBytes(QFile::encodeName(workingDirectory_->path()));
    // Declared before the window it is passed to, so it is destroyed after it.
    vellicor::test::ScriptedMessageBoxes boxes;
    vellicor::MainMenu window(working, {{working, "A"}}, boxes);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Functions 36 = 4 (move) + 32 (close). Decorations 26 = 2 (border) + 8 (title) + 16 (system
    // menu).
    QCOMPARE(motifHintsOf(window), (QList<std::uint32_t>{3, 36, 26, 0, 0}));
    QVERIFY(!skipsTaskbar(window));
}

void TestX11Windows::destroyedFromOutside_data() {
    secondaryWindowHints_data();
}

// The window vanishes without any close request: the main window must not be left
// disabled, its focus goes back where it was, and the window opens again afterwards.
void TestX11Windows::destroyedFromOutside() {
    QFETCH(QString, name);

    const auto window = create(name);
    // The spy counts over both openings, so the count must equal the opening's number: one signal
    // each time, neither missed nor doubled.
    QSignalSpy closed(window.get(), &SecondaryWindow::closed);
    for (int opening = 1; opening <= 2; ++opening) {
        // The second edit, not the first, so that giving the focus back is told apart from merely
        // focusing the first control.
        secondControl_->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), secondControl_);
        // Set again at each opening, because the results window leaves "Ready..." behind and the
        // second pass could not otherwise see the change.
        status_->setText(QStringLiteral("Finished searching procedure!"));
        window->showOverMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_COMPARE(QApplication::activeWindow(), window.get());
        QVERIFY(!mainWindow_->isEnabled());

        QVERIFY(destroyFromOutside(*window));

        // Qt learns of the destruction only from an event, so this waits with the event loop
        // running. The next two checks do not wait: by the time the main window is enabled, the
        // window must be hidden and closed emitted.
        QTRY_VERIFY2(mainWindow_->isEnabled(), "main window left disabled");
        QVERIFY(!window->isVisible());
        QCOMPARE(closed.count(), opening);
        QTRY_COMPARE(QApplication::activeWindow(), mainWindow_.get());
        QTRY_COMPARE(QApplication::focusWidget(), secondControl_);
        QCOMPARE(status_->text(), name == QLatin1String("frmResults")
                                      ? QStringLiteral("Ready...")
                                      : QStringLiteral("Finished searching procedure!"));
    }
    // And Close still works on the window created anew.
    window->showOverMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The click is delivered within this call, so the two checks after it need no waiting.
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdClose")), Qt::LeftButton);
    QVERIFY(!window->isVisible());
    QVERIFY(mainWindow_->isEnabled());
}

// Started with standard error closed and no runtime directory, Qt's first warning must
// not go into the X connection (which would take descriptor 2): the window shows.
void TestX11Windows::startsWithStandardErrorClosed() {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(workingDirectory_->path());
    // The shell takes the first argument after the command text as $0, so the program's path needs
    // no quoting. exec replaces the shell, so the process id and the later kill are the program's
    // own.
    program.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("exec \"$0\" 2>&-"),
                   QStringLiteral(VELLICOR_PROGRAM)});
    QVERIFY(program.waitForStarted());
    // Kept now, because processId() gives 0 once the process has ended.
    const qint64 pid = program.processId();
    // A failing QVERIFY2 returns from the function early; the guard stops the program on that path
    // too.
    const auto stop = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished();
    });
    // An early end also stops the wait, so a crash is reported at once instead of after 20
    // seconds. The two checks below then tell the cases apart: neither happened, or the program
    // ended.
    const bool settled = QTest::qWaitFor(
        [&] { return program.state() != QProcess::Running || hasWindowOf(pid); }, 20000);
    QVERIFY2(settled, qPrintable(QStringLiteral("no window after 20 s; its threads wait in: ") +
                                 whereThreadsWait(pid)));
    QVERIFY2(program.state() == QProcess::Running,
             qPrintable(QStringLiteral("the program ended before showing its window: %1 %2")
                            .arg(program.exitStatus() == QProcess::CrashExit
                                     ? QStringLiteral("crashed with signal")
                                     : QStringLiteral("exited with"))
                            .arg(program.exitCode())));
}

// Creates the QApplication the widgets need and runs the slots. The moc file is included because
// the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(TestX11Windows)
#include "tst_x11_windows.moc"
