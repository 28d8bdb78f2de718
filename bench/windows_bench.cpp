// The windows where a user waits for text: the results box, filled and painted, for
// a long name without a space (time per byte at two lengths) and for ordinary names
// (against a bare QPlainTextEdit with the same text); and one search through the
// main window, from the click on "Search for gauges" to the results painted, against
// a bare dialog painting the same text.
#include "bench_support.h"
#include "figures.h"
#include "platform/drives.h"
#include "qt/help_window.h"
#include "qt/main_window.h"
#include "qt/message_boxes.h"
#include "qt/qt_name_rules.h"
#include "qt/results_window.h"
#include "qt/text_box.h"
#include "search/gauge_scanner.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace vellicor::bench {

namespace {

// Eight times shortName. The figure compares time per byte, so layout work that grows in step with
// the length gives a ratio near 1, while quadratic work would give about 8, well over the bound of
// 1.5.
constexpr int longName = 32768;
constexpr int shortName = 4096;
constexpr int namesSize = 32768;
constexpr std::size_t searchedSize = 32767;

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // The widget becomes the parent and would delete this object. A counter on the stack has to be
    // declared after its widget, as in fillResultsBox, so that it goes first and leaves the
    // parent's list of children.
    explicit PaintCounter(QWidget& widget)
        : QObject(&widget) {
        widget.installEventFilter(this);
    }
    int count = 0;

protected:
    // Counts and passes on: the base class returns false, so the widget still gets the event and
    // paints.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++count;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Ordinary result names, one a line, as the search writes them: size bytes.
std::string ordinaryNames(std::size_t size) {
    std::string text;
    for (int i = 0; text.size() < size; ++i) {
        text += "Cessna172!Attitude_Indicator_" + std::to_string(i) + "\r\n";
    }
    text.resize(size);
    return text;
}

void fillResultsBox(benchmark::State& state, const std::string& bytes) {
    QWidget mainWindow;
    ResultsWindow results(mainWindow);
    results.show();
    QCoreApplication::processEvents();
    auto& box = *results.findChild<QPlainTextEdit*>(QStringLiteral("txtResults"));
    // A QPlainTextEdit draws on its viewport, so that is where its paint events arrive.
    const PaintCounter painted(*box.viewport());
    for (auto _ : state) {
        state.PauseTiming();
        // Emptying the box and painting it empty stay outside the time, so each timed pass fills a
        // box that was empty on screen. Without the processEvents here the pending repaint would
        // fall into the timed part.
        results.setResultsText({});
        QCoreApplication::processEvents();
        state.ResumeTiming();
        results.setResultsText(bytes);
        // Laid out and painted, as the user sees it.
        QCoreApplication::processEvents();
    }
    if (painted.count < static_cast<int>(state.iterations()) ||
        results.findChild<QPlainTextEdit*>(QStringLiteral("txtResults"))->toPlainText().size() !=
            textBoxText(bytes).size()) {
        state.SkipWithError("the results box did not show the text");
    }
}

void BM_ResultsBoxLongName(benchmark::State& state) {
    // There is no line end either, so the layout has a single paragraph of 4096 or 32768
    // characters to deal with.
    fillResultsBox(state, std::string(static_cast<std::size_t>(state.range(0)), 'G'));
}

void BM_ResultsBoxNames(benchmark::State& state) {
    fillResultsBox(state, ordinaryNames(namesSize));
}

// The same text in a QPlainTextEdit as it comes, of the results box's size.
void BM_BarePlainTextEdit(benchmark::State& state) {
    const QString text = textBoxText(ordinaryNames(namesSize));
    QWidget mainWindow;
    // Built but never shown, just to read the size of its box. An equal size gives both sides the
    // same area to paint.
    const ResultsWindow sized(mainWindow);
    QPlainTextEdit box;
    box.resize(sized.findChild<QPlainTextEdit*>(QStringLiteral("txtResults"))->size());
    box.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        box.clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        box.setPlainText(text);
        QCoreApplication::processEvents();
    }
}

// Answers every box with its default and remembers that one was asked.
class DefaultAnswers final : public MessageBoxes {
public:
    // Returns at once without opening a box, since a modal one would wait for a click that never
    // comes. The count lets the search benchmark fail if the program asked anything.
    QMessageBox::StandardButton show(QWidget* /*parent*/,
                                     const MessageBoxRequest& request) override {
        ++asked;
        return request.defaultButton;
    }
    int asked = 0;
};

struct SearchFolder {
    TemporaryDirectory directory;
    SearchFolder() { writeFile(directory.path() / "panel.cfg", panelContent(searchedSize)); }
};

ResultsWindow* resultsWindow() {
    // Takes the first match among the top-level widgets, hidden ones included, hence the isVisible
    // test in the caller. The result is nullptr when there is none.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* results = qobject_cast<ResultsWindow*>(window)) {
            return results;
        }
    }
    return nullptr;
}

