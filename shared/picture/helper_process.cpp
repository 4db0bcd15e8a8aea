// SPDX-License-Identifier: GPL-2.0-or-later
#include "helper_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

extern char** environ;

namespace tovrin::picture {

HelperProcess HelperProcess::start(const std::string& program) {
    HelperProcess run;
    int ends[2];
    // Close-on-exec keeps the reader's end out of the helper and of other programs started later.
    // The copies made by dup2 below do not carry the flag, so the helper keeps its input and
    // output.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        run.failure_ = program + ": " + std::strerror(errno);
        return run;
    }
    // The helper reads its request from standard input and answers on standard output; both
    // are its end of the socket. Its signals start as a fresh program's do.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&files, ends[1], STDOUT_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    // Ignored signals and the signal mask would otherwise pass through exec to the helper. Both
    // settings take effect only through the flags set below.
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = -1;
    // posix_spawn returns the error number itself and does not set errno for it.
    const int error = posix_spawn(&pid, program.c_str(), &files, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    // The reader must not keep the helper's end open, or a receive would never see the end of the
    // stream when the helper dies.
    close(ends[1]);
    if (error != 0) {
        close(ends[0]);
        run.failure_ = program + ": " + std::strerror(error);
        return run;
    }
    // Only the reader's end becomes non-blocking; the helper's end has its own flags and still
    // blocks.
    fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    run.pid_ = pid;
    run.socket_ = ends[0];
    return run;
}

// The source is left with -1 for both, so its destructor neither closes the socket nor kills the
// helper.
HelperProcess::HelperProcess(HelperProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      socket_(std::exchange(other.socket_, -1)),
      failure_(std::move(other.failure_)) {}

HelperProcess& HelperProcess::operator=(HelperProcess&& other) noexcept {
    if (this != &other) {
        // The helper held until now is ended first, or its process and socket would be lost.
        end();
        pid_ = std::exchange(other.pid_, -1);
        socket_ = std::exchange(other.socket_, -1);
        failure_ = std::move(other.failure_);
    }
    return *this;
}

HelperProcess::~HelperProcess() {
    end();
}

// May be called repeatedly, since each handle is reset to -1 as it is taken.
void HelperProcess::end() {
    if (socket_ >= 0) {
        close(std::exchange(socket_, -1));
    }
    // The test matters beyond an empty run: waitpid and kill given -1 would address other
    // processes.
    if (pid_ > 0) {
        const pid_t pid = std::exchange(pid_, -1);
        // A helper that has answered has ended or is ending; one that has not is cut short.
        if (waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            // SIGKILL cannot be caught, so this wait is short; it is repeated when a signal
            // interrupts it, so that no zombie stays behind.
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
}

}  // namespace tovrin::picture
