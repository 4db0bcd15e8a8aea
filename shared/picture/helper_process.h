// SPDX-License-Identifier: GPL-2.0-or-later
// One run of the picture helper: a process of its own that decodes one picture, joined to the
// reader by a socket. Ending the run kills the process if it still lives and reaps it.
#pragma once

#include <sys/types.h>
#include <string>

namespace tovrin::picture {

class HelperProcess {
public:
    HelperProcess() = default;
    // Starts the program; on failure the run is empty and failure() says why.
    static HelperProcess start(const std::string& program);

    HelperProcess(HelperProcess&& other) noexcept;
    HelperProcess& operator=(HelperProcess&& other) noexcept;
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;
    ~HelperProcess();

    bool running() const { return pid_ > 0; }
    // The reader's end of the socket, non-blocking.
    int socket() const { return socket_; }
    const std::string& failure() const { return failure_; }
    // Kills the process if it still lives, and reaps it.
    void end();

private:
    pid_t pid_ = -1;
    int socket_ = -1;
    std::string failure_;
};

}  // namespace tovrin::picture
