// SPDX-License-Identifier: GPL-2.0-or-later
#include "helper_channel.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tovrin::picture {
namespace {

// Waits for the socket to be ready for `events`; false at the deadline.
bool waitFor(int socket, short events, Deadline deadline) {
    // Each pass works out the time left anew, so a signal or an early timeout never stretches the
    // wait beyond the deadline.
    for (;;) {
        // Rounded up, so that 0.4 ms left becomes a 1 ms poll and not zero, which would count as
        // the deadline passed.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd ready{socket, events, 0};
        // The cap keeps the count within poll's int. With 150 s left the loop polls for 60, 60 and
        // 30 s.
        const int count =
            poll(&ready, 1, static_cast<int>(std::min<long long>(left.count(), 60'000)));
        // A hang-up or socket error also counts as ready. The send or receive that follows then
        // reports it.
        if (count > 0) {
            return true;
        }
        if (count < 0 && errno != EINTR) {
            return false;
        }
    }
}

// Moves all `size` bytes with `step` (a non-blocking send or receive), waiting for `events`
// whenever the socket is not ready.
template <typename Step>
bool transferAll(int socket, void* data, std::size_t size, Deadline deadline, short events,
                 Step step) {
    auto* bytes = static_cast<char*>(data);
    // The step is tried before any wait, so the deadline matters only once the socket is not
    // ready. A size of zero succeeds without touching the socket, as for an empty failure message.
    while (size > 0) {
        const ssize_t moved = step(socket, bytes, size);
        if (moved > 0) {
            bytes += moved;
            size -= static_cast<std::size_t>(moved);
        } else if (moved < 0 && errno == EINTR) {
            continue;
        } else if (moved < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(socket, events, deadline)) {
                return false;
            }
        } else {
            // A receive of 0 bytes means that the peer closed its end. errno is not set then,
            // which is why the tests above ask for a negative result first.
            return false;
        }
    }
    return true;
}

}  // namespace

bool sendAll(int socket, const void* data, std::size_t size, Deadline deadline) {
    // The cast only fits the shared signature, since send does not write to the buffer.
    return transferAll(socket, const_cast<void*>(data), size, deadline, POLLOUT,
                       [](int from, char* bytes, std::size_t length) {
                           return send(from, bytes, length, MSG_NOSIGNAL | MSG_DONTWAIT);
                       });
}

bool sendWithDescriptor(int socket, const void* data, std::size_t size, int descriptor,
                        Deadline deadline) {
    // cmsghdr needs this alignment. CMSG_SPACE counts the padding after the descriptor, while
    // cmsg_len below takes CMSG_LEN, which does not.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof descriptor)] = {};
    iovec first{const_cast<void*>(data), size};
    msghdr message{};
    message.msg_iov = &first;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* rights = CMSG_FIRSTHDR(&message);
    rights->cmsg_level = SOL_SOCKET;
    rights->cmsg_type = SCM_RIGHTS;
    rights->cmsg_len = CMSG_LEN(sizeof descriptor);
    std::memcpy(CMSG_DATA(rights), &descriptor, sizeof descriptor);
    for (;;) {
        const ssize_t sent = sendmsg(socket, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            const auto done = static_cast<std::size_t>(sent);
            // The descriptor went with the first bytes, so the rest goes through sendAll; another
            // sendmsg with this message would pass it twice. If 10 of 16 bytes were sent, 6 remain
            // from data + 10.
            return sendAll(socket, static_cast<const char*>(data) + done, size - done, deadline);
        }
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
            waitFor(socket, POLLOUT, deadline)) {
            continue;
        }
        return false;
    }
}

bool receiveAll(int socket, void* data, std::size_t size, Deadline deadline) {
    return transferAll(socket, data, size, deadline, POLLIN,
                       [](int to, char* bytes, std::size_t length) {
                           return recv(to, bytes, length, MSG_DONTWAIT);
                       });
}

bool waitReadable(int socket, Deadline deadline) {
    return waitFor(socket, POLLIN, deadline);
}

}  // namespace tovrin::picture
