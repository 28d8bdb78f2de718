// Runs every benchmark, repeated so each time is a median, then prints each figure
// worked out from this run's measurements next to its goal.
#include "figures.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The offscreen platform says so for every window it shows and raises; nothing to
// act on.
void dropSizeHintNotice(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!text.startsWith(QStringLiteral("This plugin does not support propagateSizeHints")) &&
        !text.startsWith(QStringLiteral("This plugin does not support raise()"))) {
        qt_message_output(type, context, text);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Defaults that the command line can override: medians of five repetitions.
    std::vector<char*> arguments(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    std::string aggregatesOnly = "--benchmark_display_aggregates_only=true";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    const auto given = [&](const char* flag) {
        for (int i = 1; i < argc; ++i) {
            if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) {
                return true;
            }
        }
        return false;
    };
    if (!given("--benchmark_repetitions")) {
        arguments.insert(arguments.begin() + 1, repetitions.data());
    }
    // Repetitions of all benchmarks in random order: a figure and its floor then
    // see the same load, even when the machine's load drifts during the run.
    if (!given("--benchmark_enable_random_interleaving")) {
        arguments.insert(arguments.begin() + 1, interleaving.data());
    }
    if (!given("--benchmark_display_aggregates_only") &&
        !given("--benchmark_report_aggregates_only")) {
        arguments.insert(arguments.begin() + 1, aggregatesOnly.data());
    }
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) {
        return 2;
    }

    // The window benchmarks need an application; no display is needed or used.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qInstallMessageHandler(dropSizeHintNotice);
    int qtArgumentCount = 1;
    QApplication application(qtArgumentCount, argv);

    vellicor::bench::CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const int missed = vellicor::bench::printFigures(reporter.measurements(), std::cout);
    std::cout << (missed == 0
                      ? "Every goal that was run is met.\n"
                      : std::to_string(missed) + " goal(s) missed; see docs/PERFORMANCE.md.\n");
    return 0;
}
