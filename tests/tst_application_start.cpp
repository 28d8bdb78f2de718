// How the program's application object starts: from the program's name alone, Qt's own
// command-line options ignored, and without a display one line and status 1, no abort.
#include "qt/application_start.h"

#include <QProcess>
#include <QStyle>
#include <QTest>
#include <QWidget>

#include <array>
#include <cstddef>
#include <memory>
#include <string>

// The two halves work differently: qtOptionsChangeNothing looks at the application object main()
// built in this process, while withoutDisplay runs the built program as a child process and judges
// it by its exit and its output.
class TestApplicationStart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void qtOptionsChangeNothing();
    void withoutDisplay_data();
    void withoutDisplay();
};

// main() below hands startApplication Qt's own options; none may take effect.
void TestApplicationStart::qtOptionsChangeNothing() {
    // Six arguments go in, the program name and five option words; only the name may remain.
    QCOMPARE(QCoreApplication::arguments().size(), 1);
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    QWidget widget;
    QCOMPARE(widget.layoutDirection(), Qt::LeftToRight);
    // compare returns 0 for equal names, so any other value means that the "-style windows" option
    // was not taken.
    QVERIFY2(QApplication::style()->name().compare(QLatin1String("windows"), Qt::CaseInsensitive),
             qPrintable(QApplication::style()->name()));
    // The options ask for "minimal". The test run itself has to choose offscreen, for instance
    // through QT_QPA_PLATFORM, or this fails.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
}

// An empty platform or display leaves that variable out of the child's environment, which differs
// from setting it to an empty value.
void TestApplicationStart::withoutDisplay_data() {
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("X display that does not answer")
        << QStringLiteral("xcb") << QStringLiteral(":99999")
        << QByteArray("vellicor: could not open the X display \":99999\"\n");
    QTest::newRow("no DISPLAY at all")
        << QString() << QString()
        << QByteArray("vellicor: could not open an X display: DISPLAY is not set\n");
    // The line feed in the name must come out as its code point in angle brackets, or the message
    // would spread over two lines.
    QTest::newRow("a display name that would break the line")
        << QStringLiteral("xcb") << QStringLiteral(":9\n9999")
        << QByteArray("vellicor: could not open the X display \":9\u27E8U+000A\u27E99999\"\n");
    QTest::newRow("a platform Qt does not have")
        << QStringLiteral("nosuchplatform") << QStringLiteral(":99999")
        << QByteArray("vellicor: could not start the window platform \"nosuchplatform\"\n");
}

// The real program, started as from a terminal whose display is gone.
void TestApplicationStart::withoutDisplay() {
#ifndef Q_OS_UNIX
    QSKIP("the X display is a matter of X11 systems");
#endif
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QByteArray, line);

    // Starts from a copy of this process's environment; the variables that steer the choice of
    // platform are then removed, so that only the row's values decide.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Qt's notices shown too, so that the one line is seen to be the only one.
    for (const char* name :
         {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_LOGGING_RULES"})
        environment.remove(QString::fromLatin1(name));
    if (!platform.isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setStandardInputFile(QProcess::nullDevice());
    program.start(QStringLiteral(VELLICOR_PROGRAM), {});
    QVERIFY(program.waitForStarted());
    if (!program.waitForFinished(20000)) {
        // The child is ended and waited for before QFAIL returns, so no running process is left
        // when the QProcess goes out of scope.
        program.kill();
        program.waitForFinished();
        QFAIL("still running after 20 s");
    }
    // An abort would be reported as CrashExit, and only after a normal exit does the exit code
    // mean anything.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    // Compared whole, so one additional notice from Qt fails the row.
    QCOMPARE(program.readAllStandardError(), line);
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
}

int main(int argc, char** argv) {
    static std::array<std::string, 5> qtOptions = {"-reverse", "-style", "windows", "-platform",
                                                   "minimal"};
    // Room for the program name, the five options and a closing null pointer, which the braces
    // already put there. The count passed on is 7 - 1 = 6, as argc does not include that null.
    std::array<char*, qtOptions.size() + 2> withQtOptions{};
    withQtOptions.front() = argv[0];
    for (std::size_t i = 0; i < qtOptions.size(); ++i)
        withQtOptions.at(i + 1) = qtOptions.at(i).data();
    const std::unique_ptr<QApplication> application = vellicor::startApplication(
        static_cast<int>(withQtOptions.size()) - 1, withQtOptions.data());
    TestApplicationStart test;
    // QTest gets the real command line, so its own options still work and the made-up ones never
    // reach it.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application_start.moc"
