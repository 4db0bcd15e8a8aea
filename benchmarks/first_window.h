// SPDX-License-Identifier: GPL-2.0-or-later
// Times a program from fork until its first window is mapped on a private X server, and reads
// its resident memory then.
#pragma once

#include <xcb/xcb.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "private_x_server.h"

namespace tovrin::bench {

struct FirstWindow {
    double ms;
    double rssMiB;
};

// A private X server, and a connection to it that hears every window mapped on its screen.
class WatchedDisplay {
public:
    WatchedDisplay() = default;
    ~WatchedDisplay();
    WatchedDisplay(const WatchedDisplay&) = delete;
    WatchedDisplay& operator=(const WatchedDisplay&) = delete;

    // False, with the reason on the error stream, when the server or the connection fails.
    bool start();

    // Starts `program` in `folder` on this display and kills it once its first window is
    // mapped; nothing when no window came within 30 s.
    std::optional<FirstWindow> startOnce(const char* program,
                                         const std::filesystem::path& folder) const;

private:
    test::PrivateXServer server_;
    std::string display_;
    xcb_connection_t* connection_ = nullptr;
};

double median(std::vector<double> values);

}  // namespace tovrin::bench
