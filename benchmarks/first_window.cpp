// SPDX-License-Identifier: GPL-2.0-or-later
#include "first_window.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace tovrin::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Measures how long a program takes from fork to its first mapped window, and its resident memory
// at that moment. start() brings up the private server and subscribes to map events on its root
// window; startOnce() then forks the program, waits on the connection's socket and kills the
// child. All runs share one connection, so settle() empties its queue before and after each run,
// lest a window of one program count for the next. startOnce() uses the connection unchecked, so
// start() must have succeeded first.
constexpr auto kMapTimeout = std::chrono::seconds(30);

double residentMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            // The 6 skips "VmRSS:"; strtod passes over the blanks and stops at the unit. The
            // kernel counts in kB, so 51200 gives 50.0 MiB.
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
        }
    }
    return 0;
}

// Reads what the server has sent so far; true when a window was mapped among it.
bool takeEvents(xcb_connection_t* connection) {
    bool mapped = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
        // The top bit only marks events sent by another client, so it is masked off. The loop goes
        // on after a match, to leave nothing queued.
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

}  // namespace

WatchedDisplay::~WatchedDisplay() {
    if (connection_ != nullptr) {
        xcb_disconnect(connection_);
    }
}

bool WatchedDisplay::start() {
    if (!server_.start()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return false;
    }
    display_ = server_.display().toStdString();
    connection_ = xcb_connect(display_.c_str(), nullptr);
    if (xcb_connection_has_error(connection_)) {
        std::fprintf(stderr, "cannot connect to %s\n", display_.c_str());
        return false;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    // On the root window this mask reports its direct children only, so nested widgets' windows do
    // not count.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
    return true;
}

std::optional<FirstWindow> WatchedDisplay::startOnce(const char* program,
                                                     const std::filesystem::path& folder) const {
    xcb_connection_t* connection = connection_;
    const std::string& display = display_;
    settle(connection);
    const Clock::time_point started = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) {
            // _exit, as exit would flush stdio buffers and run exit handlers copied from the
            // parent.
            _exit(126);
        }
        setenv("DISPLAY", display.c_str(), 1);
        // An inherited platform choice such as offscreen would keep the window off this display.
        unsetenv("QT_QPA_PLATFORM");
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    std::optional<FirstWindow> sample;
    pollfd server{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (Clock::now() - started < kMapTimeout) {
        if (takeEvents(connection)) {
            // The time is taken before /proc is read, so that reading is not counted.
            const std::chrono::duration<double, std::milli> elapsed = Clock::now() - started;
            sample = FirstWindow{elapsed.count(), residentMiB(child)};
            break;
        }
        if (xcb_connection_has_error(connection)) {
            break;
        }
        // Wakes as soon as the server sends something; the 100 ms cap lets the loop recheck its
        // deadline.
        poll(&server, 1, 100);
    }
    kill(child, SIGKILL);
    // Reaps the child after a timeout too, so no zombie stays between rounds.
    waitpid(child, nullptr, 0);
    // The server unmaps the killed program's windows once it sees the connection close.
    usleep(100'000);
    settle(connection);
    return sample;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // An even count yields the upper middle value: 1, 2, 3, 4 gives 3. No samples give 0.
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace tovrin::bench
