//  ratio_reporter.cpp
//  The transform benchmark's table of medians and ratios.
#include "ratio_reporter.h"

#include <unistd.h>

#include <cstdio>

#include "median.h"

// Passes runs on to the console reporter while collecting their times by benchmark name, then
// prints ratios from the medians. ReportRuns fills the map that medianOf reads, so printRatios
// belongs after the benchmarks have run. Colour is used only when standard output is a terminal.
RatioReporter::RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // One failed run keeps the flag set, whatever later runs report.
        failed_ = failed_ || run.error_occurred;
        // Only aggregates arrive when the display shows only those.
        if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
            nanoseconds_[run.benchmark_name()].push_back(run.GetAdjustedRealTime());
        } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
            // run_name lacks the aggregate's suffix, so this matches the repetitions' key and
            // replaces their times with the single reported median.
            nanoseconds_[run.run_name.str()] = {run.GetAdjustedRealTime()};
        }
    }
}

void RatioReporter::printRatios(const std::vector<std::string>& operations) const {
    // GLM with double-precision trigonometry is "GLM double" in the columns.
    std::printf("\n%-12s %14s %10s %17s %12s %19s\n", "operation", "ours (ns)", "GLM (ns)",
                "GLM double (ns)", "ours / GLM", "ours / GLM double");
    for (const std::string& operation : operations) {
        const double ours = medianOf(operation + "/pelvarin");
        const double glm = medianOf(operation + "/glm");
        const double glmDouble = medianOf(operation + "/glm-double");
        // Zero stands for a benchmark with no recorded time, as when a filter left it out;
        // skipping the row also avoids dividing by zero.
        if (ours <= 0.0 || glm <= 0.0) {
            continue;
        }
        std::printf("%-12s %14.2f %10.2f ", operation.c_str(), ours, glm);
        if (glmDouble > 0.0) {
            // A ratio below 1 means ours is faster: 6 ns against 8 ns prints 0.75.
            std::printf("%17.2f %12.2f %19.2f\n", glmDouble, ours / glm, ours / glmDouble);
        } else {
            std::printf("%17s %12.2f %19s\n", "", ours / glm, "");
        }
    }
}

double RatioReporter::medianOf(const std::string& name) const {
    const auto found = nanoseconds_.find(name);
    return found == nanoseconds_.end() ? 0.0 : median(found->second);
}
