/*
 * Collects benchmark results and turns them into the closing table. Figures are registered up
 * front as closures over benchmark names, while CollectingReporter files each finished run in
 * Measurements under its name. printFigures then evaluates the closures against those
 * measurements, so it has to come after the benchmarks have run. A closure that lacks a
 * measurement returns no value, and its row reads "not run" instead of counting as a miss.
 */
#include "figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <sstream>

namespace vellicor::bench {

namespace {

// A function-local static is created on first use, so a benchmark file can register figures during
// its own static initialisation, whichever file is initialised first.
std::vector<Figure>& figures() {
    static std::vector<Figure> all;
    return all;
}

// Uses only the function name and its arguments. Suffixes that the library prints for settings
// such as real time or repetitions are left out, so "BM_GrepC" finds its runs, and a run's
// aggregates land in the same entry as its repetitions.
std::string nameOf(const benchmark::BenchmarkReporter::Run& run) {
    std::string name = run.run_name.function_name;
    if (!run.run_name.args.empty()) {
        name += '/';
        name += run.run_name.args;
    }
    return name;
}

std::string formatNumber(double value, int precision) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(precision) << value;
    return text.str();
}

// A ratio's goal with one decimal, or two where it has them (1.15).
int goalPrecision(const Figure& figure) {
    // Units other than "x" show whole numbers, in the goal as in the value.
    if (figure.unit != "x") {
        return 0;
    }
    // A bound of 3 gives 30, which is whole, so one decimal; 1.15 gives 11.5, which is 0.5 from a
    // whole number, so two. The tolerance absorbs binary rounding.
    return std::abs(figure.bound * 10 - std::round(figure.bound * 10)) < 1e-9 ? 1 : 2;
}

} // namespace

void Measurements::add(const benchmark::BenchmarkReporter::Run& run) {
    // A run that failed or was skipped leaves no trace, so figures that depend on it show as not
    // run.
    if (run.error_occurred) {
        return;
    }
    Entry& entry = entries_[nameOf(run)];
    if (run.run_type == benchmark::BenchmarkReporter::Run::RT_Iteration) {
        // Without a median, the last repetition reported is the one that stays.
        entry.single = run;
    } else if (run.aggregate_name == "median") {
        entry.median = run;
    } else if (run.aggregate_name == "cv") {
        // For the cv aggregate this field holds a plain fraction, not a time: 0.012 means 1.2%.
        // Other aggregates, such as the mean, are not kept.
        entry.spread = run.real_accumulated_time;
    }
}

// The pointer refers into entries_, so it must not be kept across a later add. An entry can exist
// with neither run, for example when only its cv was stored, hence the final null.
const benchmark::BenchmarkReporter::Run* Measurements::best(const std::string& name) const {
    const auto found = entries_.find(name);
    if (found == entries_.end()) {
        return nullptr;
    }
    if (found->second.median) {
        return &*found->second.median;
    }
    if (found->second.single) {
        return &*found->second.single;
    }
    return nullptr;
}

std::optional<double> Measurements::seconds(const std::string& name) const {
    const auto* run = best(name);
    if (run == nullptr) {
        return std::nullopt;
    }
    // The adjusted time is per iteration in the run's own unit, and the multiplier is units per
    // second: 250 ms / 1000 = 0.25 s. Benchmarks with different units can therefore be divided by
    // each other.
    return run->GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run->time_unit);
}

std::optional<double> Measurements::spread(const std::string& name) const {
    const auto found = entries_.find(name);
    if (found == entries_.end()) {
        return std::nullopt;
    }
    return found->second.spread;
}

// With repetitions the counters come from the median run, so each is the median of that counter
// over the repetitions.
std::optional<double> Measurements::counter(const std::string& name,
                                            const std::string& counter) const {
    const auto* run = best(name);
    if (run == nullptr) {
        return std::nullopt;
    }
    const auto found = run->counters.find(counter);
    if (found == run->counters.end()) {
        return std::nullopt;
    }
    return found->second.value;
}

// The unit is chosen so that the number is at least 1 where possible: 0.0025 gives "2.50 ms".
// Anything below a microsecond, zero included, is shown in nanoseconds.
std::string formatSeconds(double seconds) {
    if (seconds >= 1) {
        return formatNumber(seconds, 2) + " s";
    }
    if (seconds >= 1e-3) {
        return formatNumber(seconds * 1e3, 2) + " ms";
    }
    if (seconds >= 1e-6) {
        return formatNumber(seconds * 1e6, 2) + " us";
    }
    return formatNumber(seconds * 1e9, 1) + " ns";
}

int addFigure(Figure figure) {
    figures().push_back(std::move(figure));
    return 0;
}

int addTimeRatio(int order, std::string title, std::string numerator, std::string denominator,
                 Goal goal, double bound) {
    Figure figure{.order = order,
                  .title = std::move(title),
                  .unit = "x",
                  .goal = goal,
                  .bound = bound,
                  .value = {}};
    // The closure owns the two names because it runs long after this function has returned. A
    // benchmark excluded by a filter has no time, which gives no value.
    figure.value = [numerator = std::move(numerator), denominator = std::move(denominator)](
                       const Measurements& measured) -> std::optional<FigureValue> {
        const auto top = measured.seconds(numerator);
        const auto bottom = measured.seconds(denominator);
        if (!top || !bottom || *bottom <= 0) {
            return std::nullopt;
        }
        const auto withSpread = [&measured](const std::string& name, double seconds) {
            std::string text = formatSeconds(seconds);
            // The spread exists only when the benchmark was repeated; otherwise the time stands
            // alone.
            if (const auto spread = measured.spread(name)) {
                text += " (cv " + formatNumber(*spread * 100, 1) + "%)";
            }
            return text;
        };
        return FigureValue{*top / *bottom,
                           withSpread(numerator, *top) + " / " + withSpread(denominator, *bottom)};
    };
    return addFigure(std::move(figure));
}

