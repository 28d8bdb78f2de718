// Start-up: the program's main window built and shown, against a window with the
// same widgets, empty (see same_widgets.h), on an X server. Timed as whole processes, from the
// spawn to the first paint, so that Qt's own start-up counts as it does for the user; and within
// this process on the offscreen platform, where only building and showing the window is left.
#include "bench_support.h"
#include "figures.h"
#include "platform/drives.h"
#include "qt/main_window.h"
#include "qt/message_boxes.h"
#include "qt/qt_name_rules.h"
#include "same_widgets.h"

#include <QApplication>
#include <QMainWindow>

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <sys/stat.h>
#include <thread>

namespace vellicor::bench {

namespace {

// A working directory like an aircraft's panel folder, and a private runtime
// directory for the child processes.
struct PanelFolder {
    TemporaryDirectory directory;
    std::filesystem::path runtime = directory.path() / ".runtime";
    PanelFolder() {
        writePanelFolder(directory.path());
        std::filesystem::create_directory(runtime);
        ::chmod(runtime.c_str(), 0700);
    }
};

const PanelFolder& panelFolder() {
    static const auto folder = std::make_unique<PanelFolder>();
    return *folder;
}

// On the X server the user's desktop would be: the first paint is the one on screen.
void startProcess(benchmark::State& state, const char* which) {
    const PanelFolder& folder = panelFolder();
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no X display (scripts/bench.sh starts one)");
        return;
    }
    const std::vector<std::string> environment = {"QT_QPA_PLATFORM=xcb",
                                                  "XDG_RUNTIME_DIR=" + folder.runtime.string()};
    // Timed to the first paint, not to the exit that follows it.
    for (auto _ : state) {
        // Every start from a machine at rest, as a double-click on a quiet desktop
        // finds it: a start right after another one, or after a busy benchmark, meets
        // the last one's aftermath and takes up to twice as long, at random.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const ChildOutput output =
            runChild({VELLICOR_START_PROBE, which}, false, environment, folder.directory.path());
        if (output.exitStatus != 0 || output.secondsToOutput < 0) {
            state.SkipWithError("the window was not painted");
            return;
        }
        state.SetIterationTime(output.secondsToOutput);
    }
}

void BM_StartProgram(benchmark::State& state) {
    startProcess(state, "main");
}

void BM_StartProgramIcons(benchmark::State& state) {
    startProcess(state, "icons");
}

void BM_StartSameWidgets(benchmark::State& state) {
    startProcess(state, "widgets");
}

void showNow(QWidget& window) {
    window.show();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void BM_ShowMainWindow(benchmark::State& state) {
    const PanelFolder& folder = panelFolder();
    WidgetMessageBoxes messageBoxes;
    for (auto _ : state) {
        auto window = std::make_unique<MainMenu>(
            folder.directory.path(), systemDrives(folder.directory.path(), vellicor::QtNameRules()),
            messageBoxes);
        showNow(*window);
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_ShowSameWidgets(benchmark::State& state) {
    for (auto _ : state) {
        auto window = sameWidgetsWindow();
        showNow(*window);
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// One start per repetition, and many repetitions: shuffled with the others, every
// start of the program sits between starts of its floors, and no kind of start
// runs many times in a row on a machine warmed up by the one before.
void startUpRuns(benchmark::internal::Benchmark* benchmark) {
    benchmark->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(61);
}

BENCHMARK(BM_StartProgram)->Apply(startUpRuns);
BENCHMARK(BM_StartProgramIcons)->Apply(startUpRuns);
BENCHMARK(BM_StartSameWidgets)->Apply(startUpRuns);
BENCHMARK(BM_ShowMainWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShowSameWidgets)->Unit(benchmark::kMillisecond)->UseRealTime();

const int figuresAdded = [] {
    addTimeRatio(50, "start-up on X to first paint / a window with the same widgets, empty",
                 "BM_StartProgram", "BM_StartSameWidgets", Goal::atMost, 1.1);
    addTimeRatio(52, "start-up on X to the folder icons painted / the same widgets, empty",
                 "BM_StartProgramIcons", "BM_StartSameWidgets", Goal::none, 0);
    addTimeRatio(53, "in a running Qt: main window built+shown / the same widgets, empty",
                 "BM_ShowMainWindow", "BM_ShowSameWidgets", Goal::none, 0);
    return 0;
}();

} // namespace

} // namespace vellicor::bench
