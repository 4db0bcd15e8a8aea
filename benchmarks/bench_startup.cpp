// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up of nvreader and nveditor beside an empty Qt Widgets window (and a minimal box with text,
// the floor for a first window that shows text): the time from fork until the program's first
// window is mapped on a private X server, and its resident memory then.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "private_x_server.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kDefaultRounds = 15;
constexpr auto kMapTimeout = std::chrono::seconds(30);

struct Program {
    const char* name;
    const char* path;
    fs::path folder;
    std::vector<double> ms;
    std::vector<double> rssMiB;
};

struct Sample {
    double ms;
    double rssMiB;
};

double residentMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
        }
    }
    return 0;
}

// Reads what the server has sent so far; true when a window was mapped among it.
bool takeEvents(xcb_connection_t* connection) {
    bool mapped = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
        mapped = mapped || (event->response_type & 0x7F) == XCB_MAP_NOTIFY;
        std::free(event);
    }
    return mapped;
}

// Waits until the server has dealt with everything sent before, and drops its events.
void settle(xcb_connection_t* connection) {
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    takeEvents(connection);
}

std::optional<Sample> startOnce(xcb_connection_t* connection, const Program& program,
                                const std::string& display) {
    settle(connection);
    const Clock::time_point started = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(program.folder.c_str()) != 0) {
            _exit(126);
        }
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("QT_QPA_PLATFORM");
        execl(program.path, program.path, static_cast<char*>(nullptr));
        _exit(127);
    }
    std::optional<Sample> sample;
    pollfd server{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (Clock::now() - started < kMapTimeout) {
        if (takeEvents(connection)) {
            const std::chrono::duration<double, std::milli> elapsed = Clock::now() - started;
            sample = Sample{elapsed.count(), residentMiB(child)};
            break;
        }
        if (xcb_connection_has_error(connection)) {
            break;
        }
        poll(&server, 1, 100);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // The server unmaps the killed program's windows once it sees the connection close.
    usleep(100'000);
    settle(connection);
    return sample;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    int rounds = kDefaultRounds;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string_view(argv[i]) == "--rounds") {
            rounds = std::max(1, std::atoi(argv[i + 1]));
        }
    }

    tovrin::test::PrivateXServer server;
    if (!server.start()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    const std::string display = server.display().toStdString();
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot connect to %s\n", display.c_str());
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);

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
        startOnce(connection, program, display);
    }
    for (int round = 0; round < rounds; ++round) {
        for (Program& program : programs) {
            if (const auto sample = startOnce(connection, program, display)) {
                program.ms.push_back(sample->ms);
                program.rssMiB.push_back(sample->rssMiB);
            } else {
                std::fprintf(stderr, "%s mapped no window\n", program.name);
            }
        }
    }
    xcb_disconnect(connection);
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
