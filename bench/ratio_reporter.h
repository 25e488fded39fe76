//  ratio_reporter.h
//  Google Benchmark's console output, then a table of each operation's time beside its peers'.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Collects each benchmark's time per iteration, one figure per repetition;
// the table shows the median of them. Benchmarks are named
// OPERATION/pelvarin, OPERATION/glm and OPERATION/glm-double.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter();

    void ReportRuns(const std::vector<Run>& runs) override;

    bool failed() const {
        return failed_;
    }

    // The column of GLM with double-precision trigonometry stays empty where GLM does no trigonometry.
    void printRatios(const std::vector<std::string>& operations) const;

private:
    double medianOf(const std::string& name) const;

    std::map<std::string, std::vector<double>> nanoseconds_;
    bool failed_ = false;
};