// Both counts must be in the same unit and not zero. For example, 2 ms for 1,000 lines and 1 ms
// for 500 lines are both 2 us per line, a ratio of 1.
int addPerUnitRatio(int order, std::string title, std::string numerator, double numeratorUnits,
                    std::string denominator, double denominatorUnits, Goal goal, double bound) {
    Figure figure{.order = order,
                  .title = std::move(title),
                  .unit = "x",
                  .goal = goal,
                  .bound = bound,
                  .value = {}};
    figure.value = [numerator = std::move(numerator), denominator = std::move(denominator),
                    numeratorUnits,
                    denominatorUnits](const Measurements& measured) -> std::optional<FigureValue> {
        const auto top = measured.seconds(numerator);
        const auto bottom = measured.seconds(denominator);
        if (!top || !bottom || *bottom <= 0) {
            return std::nullopt;
        }
        const double topPerUnit = *top / numeratorUnits;
        const double bottomPerUnit = *bottom / denominatorUnits;
        return FigureValue{topPerUnit / bottomPerUnit, formatSeconds(topPerUnit) + " / " +
                                                           formatSeconds(bottomPerUnit) +
                                                           " per unit"};
    };
    return addFigure(std::move(figure));
}

int addPairedRatio(int order, std::string title, std::string benchmark, Goal goal, double bound) {
    Figure figure{.order = order,
                  .title = std::move(title),
                  .unit = "x",
                  .goal = goal,
                  .bound = bound,
                  .value = {}};
    figure.value = [benchmark = std::move(benchmark)](
                       const Measurements& measured) -> std::optional<FigureValue> {
        const auto ratio = measured.counter(benchmark, "ratio");
        const auto low = measured.counter(benchmark, "ratio_min");
        const auto high = measured.counter(benchmark, "ratio_max");
        const auto program = measured.counter(benchmark, "program_s");
        const auto floor = measured.counter(benchmark, "floor_s");
        const auto pairs = measured.counter(benchmark, "pairs");
        // These names must match the ones setPairCounters writes; if one is missing, the whole
        // figure counts as not run.
        if (!ratio || !low || !high || !program || !floor || !pairs) {
            return std::nullopt;
        }
        // The value is the median of the pair ratios, so it can differ from the quotient of the
        // two times printed beside it.
        return FigureValue{*ratio, formatSeconds(*program) + " / " + formatSeconds(*floor) +
                                       ", medians of " + formatNumber(*pairs, 0) +
                                       " pairs; ratios " + formatNumber(*low, 2) + "-" +
                                       formatNumber(*high, 2)};
    };
    return addFigure(std::move(figure));
}

// Stores the runs first, then lets the base class print them, so the console output does not
// change.
void CollectingReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const auto& run : runs) {
        measurements_.add(run);
    }
    ConsoleReporter::ReportRuns(runs);
}

int printFigures(const Measurements& measurements, std::ostream& out) {
    std::vector<Figure> sorted = figures();
    // Sorts a copy and leaves the registry alone; figures with equal order keep the order in which
    // they were registered.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Figure& a, const Figure& b) { return a.order < b.order; });
    int missed = 0;
    // Every title in full, and the columns after them aligned.
    int width = 64;
    for (const auto& figure : sorted) {
        width = std::max(width, static_cast<int>(figure.title.size()) + 2);
    }
    out << "\nFigures (each measured against its floor in this run; times are medians)\n";
    out << std::left << std::setw(width) << "figure" << std::right << std::setw(12) << "value"
        << std::setw(12) << "goal"
        << "  verdict  measurements\n";
    for (const auto& figure : sorted) {
        const auto value = figure.value(measurements);
        const std::string goal = figure.goal == Goal::none
                                     ? std::string("-")
                                     : std::string(figure.goal == Goal::atMost ? "<= " : ">= ") +
                                           formatNumber(figure.bound, goalPrecision(figure)) +
                                           figure.unit;
        // setw applies to the next item only, whereas left and right stay in force, so each row
        // switches back to right for its numbers.
        out << std::left << std::setw(width) << figure.title << std::right;
        if (!value) {
            out << std::setw(12) << "-" << std::setw(12) << goal << "  not run\n";
            continue;
        }
        // Compares the unrounded value, and meeting the bound exactly is enough. A value of 1.154
        // against a goal of at most 1.15 prints as 1.15x and is still missed.
        const bool met = figure.goal == Goal::none     ? true
                         : figure.goal == Goal::atMost ? value->value <= figure.bound
                                                       : value->value >= figure.bound;
        missed += met ? 0 : 1;
        // The verdicts are padded to equal length so that the measurements after them line up.
        const char* verdict = figure.goal == Goal::none ? "info   " : met ? "met    " : "MISSED ";
        const int precision = figure.unit == "x" ? 2 : 0;
        out << std::setw(12) << (formatNumber(value->value, precision) + figure.unit)
            << std::setw(12) << goal << "  " << verdict << "  " << value->detail << '\n';
    }
    return missed;
}

} // namespace vellicor::bench
