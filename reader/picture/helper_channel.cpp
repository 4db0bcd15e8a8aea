// SPDX-License-Identifier: GPL-2.0-or-later
#include "helper_channel.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace tovrin::reader {
namespace {

// Waits for the socket to be ready for `events`; false at the deadline.
bool waitFor(int socket, short events, Deadline deadline) {
    // Each pass works out the time left afresh, so neither an interrupted nor a capped poll
    // extends the deadline.
    for (;;) {
        // Rounded up, so that 0.4 ms left still polls for 1 ms instead of counting as expired.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd ready{socket, events, 0};
        // One poll lasts at most 60 s, which keeps the count within an int; 150 s are waited as
        // 60, 60 and 30.
        const int count =
            poll(&ready, 1, static_cast<int>(std::min<long long>(left.count(), 60'000)));
        // Also true for a hang-up or socket error, which the next send or receive then meets.
        if (count > 0) {
            return true;
        }
        if (count < 0 && errno != EINTR) {
            return false;
        }
    }
}

}  // namespace

// Sends first and waits only when the socket is full, so the deadline is not consulted while data
// flows. After false, part of the data may already have gone out. MSG_NOSIGNAL turns a closed peer
// into an error instead of SIGPIPE.
bool sendAll(int socket, const void* data, std::size_t size, Deadline deadline) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t sent = send(socket, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            bytes += sent;
            size -= static_cast<std::size_t>(sent);
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(socket, POLLOUT, deadline)) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

// Works like `sendAll`. A result of 0 means that the peer has closed, which is a failure while
// bytes are still due; `data` may then be partly filled.
bool receiveAll(int socket, void* data, std::size_t size, Deadline deadline) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = recv(socket, bytes, size, MSG_DONTWAIT);
        if (got > 0) {
            bytes += got;
            size -= static_cast<std::size_t>(got);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(socket, POLLIN, deadline)) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

bool waitReadable(int socket, Deadline deadline) {
    return waitFor(socket, POLLIN, deadline);
}

}  // namespace tovrin::reader
