// SPDX-License-Identifier: GPL-2.0-or-later
// Whole reads and writes on a socket to a process that may die, stall or lie at any point:
// each gives up at its deadline, and a peer that went away never raises SIGPIPE.
#pragma once

#include <chrono>
#include <cstddef>

namespace tovrin::picture {

using Deadline = std::chrono::steady_clock::time_point;

// False when the peer went away or the deadline passed before all was sent.
bool sendAll(int socket, const void* data, std::size_t size, Deadline deadline);
// sendAll, with the open file `descriptor` passed along with the first bytes.
bool sendWithDescriptor(int socket, const void* data, std::size_t size, int descriptor,
                        Deadline deadline);
// False when the peer went away or the deadline passed before all arrived.
bool receiveAll(int socket, void* data, std::size_t size, Deadline deadline);
// True once there is something to read, or the peer went away.
bool waitReadable(int socket, Deadline deadline);

}  // namespace tovrin::picture
