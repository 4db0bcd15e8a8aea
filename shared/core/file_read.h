// SPDX-License-Identifier: GPL-2.0-or-later
// Opening a program file for reading, with the failure every reader of files reports.
#pragma once

#include <cstddef>
#include <string_view>

#include "unique_fd.h"

namespace tovrin {

struct OpenedFile {
    UniqueFd fd;
    // The size the file has now.
    std::size_t size = 0;

    // Reads up to `size` bytes into `buffer`; 0 at the end of the file. A failing read is
    // "Stream read error".
    std::size_t readSome(void* buffer, std::size_t size) const;
};

// The size of the file open as `fd`, when it is a regular file. Fails as openForReading does for
// a directory, a pipe, a device or a socket, naming the file `name`.
std::size_t regularFileSize(int fd, std::string_view name);

// Opens the regular file `name` (a program file name) for reading, at once. A file that cannot
// be opened fails with "Cannot open file "<full path>". <system error text>"; so do a directory
// ("Is a directory") and a pipe, device or socket ("Operation not supported").
OpenedFile openForReading(std::string_view name);

}  // namespace tovrin
