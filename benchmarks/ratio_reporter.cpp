// SPDX-License-Identifier: GPL-2.0-or-later
#include "ratio_reporter.h"

#include <unistd.h>

#include <cstdio>

namespace tovrin::bench {

// Colour only on a terminal: in a pipe its codes would stand before the ratio lines.
RatioReporter::RatioReporter(std::vector<std::pair<std::string, std::string>> pairs)
    : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_ColorTabular : OO_Tabular),
      pairs_(std::move(pairs)) {}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // With repetitions the library also reports aggregates as runs. Only the median is kept,
        // under the bare function name, so runs of one function with different arguments share an
        // entry and the last one stays.
        if (run.aggregate_name == "median") {
            medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::Finalize() {
    ConsoleReporter::Finalize();
    for (const auto& [measured, baseline] : pairs_) {
        const auto m = medians_.find(measured);
        const auto b = medians_.find(baseline);
        // A pair lacking either median, as when a filter left one out, prints no line. Medians of
        // 30 and 20 print 1.50.
        if (m != medians_.end() && b != medians_.end() && b->second > 0) {
            std::printf("ratio %s / %s (medians): %.2f\n", measured.c_str(), baseline.c_str(),
                        m->second / b->second);
        }
    }
}

int runWithRatios(int argc, char** argv, std::vector<std::pair<std::string, std::string>> pairs) {
    std::vector<char*> arguments(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=15";
    // Placed right after the program's name, so a repetitions flag given by the user is parsed
    // later and wins. The string must outlive Initialize, since the argument list points into it.
    arguments.insert(arguments.begin() + 1, repetitions.data());
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    RatioReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace tovrin::bench
