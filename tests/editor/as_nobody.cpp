/*
 * Forks when the caller is root, gives up root in the child, runs the step there and carries its
 * string back through a pipe. The parent drains the pipe, then reaps the child and reads from its
 * exit status whether the change of user worked.
 */
#include "as_nobody.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tovrin::editor::test {
namespace {

constexpr uid_t kNobody = 65534;
constexpr int kCannotDrop = 77;

}  // namespace

std::optional<std::string> runAsNobody(const std::function<std::string()>& step) {
    if (::geteuid() != 0) {
        return step();
    }
    int channel[2];
    if (::pipe(channel) != 0) {
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(channel[0]);
        // Groups and gid go before uid: once setuid has given up root, the other two calls would
        // be refused.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            ::_exit(kCannotDrop);
        }
        const std::string output = step();
        std::size_t written = 0;
        while (written < output.size()) {
            const ssize_t n = ::write(channel[1], output.data() + written, output.size() - written);
            if (n <= 0) {
                ::_exit(1);
            }
            written += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string output;
    char buffer[4096];
    ssize_t n = 0;
    // Drained before waitpid: a child whose output overfills the pipe blocks in write until
    // someone reads.
    while ((n = ::read(channel[0], buffer, sizeof buffer)) > 0) {
        output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == kCannotDrop) {
        return std::nullopt;
    }
    return output;
}

}  // namespace tovrin::editor::test
