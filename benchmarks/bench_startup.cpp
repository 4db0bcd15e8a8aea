// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up of nvreader and nveditor beside an empty Qt Widgets window (and a minimal box with text,
// the floor for a first window that shows text): the time from fork until the program's first
// window is mapped on a private X server, and its resident memory then.
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "first_window.h"

namespace {

namespace fs = std::filesystem;
using tovrin::bench::median;

constexpr int kDefaultRounds = 15;

struct Program {
    const char* name;
    const char* path;
    fs::path folder;
    std::vector<double> ms;
    std::vector<double> rssMiB;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    int rounds = kDefaultRounds;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string_view(argv[i]) == "--rounds") {
            rounds = std::max(1, std::atoi(argv[i + 1]));
        }
    }

    tovrin::bench::WatchedDisplay watched;
    if (!watched.start()) {
        return 1;
    }

    // The reader plays the sample quiz from a copy; the editor and the empty window need none.
    const fs::path work =
        fs::temp_directory_path() / ("tovrin-bench-startup-" + std::to_string(getpid()));
    fs::create_directories(work / "editor");
    fs::copy(TOVRIN_SAMPLE_QUIZ, work / "quiz", fs::copy_options::recursive);

    std::vector<Program> programs{
        {"empty window", TOVRIN_EMPTY_WINDOW, work / "editor", {}, {}},
        // What any program whose first window is a box with text costs at least.
        {"text box", TOVRIN_TEXT_BOX, work / "editor", {}, {}},
        {"nvreader", TOVRIN_NVREADER, work / "quiz", {}, {}},
        {"nveditor", TOVRIN_NVEDITOR, work / "editor", {}, {}},
    };
    // A first start of each warms the page cache, then the programs take turns.
    for (Program& program : programs) {
        watched.startOnce(program.path, program.folder);
    }
    for (int round = 0; round < rounds; ++round) {
        for (Program& program : programs) {
            if (const auto sample = watched.startOnce(program.path, program.folder)) {
                program.ms.push_back(sample->ms);
                program.rssMiB.push_back(sample->rssMiB);
            } else {
                std::fprintf(stderr, "%s mapped no window\n", program.name);
            }
        }
    }
    fs::remove_all(work);

    std::printf("%-14s %8s %10s %6s\n", "program", "ms", "RSS MiB", "runs");
    for (const Program& program : programs) {
        std::printf("%-14s %8.1f %10.1f %6zu\n", program.name, median(program.ms),
                    median(program.rssMiB), program.ms.size());
    }
    const Program& baseline = programs[0];
    const Program& textBox = programs[1];
    for (auto program = programs.begin() + 1; program != programs.end(); ++program) {
        std::printf("ratio %s start / empty window (medians): %.2f\n", program->name,
                    median(program->ms) / median(baseline.ms));
        std::printf("ratio %s memory / empty window (medians): %.2f\n", program->name,
                    median(program->rssMiB) / median(baseline.rssMiB));
    }
    for (auto program = programs.begin() + 2; program != programs.end(); ++program) {
        std::printf("ratio %s start / text box (medians): %.2f\n", program->name,
                    median(program->ms) / median(textBox.ms));
        std::printf("ratio %s memory / text box (medians): %.2f\n", program->name,
                    median(program->rssMiB) / median(textBox.rssMiB));
    }
    return 0;
}