void BM_SearchThroughWindow(benchmark::State& state) {
    const SearchFolder folder;
    // The working directory belongs to the whole process, so it is put back for the benchmarks
    // that follow. The inner block ends the main window first, while its folder still exists and
    // is still current.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.directory.path());
    DefaultAnswers answers;
    {
        MainMenu window(folder.directory.path(),
                        systemDrives(folder.directory.path(), vellicor::QtNameRules()), answers);
        window.show();
        QCoreApplication::processEvents();
        auto* files = window.findChild<QAbstractItemView*>(QStringLiteral("File"));
        files->setCurrentIndex(files->model()->index(0, 0));
        auto* cmdSearch = window.findChild<QPushButton*>(QStringLiteral("cmdSearch"));
        for (auto _ : state) {
            // click() runs the directly connected slots before it returns, and processEvents then
            // delivers the pending paints; the time covers these two calls.
            cmdSearch->click();
            QCoreApplication::processEvents();
            state.PauseTiming();
            auto* results = resultsWindow();
            const auto* box =
                results == nullptr
                    ? nullptr
                    : results->findChild<QPlainTextEdit*>(QStringLiteral("txtResults"));
            // The null test comes first, as the later ones use both pointers. The expected text
            // comes from running the scanner on the same content, outside the time.
            if (box == nullptr || !results->isVisible() ||
                box->toPlainText() != textBoxText(scanGauges(panelContent(searchedSize))) ||
                answers.asked != 0) {
                state.SkipWithError("the search did not show its results");
                // Leaves the loop instead of the function, so that the working directory is still
                // restored below.
                break;
            }
            // Closed while the timer is paused, so that the next click has to bring the results up
            // again.
            results->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
    }
    std::filesystem::current_path(previous);
}

// A dialog of the results window's size holding one QPlainTextEdit, shown with the
// same text.
void BM_BareDialog(benchmark::State& state) {
    const SearchFolder folder;
    // What the search shows for this file.
    const QString text = textBoxText(scanGauges(panelContent(searchedSize)));
    QWidget mainWindow;
    const ResultsWindow sized(mainWindow);
    QDialog dialog;
    dialog.resize(sized.size());
    auto* box = new QPlainTextEdit(&dialog);
    box->setGeometry(sized.findChild<QPlainTextEdit*>(QStringLiteral("txtResults"))->geometry());
    for (auto _ : state) {
        // The text goes in while the dialog is hidden and the paint follows from showing it, so
        // each pass has to hide the dialog again at its end.
        box->setPlainText(text);
        dialog.show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        dialog.hide();
        box->clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    if (text.isEmpty()) {
        state.SkipWithError("the search found nothing to show");
    }
}

// A help text of size bytes: lines of prose with CR LF, as an editor saves them.
std::string helpContent(std::size_t size) {
    std::string text;
    for (int i = 0; text.size() < size; ++i) {
        text += "Select the panel.cfg of an aircraft and click Search for gauges to list "
                "the gauges it uses (" +
                std::to_string(i) + ").\r\n";
    }
    text.resize(size);
    return text;
}

struct HelpFolder {
    TemporaryDirectory directory;
    HelpFolder() {
        writeFile(directory.path() / "Help.ned", helpContent(HelpWindow::helpFileLimit));
    }
};

const HelpFolder& helpFolder() {
    // Made at the first call and kept until the process ends, so BM_HelpWindow and BM_HelpMemory
    // share one file that is written once.
    static const auto folder = std::make_unique<HelpFolder>();
    return *folder;
}

// The help window opened on a Help.ned of 1 MiB: read, shown and painted.
void BM_HelpWindow(benchmark::State& state) {
    const QString directory = QString::fromStdString(helpFolder().directory.path().string());
    const QString expected = readableTextBoxText(helpContent(HelpWindow::helpFileLimit));
    QWidget mainWindow;
    bool isShown = true;
    for (auto _ : state) {
        HelpWindow help(mainWindow, directory);
        help.showOverMainWindow();
        QCoreApplication::processEvents();
        state.PauseTiming();
        isShown = isShown && help.isVisible() && help.helpText() == expected;
        help.hide();
        // The timer runs again before help goes out of scope, so destroying the window is part of
        // the time. BM_HelpBareBox does the same with its box, which keeps the two comparable.
        state.ResumeTiming();
    }
    if (!isShown) {
        state.SkipWithError("the help window did not show Help.ned");
    }
}

// The same text in a bare QPlainTextEdit of the help box's size.
void BM_HelpBareBox(benchmark::State& state) {
    const QString text = readableTextBoxText(helpContent(HelpWindow::helpFileLimit));
    QWidget mainWindow;
    const HelpWindow sized(mainWindow, QString());
    const QSize size = sized.findChild<QPlainTextEdit*>(QStringLiteral("txtHelp"))->size();
    for (auto _ : state) {
        QPlainTextEdit box;
        box.resize(size);
        box.setPlainText(text);
        box.show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        box.hide();
        state.ResumeTiming();
    }
}

// The peak resident set of a process that opens the help window on a Help.ned of
// 100 MB (1 MiB of text, then holes) against one of 1 MiB: the window reads no more
// than its first MiB, whatever the size.
void BM_HelpMemory(benchmark::State& state) {
    const HelpFolder& small = helpFolder();
    const TemporaryDirectory huge;
    const std::filesystem::path hugeFile = huge.path() / "Help.ned";
    writeFile(hugeFile, helpContent(HelpWindow::helpFileLimit));
    std::filesystem::resize_file(hugeFile, std::uintmax_t{100} * 1000 * 1000);
    const std::filesystem::path runtime = huge.path() / ".runtime";
    std::filesystem::create_directory(runtime);
    // XDG_RUNTIME_DIR is meant to be open to its owner alone, and Qt warns about other modes.
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    const std::vector<std::string> environment = {"XDG_RUNTIME_DIR=" + runtime.string()};
    // Starts a child for each measurement, because the peak memory of a process never goes down
    // again and a second window in it would hide behind the first. 0 stands for failure: a bad
    // exit status, output that does not begin with two numbers, or a second number not above zero.
    // "90000 500" gives 90000, "90000 0" gives 0.
    const auto peakKib = [&environment](const std::filesystem::path& directory) -> long {
        const ChildOutput output =
            runChild({VELLICOR_START_PROBE, "help", directory.string()}, true, environment);
        std::istringstream text(output.text);
        long peak = 0;
        long long shown = 0;
        return output.exitStatus == 0 && (text >> peak >> shown) && shown > 0 ? peak : 0;
    };
    long hugePeak = 0;
    long smallPeak = 0;
    for (auto _ : state) {
        const long forHuge = peakKib(huge.path());
        const long forSmall = peakKib(small.directory.path());
        if (forHuge == 0 || forSmall == 0) {
            state.SkipWithError("the help window was not shown");
            return;
        }
        hugePeak = std::max(hugePeak, forHuge);
        smallPeak = std::max(smallPeak, forSmall);
    }
    // Set only after the loop. A failed run returns earlier and leaves the counters out, which the
    // memory figure below answers with nullopt.
    state.counters["huge_peak_kib"] = static_cast<double>(hugePeak);
    state.counters["small_peak_kib"] = static_cast<double>(smallPeak);
}

BENCHMARK(BM_ResultsBoxLongName)
    ->Arg(shortName)
    ->Arg(longName)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ResultsBoxNames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BarePlainTextEdit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchThroughWindow)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(shortRepetitions);
BENCHMARK(BM_BareDialog)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(shortRepetitions);
BENCHMARK(BM_HelpWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(shortRepetitions);
BENCHMARK(BM_HelpBareBox)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(shortRepetitions);
BENCHMARK(BM_HelpMemory)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The lambda runs while statics are initialised, and the constant exists for that side effect
// alone. The benchmark names are plain strings here, so renaming a function above means changing
// them too; the compiler does not notice a mismatch.
const int figuresAdded = [] {
    const std::string longNames = "BM_ResultsBoxLongName/";
    addPerUnitRatio(25, "results box, a name without a space: per byte, 32 KB / 4 KB",
                    longNames + std::to_string(longName), longName,
                    longNames + std::to_string(shortName), shortName, Goal::atMost, 1.5);
    addTimeRatio(26, "results box, 32 KB of names / bare QPlainTextEdit", "BM_ResultsBoxNames",
                 "BM_BarePlainTextEdit", Goal::atMost, 1.5);
    addTimeRatio(27, "help window, Help.ned of 1 MiB / bare QPlainTextEdit", "BM_HelpWindow",
                 "BM_HelpBareBox", Goal::atMost, 1.5);
    addFigure({.order = 27,
               .title = "help window: peak memory, Help.ned of 100 MB - one of 1 MiB",
               .unit = " KiB",
               .goal = Goal::atMost,
               .bound = 1024,
               .value = [](const Measurements& measured) -> std::optional<FigureValue> {
                   const auto huge = measured.counter("BM_HelpMemory", "huge_peak_kib");
                   const auto small = measured.counter("BM_HelpMemory", "small_peak_kib");
                   if (!huge || !small) {
                       return std::nullopt;
                   }
                   std::ostringstream detail;
                   detail << *huge << " KiB / " << *small << " KiB (highest of each)";
                   // The value is the excess of the large file's peak over the small one's. Peaks
                   // of 90400 and 90000 KiB give 400, within the bound of 1024; holding the whole
                   // 100 MB would add some 96600.
                   return FigureValue{*huge - *small, detail.str()};
               }});
    addTimeRatio(28, "search through the window, click to results painted / bare dialog",
                 "BM_SearchThroughWindow", "BM_BareDialog", Goal::atMost, 1.5);
    return 0;
}();

} // namespace

} // namespace vellicor::bench
