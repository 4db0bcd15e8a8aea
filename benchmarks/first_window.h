// SPDX-License-Identifier: GPL-2.0-or-later
// Times a program from fork until its first window is mapped on a private X server, and reads
// its resident memory then.
#pragma once

#include <xcb/xcb.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tovrin::bench {

struct FirstWindow {
    double ms;
    double rssMiB;
};

// A connection to `display` that hears every window mapped on its screen; null on failure.
xcb_connection_t* watchMaps(const std::string& display);

// Starts `program` in `folder` on `display` and kills it once its first window is mapped;
// nothing when no window came within 30 s.
std::optional<FirstWindow> startOnce(xcb_connection_t* connection, const char* program,
                                     const std::filesystem::path& folder,
                                     const std::string& display);

double median(std::vector<double> values);

}  // namespace tovrin::bench
