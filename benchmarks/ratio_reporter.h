// SPDX-License-Identifier: GPL-2.0-or-later
// A console reporter that also prints, for named pairs of benchmarks, the ratio of their median
// times: the figure that counts on a shared, noisy machine.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tovrin::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Each pair is (measured, baseline), by benchmark name without its suffixes.
    explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs);

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
    std::map<std::string, double> medians_;
};

// Runs the registered benchmarks with repetitions and prints the ratios of the pairs.
int runWithRatios(int argc, char** argv, std::vector<std::pair<std::string, std::string>> pairs);

}  // namespace tovrin::bench
