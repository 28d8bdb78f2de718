#pragma once

#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vellicor::bench {

// What the benchmarks measured, by benchmark name ("BM_Scan/32767"): the median of
// the repetitions when there are several, otherwise the one run.
class Measurements {
public:
    void add(const benchmark::BenchmarkReporter::Run& run);

    // Wall-clock seconds per iteration.
    [[nodiscard]] std::optional<double> seconds(const std::string& name) const;
    // Spread of the repetitions (standard deviation / mean), when repeated.
    [[nodiscard]] std::optional<double> spread(const std::string& name) const;
    [[nodiscard]] std::optional<double> counter(const std::string& name,
                                                const std::string& counter) const;

private:
    struct Entry {
        std::optional<benchmark::BenchmarkReporter::Run> single;
        std::optional<benchmark::BenchmarkReporter::Run> median;
        std::optional<double> spread;
    };
    [[nodiscard]] const benchmark::BenchmarkReporter::Run* best(const std::string& name) const;
    std::map<std::string, Entry> entries_;
};

// Many short repetitions instead of a few long ones, for a figure whose times follow
// the machine's load (an fsync, a paint): shuffled with its floor's, the two meet
// the same moments of load, and the median of many is steadier.
inline void shortRepetitions(benchmark::internal::Benchmark* benchmark) {
    benchmark->MinTime(0.1)->Repetitions(21);
}

// none: shown for reference, with nothing to meet.
enum class Goal { atMost, atLeast, none };

struct FigureValue {
    double value = 0;
    std::string detail; // the measurements the value comes from
};

// One line of the closing table: a value worked out from the measurements (a ratio
// of two timings, usually) against its goal.
struct Figure {
    int order = 0;
    std::string title;
    std::string unit; // printed after the value: "x", " KiB"
    Goal goal = Goal::atMost;
    double bound = 0;
    std::function<std::optional<FigureValue>(const Measurements&)> value;
};

// Registers a figure; returns a dummy so it can initialise a namespace-scope constant.
int addFigure(Figure figure);

// The time of numerator over the time of denominator.
int addTimeRatio(int order, std::string title, std::string numerator, std::string denominator,
                 Goal goal, double bound);

// The time per unit of numerator over that of denominator, each time divided by its
// count of units (bytes, lines): 1 when the cost is linear in them.
int addPerUnitRatio(int order, std::string title, std::string numerator, double numeratorUnits,
                    std::string denominator, double denominatorUnits, Goal goal, double bound);

// The median of the ratios of pairs timed one right beside the other, from the
// counters of benchmark ("ratio", "ratio_min", "ratio_max", "program_s", "floor_s",
// "pairs"): a drift in the machine's load then meets both halves of a pair alike.
int addPairedRatio(int order, std::string title, std::string benchmark, Goal goal, double bound);

// Console output as usual, and every run kept for the figures.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    [[nodiscard]] const Measurements& measurements() const { return measurements_; }

private:
    Measurements measurements_;
};

// Prints every registered figure; returns how many missed their goal.
int printFigures(const Measurements& measurements, std::ostream& out);

// "12.3 us" and the like.
[[nodiscard]] std::string formatSeconds(double seconds);

} // namespace vellicor::bench
